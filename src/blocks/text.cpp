// text.cpp -- static text: DefineText (code 11) and DefineText2 (code 33,
// colours with alpha).  The text owns its records (codes, style, the caller's
// extra advances) and, once completed, its tag body.
//
// Body: UI16 id, RECT bounds, MATRIX (the identity: one zero byte), UI8
// glyph bits G, UI8 advance bits A, the TEXTRECORDs, UI8 0.  A TEXTRECORD:
//   UI8 flags: 0x80 (record type) | 0x08 font | 0x04 colour | 0x02 y | 0x01 x
//   with 0x08: UI16 font id;  with 0x04: R, G, B (and A in DefineText2)
//   with 0x01: SI16 x;  with 0x02: SI16 y;  with 0x08: UI16 height
//   UI8 glyph count n, then n entries of G bits (the glyph's position in the
//   font character's table) and A bits (signed advance in twips)
// Font, height and colour carry over from record to record in the player, so
// a record writes only what its flags name; a position flag moves the pen,
// and without one the pen continues where the last glyph's advance left it.
//
// Font characters belong to one movie while a text may be shown in several.
// So a movie never writes the host's text itself: it defines its own copy
// (SWFText_newMovieCopy, same id and code), bound to that movie's font
// characters, and the copy lays out the host's records when it completes.
// The first copy completed also freezes the host's text, with its body.
// Records keep their character codes throughout; a glyph position is looked
// up in the font character when a copy completes, after the font character
// (which stands earlier in the movie).
#include "blocks/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "tulo.h"

namespace {

constexpr int kDefaultHeight = 240;       // twips: 12 pixels
constexpr byte kOpaque = 255;             // the first record's colour is opaque black
constexpr int kFontUnits = 1024;          // font units per nominal height
constexpr int kMaxGlyphsPerRecord = 255;  // the glyph count is one byte
constexpr int kRecordType = 0x80;         // first bit of a TEXTRECORD's flags
constexpr int kStyleFlags = SWF_TEXT_HAS_FONT | SWF_TEXT_HAS_COLOR | SWF_TEXT_HAS_YOFFSET | SWF_TEXT_HAS_XOFFSET;
constexpr int kEndOfRecords = 0;
constexpr int kMaxHeight = 65535;         // UI16
constexpr int kMinOffset = -32768;        // SI16
constexpr int kMaxOffset = 32767;
// Signed bit fields are written with at most 31 bits.
constexpr int64_t kMaxAdvance = (int64_t{1} << 30) - 1;

SWFText asText(SWFBlock b) { return reinterpret_cast<SWFText>(b); }

void destroyTextHook(SWFBlock b) { destroySWFText(asText(b)); }

bool isCopy(SWFText text) { return text->source != nullptr; }

// Setters change the host's text only, and only until its first
// completion (its own, or that of a movie's copy).
bool changeable(SWFText text, const char *operation) {
  if (isCopy(text)) return false;
  return !tulo::isFrozen(&text->character.block, operation);
}

int pinned(const char *operation, const char *what, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  const int pin = value < low ? low : high;
  SWF_warn("%s: %s %d is outside %d to %d; %d is used", operation, what, value, low, high, pin);
  return pin;
}

SWFTextRecord addRecord(SWFText text) {
  SWFTextRecord r = tulo::newRecord<SWFTextRecord_s>();
  SWFTextRecord previous = text->currentRecord;
  if (previous) {
    r->isBrowserFont = previous->isBrowserFont;
    r->isResolved = previous->isResolved;
    r->font = previous->font;
    r->fontCharacter = previous->fontCharacter;
    r->spacing = previous->spacing;
    r->height = previous->height;
    r->r = previous->r;
    r->g = previous->g;
    r->b = previous->b;
    r->a = previous->a;
    previous->next = r;
    // A record of a font character the host chose collects its codes there.
    if (r->fontCharacter) SWFFontCharacter_addTextToList(r->fontCharacter, r);
  } else {
    r->height = kDefaultHeight;
    r->a = kOpaque;
    text->initialRecord = r;
  }
  text->currentRecord = r;
  return r;
}

// Where a style change lands: the current record, or a new one once the
// current record holds a string (the change then applies from there on).
SWFTextRecord freshRecord(SWFText text) {
  SWFTextRecord r = text->currentRecord;
  return (r && !r->string) ? r : addRecord(text);
}

bool hasFont(SWFTextRecord r) { return r && !r->isBrowserFont && r->font; }

// Stores codes (taken over, malloc'd) as a new string; takes over advance.
void addCodes(SWFText text, unsigned short *codes, int len, int *advance, const char *operation) {
  if (!changeable(text, operation)) {
    free(codes);
    free(advance);
    return;
  }
  if (!hasFont(text->currentRecord)) {
    SWF_error("font must be set before calling addString");
    free(codes);
    free(advance);
    return;
  }
  if (len <= 0) {  // nothing to show: the current record stays open for style changes
    free(codes);
    free(advance);
    return;
  }
  SWFTextRecord r = freshRecord(text);
  r->string = codes;
  r->strlen = len;
  r->advance = advance;
}

SWFFont measuredFont(SWFText text) {
  SWFTextRecord r = text->currentRecord;
  return hasFont(r) ? r->font : nullptr;
}

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Font units at the current record's height, truncated toward zero.
int atHeight(SWFText text, int64_t fontUnits) {
  return clampToInt(fontUnits * text->currentRecord->height / kFontUnits);
}

SWFFontCharacter boundFontCharacter(SWFText text, SWFFont font) {
  for (int i = 0; i < text->nBindings; ++i)
    if (text->bindings[i].font == font) return text->bindings[i].fontCharacter;
  return nullptr;
}

// The font character a record's glyphs come from: the one the host bound
// it to, else the one this movie's copy was bound to for its font.
SWFFontCharacter fontCharacterOf(SWFText text, SWFTextRecord r) {
  if (r->isResolved) return r->fontCharacter;
  if (!hasFont(r)) return nullptr;
  return boundFontCharacter(text, r->font);
}

// --- layout -----------------------------------------------------------------

struct Glyph {
  int position;   // in the font character's table
  int glyph;      // the font's glyph index
  int advance;    // twips
};

// One record as written: the style it carries (its own, plus that of
// records before it that write nothing) and its glyphs.
struct Run {
  SWFTextRecord record;
  SWFFontCharacter fontCharacter;
  int flags;
  int x, y;
  std::vector<Glyph> glyphs;
};

// Advances follow the string widths of fonts: a code without a glyph adds
// nothing, and kerning applies between neighbours that both have one.
std::vector<Glyph> layOut(SWFTextRecord r, SWFFontCharacter fc) {
  SWFFont font = SWFFontCharacter_getFont(fc);
  std::vector<int> positions(static_cast<size_t>(r->strlen));
  int unregistered = 0;
  for (int i = 0; i < r->strlen; ++i) {
    positions[i] = SWFFontCharacter_findCode(fc, r->string[i]);
    if (positions[i] < 0 && SWFFont_findGlyphCode(font, r->string[i]) >= 0) ++unregistered;
  }
  if (unregistered)
    SWF_warn("completeSWFText: the font character of \"%s\" was written before it held %d of the "
             "record's codes; they are left out",
             SWFFont_getName(font), unregistered);
  std::vector<Glyph> glyphs;
  bool pinnedAdvance = false;
  for (int i = 0; i < r->strlen; ++i) {
    if (positions[i] < 0) continue;
    const int g = SWFFontCharacter_getGlyphCode(fc, positions[i]);
    int64_t a = int64_t{SWFFont_getCharacterAdvance(font, g)} + r->spacing;
    if (i + 1 < r->strlen && positions[i + 1] >= 0)
      a += SWFFont_getCharacterKern(font, g, SWFFontCharacter_getGlyphCode(fc, positions[i + 1]));
    if (r->advance) a += r->advance[i];
    a = a * r->height / kFontUnits;
    if (a > kMaxAdvance || a < -kMaxAdvance) {
      a = a > 0 ? kMaxAdvance : -kMaxAdvance;
      pinnedAdvance = true;
    }
    glyphs.push_back(Glyph{positions[i], g, static_cast<int>(a)});
  }
  if (pinnedAdvance)
    SWF_warn("completeSWFText: an advance exceeds %lld twips; %lld is used",
             static_cast<long long>(kMaxAdvance), static_cast<long long>(kMaxAdvance));
  return glyphs;
}

// The records to write, in order.  A record that writes no glyph field of
// its own is left out, and its style changes go with the next record
// written (a trailing one is dropped): the player would take a later
// record's font from it.  A record whose font character differs from the
// one in effect names its font again.  The first record written names its
// colour even when none was set: a player draws text without a colour
// transparent.
std::vector<Run> runsOf(SWFText text, SWFTextRecord records) {
  std::vector<Run> runs;
  int pendingFlags = 0, pendingX = 0, pendingY = 0;
  SWFFontCharacter current = nullptr;
  for (SWFTextRecord r = records; r; r = r->next) {
    pendingFlags |= r->flags & kStyleFlags;
    if (r->flags & SWF_TEXT_HAS_XOFFSET) pendingX = r->x;
    if (r->flags & SWF_TEXT_HAS_YOFFSET) pendingY = r->y;
    if (!r->string || r->strlen <= 0) continue;
    SWFFontCharacter fc = fontCharacterOf(text, r);
    if (!fc || !SWFFontCharacter_getFont(fc)) {
      SWF_error("Couldn't find font");
      continue;
    }
    // Font characters complete before the texts that use them.
    if (!fc->character.block.completed) completeSWFBlock(&fc->character.block);
    Run run{r, fc, pendingFlags, pendingX, pendingY, layOut(r, fc)};
    if (fc != current) run.flags |= SWF_TEXT_HAS_FONT;
    if (runs.empty()) run.flags |= SWF_TEXT_HAS_COLOR;
    current = fc;
    pendingFlags = 0;
    runs.push_back(std::move(run));
  }
  return runs;
}

void growBounds(SWFRect bounds, const std::vector<Run> &runs) {
  // The pen runs on in 64 bits: a few advances near their limit add up past
  // the int range.  Such bounds are too large for the RECT anyway (its
  // writer reports that), so a point beyond is kept at the range's end.
  int64_t curX = 0;
  int curY = 0, curH = 0;
  for (const Run &run : runs) {
    if (run.flags & SWF_TEXT_HAS_XOFFSET) curX = run.x;
    if (run.flags & SWF_TEXT_HAS_YOFFSET) curY = run.y;
    if (run.flags & SWF_TEXT_HAS_FONT) curH = run.record->height;
    SWFFont font = SWFFontCharacter_getFont(run.fontCharacter);
    for (const Glyph &glyph : run.glyphs) {
      const SWFRect gb = SWFFont_getGlyphBounds(font, glyph.glyph);
      auto scaled = [curH](int v) { return int64_t{v} * curH / kFontUnits; };
      auto x = [curX, &scaled](int v) { return clampToInt(curX + scaled(v)); };
      auto y = [curY, &scaled](int v) { return clampToInt(curY + scaled(v)); };
      SWFRect_includePoint(bounds, x(gb->minX), y(gb->minY), 0);
      SWFRect_includePoint(bounds, x(gb->maxX), y(gb->maxY), 0);
      curX += glyph.advance;
    }
  }
}

// One TEXTRECORD with the given style flags and glyphs [begin, end).
void writeRecord(SWFText text, SWFOutput out, const Run &run, int flags, size_t begin, size_t end) {
  SWFTextRecord r = run.record;
  SWFOutput_byteAlign(out);
  SWFOutput_writeUInt8(out, kRecordType | flags);
  if (flags & SWF_TEXT_HAS_FONT) SWFOutput_writeUInt16(out, SWFCharacter_getID(&run.fontCharacter->character));
  if (flags & SWF_TEXT_HAS_COLOR) {
    SWFOutput_writeUInt8(out, r->r);
    SWFOutput_writeUInt8(out, r->g);
    SWFOutput_writeUInt8(out, r->b);
    if (text->character.block.type == SWF_DEFINETEXT2) SWFOutput_writeUInt8(out, r->a);
  }
  if (flags & SWF_TEXT_HAS_XOFFSET) SWFOutput_writeSInt16(out, run.x);
  if (flags & SWF_TEXT_HAS_YOFFSET) SWFOutput_writeSInt16(out, run.y);
  if (flags & SWF_TEXT_HAS_FONT) SWFOutput_writeUInt16(out, r->height);
  SWFOutput_writeUInt8(out, static_cast<int>(end - begin));
  for (size_t i = begin; i < end; ++i) {
    SWFOutput_writeBits(out, run.glyphs[i].position, text->nGlyphBits);
    SWFOutput_writeSBits(out, run.glyphs[i].advance, text->nAdvanceBits);
  }
}

// The glyph count has 8 bits.  A longer run is reported, and when the
// handler returns it is written as consecutive records of at most 255
// glyphs, the later ones without style fields: the pen carries on, so the
// text looks the same.
void writeRun(SWFText text, SWFOutput out, const Run &run) {
  const size_t n = run.glyphs.size();
  if (n > static_cast<size_t>(kMaxGlyphsPerRecord)) SWF_error("Found text record >= 256 characters!");
  size_t begin = 0;
  int flags = run.flags;
  do {
    const size_t end = std::min(n, begin + kMaxGlyphsPerRecord);
    writeRecord(text, out, run, flags, begin, end);
    flags = 0;
    begin = end;
  } while (begin < n);
}

void writeBody(SWFText text, SWFOutput out, const std::vector<Run> &runs) {
  SWFOutput_writeUInt16(out, text->character.id);
  SWFOutput_writeRect(out, text->character.bounds);
  SWFOutput_byteAlign(out);
  if (text->matrix) {
    SWFOutput_writeMatrix(out, text->matrix);
  } else {
    SWFMatrix identity = newSWFMatrix(0, 0, 0, 0, 0, 0);  // written as the single byte 0
    SWFOutput_writeMatrix(out, identity);
    destroySWFMatrix(identity);
  }
  SWFOutput_writeUInt8(out, text->nGlyphBits);
  SWFOutput_writeUInt8(out, text->nAdvanceBits);
  for (const Run &run : runs) writeRun(text, out, run);
  SWFOutput_byteAlign(out);
  SWFOutput_writeUInt8(out, kEndOfRecords);
}

// The host's text, not completed yet, takes the body of its first copy
// completed: from then on it is frozen, and writing it gives that tag.
void freezeSource(SWFText copy) {
  SWFText source = copy->source;
  if (source->character.block.completed) return;
  const int length = SWFOutput_getLength(copy->out);
  source->out = newSizedSWFOutput(length);
  SWFOutput_writeBuffer(source->out, reinterpret_cast<char *>(SWFOutput_getBuffer(copy->out)), length);
  source->nGlyphBits = copy->nGlyphBits;
  source->nAdvanceBits = copy->nAdvanceBits;
  SWFRect_includeRect(source->character.bounds, copy->character.bounds);
  source->character.block.length = length;
  source->character.block.completed = 1;
}

}  // namespace

// ---- construction and records ------------------------------------------------

SWFText newSWFText(void) {
  SWFText text = tulo::newRecord<SWFText_s>();
  SWFCharacterInit(&text->character);
  text->character.id = SWFCharacter_nextID();
  text->character.block.type = SWF_DEFINETEXT;
  text->character.block.writeBlock = writeSWFTextToMethod;
  text->character.block.complete = completeSWFText;
  text->character.block.dtor = destroyTextHook;
  text->character.bounds = newSWFRect(0, 0, 0, 0);
  return text;
}

SWFText newSWFText2(void) {
  SWFText text = newSWFText();
  text->character.block.type = SWF_DEFINETEXT2;
  return text;
}

SWFText SWFText_newMovieCopy(SWFText text) {
  SWFText copy = tulo::newRecord<SWFText_s>();
  SWFCharacterInit(&copy->character);
  copy->character.id = text->character.id;
  copy->character.block.type = text->character.block.type;
  copy->character.block.writeBlock = writeSWFTextToMethod;
  copy->character.block.complete = completeSWFText;
  copy->character.block.dtor = destroyTextHook;
  copy->character.bounds = newSWFRect(0, 0, 0, 0);
  copy->source = text;
  return copy;
}

BOOL SWFBlock_isText(SWFBlock block) {
  return block && block->complete == completeSWFText && !isCopy(asText(block)) ? TRUE : FALSE;
}

BOOL SWFBlock_isTextCopy(SWFBlock block) {
  return block && block->complete == completeSWFText && isCopy(asText(block)) ? TRUE : FALSE;
}

void SWFText_bindFonts(SWFText copy, SWFTextFontLookup lookup, void *movie) {
  if (!isCopy(copy) || copy->character.block.completed) return;
  // A record's font is settled once it holds a string (style changes then
  // go to a new record); the last record may still change, so it is looked
  // at again next time unless it holds one.
  SWFTextRecord r = copy->lastBound ? copy->lastBound->next : copy->source->initialRecord;
  for (; r && (r->string || r->next); r = r->next) {
    copy->lastBound = r;
    if (!r->string || r->isResolved || !hasFont(r)) continue;
    SWFFontCharacter fc = boundFontCharacter(copy, r->font);
    if (!fc) {
      fc = lookup(movie, r->font);
      if (!fc) continue;
      copy->bindings = tulo::growArray(copy->bindings, static_cast<size_t>(copy->nBindings) + 1);
      copy->bindings[copy->nBindings++] = SWFTextFontBinding{r->font, fc};
    }
    SWFFontCharacter_addTextToList(fc, r);
  }
}

SWFTextRecord SWFText_addTextRecord(SWFText text) {
  if (!changeable(text, __func__)) return nullptr;
  return addRecord(text);
}

void destroySWFTextRecord(SWFTextRecord record) {
  if (!record) return;
  free(record->string);
  free(record->advance);
  free(record);
}

SWFTextRecord SWFText_getInitialRecord(SWFText text) { return text->initialRecord; }

SWFTextRecord SWFTextRecord_getNextRecord(SWFTextRecord record) { return record->next; }

int SWFTextRecord_getString(SWFTextRecord record, unsigned short **outStr) {
  *outStr = record->string;
  return record->strlen;
}

SWFFont SWFTextRecord_getFont(SWFTextRecord record) { return hasFont(record) ? record->font : nullptr; }

SWFFont SWFTextRecord_getUnresolvedFont(SWFTextRecord record) {
  return record->isResolved ? nullptr : SWFTextRecord_getFont(record);
}

void SWFTextRecord_setFontCharacter(SWFTextRecord record, SWFFontCharacter fc) {
  if (!record || !fc) return;
  record->fontCharacter = fc;
  record->isResolved = TRUE;
  if (SWFFontCharacter_getFont(fc)) record->font = SWFFontCharacter_getFont(fc);
  SWFFontCharacter_addTextToList(fc, record);
}

// ---- style and content ---------------------------------------------------------

void SWFText_setFont(SWFText text, void *font) {
  if (!changeable(text, __func__)) return;
  SWFBlock block = static_cast<SWFBlock>(font);
  if (block && block->type == SWF_DEFINEEDITTEXT) {
    SWFTextRecord r = freshRecord(text);
    r->flags |= SWF_TEXT_HAS_FONT;
    r->isBrowserFont = TRUE;
    SWF_error("cannot use browser font for SWFText");
    return;
  }
  SWFFont chosen = static_cast<SWFFont>(font);
  if (block && SWFBlock_isFontCharacter(block)) {
    // Each movie embeds the font through a font character of its own.
    chosen = SWFFontCharacter_getFont(reinterpret_cast<SWFFontCharacter>(block));
  } else if (block && !SWFBlock_isFont(block)) {
    SWF_error("SWFText_setFont: the argument is not a font (an imported font has no glyphs for static text)");
    return;
  }
  SWFTextRecord r = freshRecord(text);
  r->flags |= SWF_TEXT_HAS_FONT;
  r->isBrowserFont = FALSE;
  r->isResolved = FALSE;
  r->fontCharacter = nullptr;
  r->font = chosen;
}

void SWFText_setScaledHeight(SWFText text, int height) {
  if (!changeable(text, __func__)) return;
  height = pinned(__func__, "height", height, 0, kMaxHeight);
  SWFTextRecord r = text->currentRecord;
  if (!r || (r->string && r->height != height)) r = addRecord(text);
  r->flags |= SWF_TEXT_HAS_FONT;
  r->height = height;
}

void SWFText_setScaledSpacing(SWFText text, int spacing) {
  if (!changeable(text, __func__)) return;
  freshRecord(text)->spacing = spacing;
}

void SWFText_setColor(SWFText text, int r, int g, int b, int a) {
  if (!changeable(text, __func__)) return;
  SWFTextRecord rec = freshRecord(text);
  rec->flags |= SWF_TEXT_HAS_COLOR;
  rec->r = static_cast<byte>(r & 0xff);
  rec->g = static_cast<byte>(g & 0xff);
  rec->b = static_cast<byte>(b & 0xff);
  rec->a = static_cast<byte>(a & 0xff);
}

void SWFText_scaledMoveTo(SWFText text, int x, int y) {
  if (!changeable(text, __func__)) return;
  SWFTextRecord r = freshRecord(text);
  if (x != 0) {
    r->flags |= SWF_TEXT_HAS_XOFFSET;
    r->x = pinned(__func__, "x", x, kMinOffset, kMaxOffset);
  }
  if (y != 0) {
    r->flags |= SWF_TEXT_HAS_YOFFSET;
    r->y = pinned(__func__, "y", y, kMinOffset, kMaxOffset);
  }
}

void SWFText_addWideString(SWFText text, const unsigned short *widestring, int len, int *advance) {
  unsigned short *codes = nullptr;
  if (widestring && len > 0) {
    codes = tulo::allocArray<unsigned short>(static_cast<size_t>(len));
    std::memcpy(codes, widestring, sizeof(unsigned short) * static_cast<size_t>(len));
  }
  addCodes(text, codes, widestring ? len : 0, advance, __func__);
}

void SWFText_addUTF8String(SWFText text, const char *string, int *advance) {
  unsigned short *codes = nullptr;
  const int len = string ? UTF8ExpandString(string, &codes) : 0;
  addCodes(text, codes, len, advance, __func__);
}

void SWFText_addString(SWFText text, const char *string, int *advance) {
  const size_t n = string ? std::strlen(string) : 0;
  const int len = static_cast<int>(std::min<size_t>(n, INT_MAX));
  unsigned short *codes = len ? tulo::allocArray<unsigned short>(static_cast<size_t>(len)) : nullptr;
  for (int i = 0; i < len; ++i) codes[i] = static_cast<unsigned char>(string[i]);
  addCodes(text, codes, len, advance, __func__);
}

// ---- measurement ---------------------------------------------------------------

int SWFText_getScaledStringWidth(SWFText text, const char *string) {
  SWFFont font = measuredFont(text);
  return font ? atHeight(text, SWFFont_getScaledStringWidth(font, string)) : 0;
}

int SWFText_getScaledUTF8StringWidth(SWFText text, const char *string) {
  SWFFont font = measuredFont(text);
  return font ? atHeight(text, SWFFont_getScaledUTF8StringWidth(font, string)) : 0;
}

int SWFText_getScaledWideStringWidth(SWFText text, const unsigned short *string) {
  SWFFont font = measuredFont(text);
  if (!font || !string) return 0;
  int len = 0;
  while (string[len] != 0 && len < INT_MAX) ++len;
  return atHeight(text, SWFFont_getScaledWideStringWidth(font, string, len));
}

short SWFText_getScaledAscent(SWFText text) {
  SWFFont font = measuredFont(text);
  return font ? static_cast<short>(atHeight(text, SWFFont_getScaledAscent(font))) : 0;
}

short SWFText_getScaledDescent(SWFText text) {
  SWFFont font = measuredFont(text);
  return font ? static_cast<short>(atHeight(text, SWFFont_getScaledDescent(font))) : 0;
}

short SWFText_getScaledLeading(SWFText text) {
  SWFFont font = measuredFont(text);
  return font ? static_cast<short>(atHeight(text, SWFFont_getScaledLeading(font))) : 0;
}

// ---- completion and output -----------------------------------------------------

void SWFText_resolveCodes(SWFText text) {
  if (text->out) return;  // laid out once
  SWFTextRecord records = isCopy(text) ? text->source->initialRecord : text->initialRecord;
  try {
    const std::vector<Run> runs = runsOf(text, records);
    int glyphBits = 0, advanceBits = 0;
    for (const Run &run : runs) {
      glyphBits = std::max(glyphBits, SWFOutput_numBits(SWFFontCharacter_getNGlyphs(run.fontCharacter) - 1));
      int recordBits = 0;
      for (const Glyph &glyph : run.glyphs) recordBits = std::max(recordBits, SWFOutput_numSBits(glyph.advance));
      run.record->nAdvanceBits = recordBits;
      advanceBits = std::max(advanceBits, recordBits);
    }
    text->nGlyphBits = static_cast<byte>(glyphBits);
    text->nAdvanceBits = static_cast<byte>(advanceBits);
    growBounds(text->character.bounds, runs);
    text->out = newSWFOutput();
    writeBody(text, text->out, runs);
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  if (isCopy(text)) freezeSource(text);
}

int completeSWFText(SWFBlock block) {
  SWFText text = asText(block);
  SWFText_resolveCodes(text);
  return SWFOutput_getLength(text->out);
}

void writeSWFTextToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFText text = asText(block);
  if (text->out) SWFOutput_writeToMethod(text->out, method, data);
}

void destroySWFText(SWFText text) {
  if (!text) return;
  if (text->out) destroySWFOutput(text->out);
  if (text->matrix) destroySWFMatrix(text->matrix);
  for (SWFTextRecord r = text->initialRecord; r;) {
    SWFTextRecord next = r->next;
    destroySWFTextRecord(r);
    r = next;
  }
  free(text->bindings);
  destroySWFCharacter(&text->character);
}
