// textfield.cpp -- text fields: the DefineEditText tag (code 37).  The field
// owns its variable name, its initial text, the codes it asks its font
// character to embed and, once completed, its tag body.
//
// Body: UI16 id, RECT bounds, UI16 flags (low byte first: 0x80 HasText,
// 0x40 WordWrap, 0x20 Multiline, 0x10 Password, 0x08 ReadOnly, 0x04
// HasTextColor, 0x02 HasMaxLength, 0x01 HasFont; then 0x80 reserved, 0x40
// AutoSize, 0x20 HasLayout, 0x10 NoSelect, 0x08 Border, 0x04 reserved, 0x02
// HTML, 0x01 UseOutlines), then the fields the flags name, in this order:
//   HasFont       UI16 font id, UI16 height (twips)
//   HasTextColor  R, G, B, A
//   HasMaxLength  UI16 maximum length
//   HasLayout     UI8 alignment, UI16 left margin, UI16 right margin,
//                 UI16 indentation, SI16 leading (all twips)
//   always        the variable name, zero-terminated (a lone 0 without one)
//   HasText       the initial text, zero-terminated
// A reader takes a field's presence from its flag, so the flags written are
// computed from what is written: HasText from the text itself, HasFont from
// the font found, whatever SWFTextField_setFlags was given.
//
// Font characters belong to one movie while a field may be shown in
// several, as static text may.  So a movie never writes the host's field: it
// defines its own copy (same id), bound to that movie's font character for
// the field's font, which also receives the codes the field embeds.  The
// first copy completed freezes the host's field with its body.
#include "blocks/textfield.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "blocks/browserfont.h"
#include "blocks/font.h"
#include "blocks/outputblock.h"
#include "blocks/rect.h"
#include "tulo.h"

namespace {

constexpr int kDefaultFontHeight = 240;    // twips: 12 pixels
constexpr int kDefaultPadding = 40;
constexpr int kDefaultLineSpacing = 40;
constexpr byte kOpaque = 255;
constexpr int kFlagMask = 0xFFFF & ~SWF_TEXTFIELD_RESERVED & ~SWFTEXTFIELD_AUTOSIZE;
constexpr int kBodyPresize = 42;           // every field but the two strings
constexpr int kMaxUI16 = 0xFFFF;
constexpr int kMinSI16 = -32768;
constexpr int kMaxSI16 = 32767;
constexpr int kLastAlignment = SWFTEXTFIELD_ALIGN_JUSTIFY;
constexpr int kUtf8Version = 6;            // text is UTF-8 from version 6 on

SWFTextField asField(SWFBlock b) { return reinterpret_cast<SWFTextField>(b); }

void destroyFieldHook(SWFBlock b) { destroySWFTextField(asField(b)); }

bool isCopy(SWFTextField field) { return field->source != nullptr; }

// Setters change the host's field only, and only until its first
// completion (its own, or that of a movie's copy).
bool changeable(SWFTextField field, const char *operation) {
  if (isCopy(field)) return false;
  return !tulo::isFrozen(&field->character.block, operation);
}

// The record that holds the settings: the host's field for a copy.
const SWFTextField_s &settingsOf(SWFTextField field) { return isCopy(field) ? *field->source : *field; }

int pinned(const char *operation, const char *what, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  const int pin = value < low ? low : high;
  SWF_warn("%s: %s %d is outside %d to %d; %d is used", operation, what, value, low, high, pin);
  return pin;
}

bool hasLayout(SWFFont font) { return font && (SWFFont_getFlags(font) & SWF_FONT_HASLAYOUT); }

// Codes are recorded for a font that can give outlines, which only a font
// with layout does.
bool recordsEmbeds(SWFTextField field) { return field->fonttype == Font && hasLayout(field->font.font); }

void addEmbeds(SWFTextField field, const unsigned short *codes, int n) {
  if (n <= 0) return;
  field->embeds = tulo::growArray(field->embeds, static_cast<size_t>(field->embedlen) + static_cast<size_t>(n));
  std::memcpy(field->embeds + field->embedlen, codes, sizeof(unsigned short) * static_cast<size_t>(n));
  field->embedlen += n;
}

void addByteEmbeds(SWFTextField field, const char *string) {
  const size_t n = std::strlen(string);
  if (n == 0 || n > static_cast<size_t>(INT_MAX)) return;
  unsigned short *codes = tulo::allocArray<unsigned short>(n);
  for (size_t i = 0; i < n; ++i) codes[i] = static_cast<unsigned char>(string[i]);
  addEmbeds(field, codes, static_cast<int>(n));
  free(codes);
}

void addUtf8Embeds(SWFTextField field, const char *string) {
  unsigned short *codes = nullptr;
  const int n = UTF8ExpandString(string, &codes);
  addEmbeds(field, codes, n);
  free(codes);
}

// The bounds rule: the text area (its width and height given, or computed
// from the text) with the padding around it.
void applyBounds(SWFTextField field, const SWFTextField_s &s) {
  const int64_t textBytes = s.string ? static_cast<int64_t>(std::strlen(s.string)) : 0;
  const int64_t width = s.width != 0 ? s.width : textBytes * s.fontHeight;
  const int64_t height = s.fieldHeight != 0
                             ? s.fieldHeight
                             : int64_t{s.fontHeight} * s.nLines + int64_t{s.nLines - 1} * s.lineSpacing;
  auto toInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  if (!field->character.bounds) field->character.bounds = newSWFRect(0, 0, 0, 0);
  SWFRect_setBounds(field->character.bounds, -s.padding, toInt(width + s.padding), -s.padding,
                    toInt(height + s.padding));
}

void appendText(SWFTextField field, const char *string) {
  const size_t old = field->string ? std::strlen(field->string) : 0;
  const size_t add = std::strlen(string);
  char *text = tulo::growArray(field->string, old + add + 1);
  std::memcpy(text + old, string, add + 1);
  field->string = text;
  const int64_t lines = int64_t{field->nLines} + std::count(string, string + add, '\n');
  field->nLines = static_cast<int>(std::min<int64_t>(lines, INT_MAX));
  applyBounds(field, *field);
}

bool beyondAscii(const char *s) {
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p)
    if (*p >= 0x80) return true;
  return false;
}

void setFontBlock(SWFTextField field, SWFTextFieldFontType type, SWFBlock font) {
  field->fonttype = type;
  field->font.font = reinterpret_cast<SWFFont>(font);
  // Written by a tag of its own (or an ImportAssets tag), which must come
  // first.
  if (type == BrowserFont || type == Imported)
    SWFCharacter_addDependency(&field->character, reinterpret_cast<SWFCharacter>(font));
}

// The font a field's tag names: its id, and what kind it is.
struct FontRef {
  SWFTextFieldFontType type;
  SWFCharacter character;     // null: the tag names no font
  SWFFontCharacter fontchar;  // for FontChar
};

// The font a movie must resolve for the field's settings: the field's font,
// or that of a font character the host gave (each movie uses its own).
SWFFont wantedFont(const SWFTextField_s &s) {
  if (s.fonttype == Font) return s.font.font;
  if (s.fonttype == FontChar) return SWFFontCharacter_getFont(s.font.fontchar);
  return nullptr;
}

FontRef fontOf(SWFTextField field) {
  const SWFTextField_s &s = settingsOf(field);
  if (isCopy(field) && wantedFont(s)) {
    // Bound by its movie to that movie's font character for the font.
    if (field->fonttype == FontChar && SWFFontCharacter_getFont(field->font.fontchar) == wantedFont(s))
      return {FontChar, &field->font.fontchar->character, field->font.fontchar};
    return {Font, nullptr, nullptr};
  }
  switch (s.fonttype) {
    case FontChar: return {FontChar, &s.font.fontchar->character, s.font.fontchar};
    case BrowserFont: return {BrowserFont, &s.font.browserFont->character, nullptr};
    case Imported: return {Imported, &s.font.fontchar->character, nullptr};
    case Font: return {Font, nullptr, nullptr};
    case Unresolved: break;
  }
  return {Unresolved, nullptr, nullptr};
}

// Whether the font character can give the glyphs' outlines.  It stands
// before the field in its movie and has completed there; completing it here
// otherwise fixes the glyph count read.
bool suppliesOutlines(SWFFontCharacter fc) {
  if (!fc->character.block.completed) completeSWFBlock(&fc->character.block);
  return hasLayout(SWFFontCharacter_getFont(fc)) && SWFFontCharacter_getNGlyphs(fc) > 0;
}

int flagsFor(const SWFTextField_s &s, const FontRef &ref) {
  int flags = s.flags;
  const bool outlines = (ref.type == Imported) || (ref.type == FontChar && suppliesOutlines(ref.fontchar));
  if (!outlines) flags &= ~SWFTEXTFIELD_USEOUTLINES;
  if (!ref.character) flags &= ~SWFTEXTFIELD_HASFONT;
  if (s.string && *s.string)
    flags |= SWFTEXTFIELD_HASTEXT;
  else
    flags &= ~SWFTEXTFIELD_HASTEXT;
  return flags;
}

void reportMissingFont(const FontRef &ref) {
  if (ref.type == Font)
    SWF_error("completeSWFTextField: the field's font was not resolved by a movie; it is written without a font");
  else if (ref.type == Unresolved)
    SWF_error("no font given for textfield\n");
}

// Version-6 readers take both strings as UTF-8; older ones as single bytes
// of the system's code page, which they are written as.
void checkStrings(const SWFTextField_s &s) {
  if (tulo::layoutVersion() >= kUtf8Version) {
    tulo::checkUtf8Name("SWFTextField_setVariableName", "variable name", s.varName);
    tulo::checkUtf8Name("SWFTextField_addString", "initial text", s.string);
  } else if (s.utf8Text) {
    SWF_warn("SWFTextField_addUTF8String: the initial text is UTF-8, which players before version 6 "
             "read as single bytes; it is written as given");
  }
}

SWFOutput buildBody(SWFTextField field) {
  const SWFTextField_s &s = settingsOf(field);
  const FontRef ref = fontOf(field);
  reportMissingFont(ref);
  checkStrings(s);
  const int flags = flagsFor(s, ref);
  const size_t strings = (s.varName ? std::strlen(s.varName) : 0) + (s.string ? std::strlen(s.string) : 0);
  SWFOutput out = newSizedSWFOutput(static_cast<int>(std::min<size_t>(kBodyPresize + strings, INT_MAX / 2)));
  applyBounds(field, s);
  SWFOutput_writeUInt16(out, field->character.id);
  SWFOutput_writeRect(out, field->character.bounds);
  SWFOutput_byteAlign(out);
  SWFOutput_writeUInt16(out, flags);
  if (flags & SWFTEXTFIELD_HASFONT) {
    SWFOutput_writeUInt16(out, SWFCharacter_getID(ref.character));
    SWFOutput_writeUInt16(out, s.fontHeight);
  }
  if (flags & SWFTEXTFIELD_HASTEXTCOLOR) {
    SWFOutput_writeUInt8(out, s.r);
    SWFOutput_writeUInt8(out, s.g);
    SWFOutput_writeUInt8(out, s.b);
    SWFOutput_writeUInt8(out, s.a);
  }
  if (flags & SWFTEXTFIELD_HASMAXLENGTH) SWFOutput_writeUInt16(out, s.length);
  if (flags & SWFTEXTFIELD_HASLAYOUT) {
    SWFOutput_writeUInt8(out, s.alignment);
    SWFOutput_writeUInt16(out, s.leftMargin);
    SWFOutput_writeUInt16(out, s.rightMargin);
    SWFOutput_writeUInt16(out, s.indentation);
    SWFOutput_writeSInt16(out, s.lineSpacing);
  }
  SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(s.varName));
  if (flags & SWFTEXTFIELD_HASTEXT) SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(s.string));
  SWFOutput_byteAlign(out);
  return out;
}

// The host's field, not completed yet, takes the body of its first copy
// completed: from then on it is frozen, and writing it gives that tag.
void freezeSource(SWFTextField copy) {
  SWFTextField source = copy->source;
  if (source->character.block.completed) return;
  const int length = SWFOutput_getLength(copy->out);
  source->out = newSizedSWFOutput(length);
  SWFOutput_writeBuffer(source->out, reinterpret_cast<char *>(SWFOutput_getBuffer(copy->out)), length);
  applyBounds(source, *source);
  source->character.block.length = length;
  source->character.block.completed = 1;
}

}  // namespace

extern "C" {

SWFTextField newSWFTextField(void) {
  SWFTextField field = tulo::newRecord<SWFTextField_s>();
  SWFCharacterInit(&field->character);
  field->character.id = SWFCharacter_nextID();
  field->character.block.type = SWF_DEFINEEDITTEXT;
  field->character.block.writeBlock = writeSWFTextFieldToMethod;
  field->character.block.complete = completeSWFTextField;
  field->character.block.dtor = destroyFieldHook;
  field->flags = SWF_TEXTFIELD_DEFAULT;
  field->fonttype = Unresolved;
  field->nLines = 1;
  field->fontHeight = kDefaultFontHeight;
  field->padding = kDefaultPadding;
  field->lineSpacing = kDefaultLineSpacing;
  field->a = kOpaque;
  applyBounds(field, *field);
  return field;
}

SWFTextField SWFTextField_newMovieCopy(SWFTextField field) {
  SWFTextField copy = tulo::newRecord<SWFTextField_s>();
  SWFCharacterInit(&copy->character);
  copy->character.id = field->character.id;
  copy->character.block.type = SWF_DEFINEEDITTEXT;
  copy->character.block.writeBlock = writeSWFTextFieldToMethod;
  copy->character.block.complete = completeSWFTextField;
  copy->character.block.dtor = destroyFieldHook;
  copy->fonttype = Unresolved;
  copy->source = field;
  applyBounds(copy, *field);
  return copy;
}

BOOL SWFBlock_isTextField(SWFBlock block) {
  return block && block->complete == completeSWFTextField && !isCopy(asField(block)) ? TRUE : FALSE;
}

BOOL SWFBlock_isTextFieldCopy(SWFBlock block) {
  return block && block->complete == completeSWFTextField && isCopy(asField(block)) ? TRUE : FALSE;
}

void destroySWFTextField(SWFTextField field) {
  if (!field) return;
  if (field->out) destroySWFOutput(field->out);
  free(field->varName);
  free(field->string);
  free(field->embeds);
  destroySWFCharacter(&field->character);
}

// ---- the font ------------------------------------------------------------------

void SWFTextField_setFont(SWFTextField field, SWFBlock font) {
  if (!changeable(field, __func__)) return;
  if (!font) {
    field->fonttype = Unresolved;
    field->font.font = nullptr;
  } else if (SWFBlock_isBrowserFont(font)) {
    setFontBlock(field, BrowserFont, font);
  } else if (SWFBlock_isFontPlaceholder(font)) {
    setFontBlock(field, Imported, font);
  } else if (SWFBlock_isFontCharacter(font)) {
    // Each movie embeds the font through a font character of its own.
    setFontBlock(field, Font, reinterpret_cast<SWFBlock>(SWFFontCharacter_getFont(reinterpret_cast<SWFFontCharacter>(font))));
  } else if (SWFBlock_isFont(font)) {
    setFontBlock(field, Font, font);
  } else {
    SWF_error("SWFTextField_setFont: the argument is not a font, a browser font or an imported font; "
              "the font is left unchanged");
  }
}

SWFFont SWFTextField_getUnresolvedFont(SWFTextField field) {
  if (!isCopy(field)) return field->fonttype == Font ? field->font.font : nullptr;
  // A copy asks for the font its field wants until it is written.
  if (field->character.block.completed) return nullptr;
  return wantedFont(*field->source);
}

void SWFTextField_setFontCharacter(SWFTextField field, SWFFontCharacter fc) {
  if (!fc) return;
  if (isCopy(field) ? field->character.block.completed != 0 : !changeable(field, __func__)) return;
  if (!isCopy(field) && SWFBlock_isFontPlaceholder(&fc->character.block)) {
    setFontBlock(field, Imported, &fc->character.block);
    return;
  }
  field->fonttype = FontChar;
  field->font.fontchar = fc;
  const SWFTextField_s &s = settingsOf(field);
  if (s.embedlen > 0) SWFFontCharacter_addWideChars(fc, s.embeds, s.embedlen);
}

// ---- text and embedded characters ------------------------------------------------

void SWFTextField_addChars(SWFTextField field, const char *string) {
  if (!string || !changeable(field, __func__) || !recordsEmbeds(field)) return;
  addByteEmbeds(field, string);
  field->flags |= SWFTEXTFIELD_USEOUTLINES;
}

void SWFTextField_addUTF8Chars(SWFTextField field, const char *string) {
  if (!string || !changeable(field, __func__) || !recordsEmbeds(field)) return;
  addUtf8Embeds(field, string);
  field->flags |= SWFTEXTFIELD_USEOUTLINES;
}

void SWFTextField_addString(SWFTextField field, const char *string) {
  if (!string || !changeable(field, __func__)) return;
  appendText(field, string);
  if ((field->flags & SWFTEXTFIELD_USEOUTLINES) && recordsEmbeds(field)) addByteEmbeds(field, string);
}

void SWFTextField_addUTF8String(SWFTextField field, const char *string) {
  if (!string || !changeable(field, __func__)) return;
  appendText(field, string);
  if (beyondAscii(string)) field->utf8Text = TRUE;
  if ((field->flags & SWFTEXTFIELD_USEOUTLINES) && recordsEmbeds(field)) addUtf8Embeds(field, string);
}

// ---- settings ----------------------------------------------------------------------

void SWFTextField_setFlags(SWFTextField field, int flags) {
  if (!changeable(field, __func__)) return;
  field->flags = (flags & kFlagMask) | SWF_TEXTFIELD_FORCED;
}

void SWFTextField_setColor(SWFTextField field, int r, int g, int b, int a) {
  if (!changeable(field, __func__)) return;
  field->r = static_cast<byte>(r & 0xff);
  field->g = static_cast<byte>(g & 0xff);
  field->b = static_cast<byte>(b & 0xff);
  field->a = static_cast<byte>(a & 0xff);
}

void SWFTextField_setVariableName(SWFTextField field, const char *name) {
  if (!changeable(field, __func__)) return;
  free(field->varName);
  field->varName = tulo::dupString(name);
}

void SWFTextField_setLength(SWFTextField field, int length) {
  if (!changeable(field, __func__)) return;
  field->length = static_cast<unsigned short>(pinned(__func__, "length", length, 0, kMaxUI16));
  field->flags |= SWFTEXTFIELD_HASMAXLENGTH;
}

void SWFTextField_setAlignment(SWFTextField field, SWFTextFieldAlignment alignment) {
  if (!changeable(field, __func__)) return;
  const int value = static_cast<int>(alignment);
  if (value < 0 || value > kLastAlignment) {
    SWF_warn("SWFTextField_setAlignment: alignment %d is not one of 0 to 3; the alignment is left unchanged",
             value);
    return;
  }
  field->alignment = static_cast<byte>(value);
}

void SWFTextField_setScaledBounds(SWFTextField field, int width, int height) {
  if (!changeable(field, __func__)) return;
  field->width = pinned(__func__, "width", width, 0, INT_MAX);
  field->fieldHeight = pinned(__func__, "height", height, 0, INT_MAX);
  applyBounds(field, *field);
}

void SWFTextField_setScaledWidth(SWFTextField field, int width) {
  if (!changeable(field, __func__)) return;
  field->width = pinned(__func__, "width", width, 0, INT_MAX);
  applyBounds(field, *field);
}

void SWFTextField_setScaledFieldHeight(SWFTextField field, int height) {
  if (!changeable(field, __func__)) return;
  field->fieldHeight = pinned(__func__, "height", height, 0, INT_MAX);
  applyBounds(field, *field);
}

void SWFTextField_setScaledFontHeight(SWFTextField field, int height) {
  if (!changeable(field, __func__)) return;
  field->fontHeight = pinned(__func__, "font height", height, 0, kMaxUI16);
  applyBounds(field, *field);
}

void SWFTextField_setScaledPadding(SWFTextField field, int padding) {
  if (!changeable(field, __func__)) return;
  field->padding = pinned(__func__, "padding", padding, 0, INT_MAX);
  applyBounds(field, *field);
}

void SWFTextField_setScaledLineSpacing(SWFTextField field, int lineSpacing) {
  if (!changeable(field, __func__)) return;
  field->lineSpacing = static_cast<short>(pinned(__func__, "line spacing", lineSpacing, kMinSI16, kMaxSI16));
  applyBounds(field, *field);
}

void SWFTextField_setScaledLeftMargin(SWFTextField field, int leftMargin) {
  if (!changeable(field, __func__)) return;
  field->leftMargin = static_cast<unsigned short>(pinned(__func__, "left margin", leftMargin, 0, kMaxUI16));
}

void SWFTextField_setScaledRightMargin(SWFTextField field, int rightMargin) {
  if (!changeable(field, __func__)) return;
  field->rightMargin = static_cast<unsigned short>(pinned(__func__, "right margin", rightMargin, 0, kMaxUI16));
}

void SWFTextField_setScaledIndentation(SWFTextField field, int indentation) {
  if (!changeable(field, __func__)) return;
  field->indentation = static_cast<unsigned short>(pinned(__func__, "indentation", indentation, 0, kMaxUI16));
}

// ---- completion and output -------------------------------------------------------

int completeSWFTextField(SWFBlock block) {
  SWFTextField field = asField(block);
  if (!field->out) field->out = buildBody(field);
  if (isCopy(field)) freezeSource(field);
  return SWFOutput_getLength(field->out);
}

void writeSWFTextFieldToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFTextField field = asField(block);
  if (field->out) SWFOutput_writeToMethod(field->out, method, data);
}

}  // extern "C"
