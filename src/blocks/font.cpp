// font.cpp -- SWFFont: loading font definition files, the code-to-glyph
// maps, metrics and string widths, and the text dump of a glyph's outline.
//
// Font definition file (little-endian):
//   0            4 bytes, not interpreted
//   4            file flags (kFileFlags below)
//   5            1 byte, not interpreted
//   6            name length L, then L name bytes
//   7+L          glyph count N (UI16)
//   9+L          N+1 offsets, UI32 with the wide-offsets bit, else UI16,
//                counted from the table's first byte: entry 0 is the table's
//                own size, entry N the end of the last outline
//   ...          the glyph outlines (SWF SHAPEs in font units), back to back
//   ...          N codes, UI16 with the wide-codes bit, else UI8
//   with the has-layout bit:
//                ascent, descent, leading (SI16), N advances (SI16), N RECTs
//                each from a byte boundary, the pair count K (UI16), then K
//                pairs: left glyph, right glyph (UI16 each with wide codes,
//                else UI8), adjustment (SI16)
//
// A font is read whole and checked before anything is built from it: every
// table must be in the input, the offsets must start at the table's size and
// increase, and a font with 8-bit codes must have glyph indices that fit the
// byte map.  Tables are read in bounded steps, so a count in a short or
// hostile file never decides how much is allocated.
#include "blocks/font.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "blocks/text.h"
#include "tulo.h"

namespace {

// The file orders four of its flag bits differently from the DefineFont2
// flag byte that the font keeps.
struct FileFlag { byte fileBit; byte fontBit; };
constexpr FileFlag kFileFlags[] = {
  /* file  font                */
  {  0x80, SWF_FONT_HASLAYOUT  },
  {  0x40, SWF_FONT_SMALLTEXT  },
  {  0x20, SWF_FONT_SHIFTJIS   },
  {  0x10, SWF_FONT_ANSI       },
  {  0x04, SWF_FONT_WIDECODES  },
  {  0x02, SWF_FONT_BOLD       },
  {  0x01, SWF_FONT_ITALIC     },
};
constexpr byte kFileHasLayout = 0x80;
constexpr byte kFileWideOffsets = 0x08;  // only chooses the offset width
constexpr byte kFileWideCodes = 0x04;

constexpr int kSkippedHead = 4;         // bytes before the flag byte
constexpr int kNarrowGlyphLimit = 256;  // glyph indices of the byte map
constexpr int kMapSize = 256;           // entries of the byte map and of each wide block
constexpr size_t kReadStep = 65536;     // a table is read at most this much at a time
constexpr int kRectWidthBits = 5;
constexpr int kShapeIndexBits = 4;      // fill and line index widths of a SHAPE
constexpr int kMoveWidthBits = 5;
constexpr int kEdgeWidthBits = 4;       // edge coordinates take this value + 2 bits
constexpr int kStyleChangeFlagBits = 5;
constexpr int kDumpStep = 100;          // growth of the outline dump's text
constexpr int kDumpLineSize = 256;

// The answer of getGlyphBounds for a glyph the font does not have.  Shared
// and never written.
SWFRect_s gNoBounds = {0, 0, 0, 0};

// --- bit reading ---------------------------------------------------------------

// Bits of a byte range, most significant bit first.  Past the end it delivers
// zero bits and remembers that it ran out, so that a record cut short is
// never taken for a whole one.  Each RECT and each outline gets a fresh one.
class BitReader {
 public:
  BitReader(const byte *begin, const byte *end) : pos_(begin), end_(end) {}

  unsigned bits(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) {
      if (bufbits_ == 0) {
        if (pos_ >= end_) {
          overrun_ = true;
          buffer_ = 0;
        } else {
          buffer_ = *pos_++;
        }
        bufbits_ = 8;
      }
      --bufbits_;
      v = (v << 1) | ((buffer_ >> bufbits_) & 1u);
    }
    return v;
  }

  // A two's-complement field: its top bit is the sign.
  int sbits(int n) {
    if (n == 0) return 0;
    const unsigned v = bits(n);
    if (n < 32 && (v & (1u << (n - 1)))) return static_cast<int>(static_cast<int64_t>(v) - (int64_t{1} << n));
    return static_cast<int>(v);
  }

  bool overrun() const { return overrun_; }

 private:
  const byte *pos_;
  const byte *end_;
  unsigned buffer_ = 0;  // the partial byte
  int bufbits_ = 0;      // its unread bits
  bool overrun_ = false;
};

// --- reading the file ------------------------------------------------------------

// Reads the file's fields from the input.  The first short read is reported,
// naming the table it cut, and every read after it fails too.
class FileReader {
 public:
  explicit FileReader(SWFInput input) : input_(input) {}

  bool failed() const { return failed_; }

  unsigned u8(const char *table) {
    if (failed_) return 0;
    const int c = SWFInput_getChar(input_);
    if (c < 0) {
      fail(table);
      return 0;
    }
    return static_cast<unsigned>(c);
  }

  unsigned u16(const char *table) {
    const unsigned lo = u8(table);
    return lo | (u8(table) << 8);
  }

  // n bytes appended to out; the storage grows only as the bytes arrive.
  bool bytes(size_t n, const char *table, std::vector<byte> &out) {
    while (n > 0 && !failed_) {
      const size_t step = std::min(n, kReadStep);
      const size_t at = out.size();
      out.resize(at + step);
      const int got = SWFInput_read(input_, reinterpret_cast<char *>(out.data() + at), static_cast<int>(step));
      if (got < 0 || static_cast<size_t>(got) != step) {
        out.resize(at + static_cast<size_t>(std::max(got, 0)));
        fail(table);
      }
      n -= step;
    }
    return !failed_;
  }

 private:
  void fail(const char *table) {
    failed_ = true;
    SWF_error("loadSWFFont: the font file ends inside its %s", table);
  }

  SWFInput input_;
  bool failed_ = false;
};

unsigned le(const byte *p, int width) {
  unsigned v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

short asShort(unsigned v) { return static_cast<short>(static_cast<uint16_t>(v)); }

// Everything a font definition file holds, read and checked; nothing of the
// font is built before the whole file has been read.
struct FontFile {
  byte fileFlags = 0;
  std::vector<byte> name;
  int nGlyphs = 0;
  std::vector<uint32_t> offsets;  // relative to the first outline
  std::vector<byte> outlines;
  std::vector<unsigned short> codes;
  short ascent = 0, descent = 0, leading = 0;
  std::vector<short> advances;
  std::vector<SWFRect_s> bounds;
  std::vector<kernInfo16> kerning;
};

bool readOffsets(FileReader &in, FontFile &f) {
  const int width = (f.fileFlags & kFileWideOffsets) ? 4 : 2;
  const size_t entries = static_cast<size_t>(f.nGlyphs) + 1;
  std::vector<byte> raw;
  if (!in.bytes(entries * width, "offset table", raw)) return false;
  const uint32_t tableSize = static_cast<uint32_t>(entries * width);
  const uint32_t first = le(raw.data(), width);
  if (first != tableSize) {
    SWF_error("loadSWFFont: the offset table starts at %lu, not at its own size %lu",
              static_cast<unsigned long>(first), static_cast<unsigned long>(tableSize));
    return false;
  }
  f.offsets.resize(entries);
  uint32_t previous = first;
  for (size_t i = 1; i < entries; ++i) {
    const uint32_t offset = le(raw.data() + i * width, width);
    // Every glyph takes at least one byte: an offset that does not grow
    // would give glyph i - 1 an empty or negative outline.
    if (offset <= previous) {
      SWF_error("loadSWFFont: the offsets do not increase at glyph %d", static_cast<int>(i) - 1);
      return false;
    }
    f.offsets[i] = offset - first;
    previous = offset;
  }
  // Outline lengths are ints wherever glyphs are measured.
  if (f.offsets.back() > static_cast<uint32_t>(INT_MAX - tableSize)) {
    SWF_error("loadSWFFont: the glyph outlines are too large (%lu bytes)",
              static_cast<unsigned long>(f.offsets.back()));
    return false;
  }
  return true;
}

bool readCodes(FileReader &in, FontFile &f) {
  const int width = (f.fileFlags & kFileWideCodes) ? 2 : 1;
  std::vector<byte> raw;
  if (!in.bytes(static_cast<size_t>(f.nGlyphs) * width, "code table", raw)) return false;
  f.codes.resize(f.nGlyphs);
  for (int i = 0; i < f.nGlyphs; ++i) f.codes[i] = static_cast<unsigned short>(le(raw.data() + i * width, width));
  return true;
}

// One RECT: its width field says how many bytes follow the first.
bool readRect(FileReader &in, SWFRect_s &rect) {
  std::vector<byte> raw;
  raw.push_back(static_cast<byte>(in.u8("bounds table")));
  const int width = raw[0] >> (8 - kRectWidthBits);
  const int bits = kRectWidthBits + 4 * width;
  if (!in.bytes(static_cast<size_t>((bits + 7) / 8 - 1), "bounds table", raw)) return false;
  BitReader r(raw.data(), raw.data() + raw.size());
  r.bits(kRectWidthBits);
  rect.minX = r.sbits(width);
  rect.maxX = r.sbits(width);
  rect.minY = r.sbits(width);
  rect.maxY = r.sbits(width);
  return true;
}

bool readLayout(FileReader &in, FontFile &f) {
  f.ascent = asShort(in.u16("layout metrics"));
  f.descent = asShort(in.u16("layout metrics"));
  f.leading = asShort(in.u16("layout metrics"));
  std::vector<byte> raw;
  if (!in.bytes(static_cast<size_t>(f.nGlyphs) * 2, "advance table", raw)) return false;
  f.advances.resize(f.nGlyphs);
  for (int i = 0; i < f.nGlyphs; ++i) f.advances[i] = asShort(le(raw.data() + 2 * i, 2));
  f.bounds.resize(f.nGlyphs);
  for (int i = 0; i < f.nGlyphs; ++i)
    if (!readRect(in, f.bounds[i])) return false;

  const unsigned pairs = in.u16("kerning pair count");
  const bool wide = f.fileFlags & kFileWideCodes;
  const int glyphWidth = wide ? 2 : 1;
  const int pairSize = 2 * glyphWidth + 2;
  raw.clear();
  if (!in.bytes(static_cast<size_t>(pairs) * pairSize, "kerning table", raw)) return false;
  f.kerning.resize(pairs);
  for (unsigned i = 0; i < pairs; ++i) {
    const byte *p = raw.data() + i * pairSize;
    f.kerning[i].code1 = static_cast<unsigned short>(le(p, glyphWidth));
    f.kerning[i].code2 = static_cast<unsigned short>(le(p + glyphWidth, glyphWidth));
    f.kerning[i].adjustment = asShort(le(p + 2 * glyphWidth, 2));
  }
  return true;
}

bool readFontFile(SWFInput input, FontFile &f) {
  FileReader in(input);
  SWFInput_seek(input, kSkippedHead, 1);
  f.fileFlags = static_cast<byte>(in.u8("header"));
  in.u8("header");  // not interpreted
  const unsigned nameLength = in.u8("header");
  if (!in.bytes(nameLength, "name", f.name)) return false;
  f.nGlyphs = static_cast<int>(in.u16("glyph count"));
  if (in.failed()) return false;
  if (!(f.fileFlags & kFileWideCodes) && f.nGlyphs > kNarrowGlyphLimit) {
    SWF_error("loadSWFFont: a font with 8-bit codes has at most 256 glyphs, not %d", f.nGlyphs);
    return false;
  }
  if (!readOffsets(in, f)) return false;
  if (!in.bytes(f.offsets.back(), "glyph outlines", f.outlines)) return false;
  if (!readCodes(in, f)) return false;
  if ((f.fileFlags & kFileHasLayout) && !readLayout(in, f)) return false;
  return true;
}

// --- building the font -------------------------------------------------------------

template <class T> T *copyOf(const std::vector<T> &v) {
  T *p = tulo::allocArray<T>(v.size());
  if (!v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}

// Later glyphs win when two carry the same code.
void buildCodeMap(SWFFont font) {
  if (font->flags & SWF_FONT_WIDECODES) {
    unsigned short **map = tulo::allocArray<unsigned short *>(kMapSize);
    for (int i = 0; i < font->nGlyphs; ++i) {
      const unsigned code = font->glyphToCode[i];
      unsigned short *&block = map[code >> 8];
      if (!block) block = tulo::allocArray<unsigned short>(kMapSize);
      block[code & 0xFF] = static_cast<unsigned short>(i);
    }
    font->codeToGlyph.wideMap = map;
  } else {
    byte *map = tulo::allocArray<byte>(kMapSize);
    // The loader has checked that every index fits the byte.
    for (int i = 0; i < font->nGlyphs; ++i) map[font->glyphToCode[i] & 0xFF] = static_cast<byte>(i);
    font->codeToGlyph.charMap = map;
  }
}

void buildKernTable(SWFFont font, const std::vector<kernInfo16> &pairs) {
  font->kernCount = static_cast<unsigned short>(pairs.size());
  if (pairs.empty()) return;
  if (font->flags & SWF_FONT_WIDECODES) {
    font->kernTable.w = copyOf(pairs);
    return;
  }
  kernInfo *k = tulo::allocArray<kernInfo>(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i)
    k[i] = kernInfo{static_cast<byte>(pairs[i].code1), static_cast<byte>(pairs[i].code2), pairs[i].adjustment};
  font->kernTable.k = k;
}

SWFFont buildFont(const FontFile &f) {
  SWFFont font = newSWFFont();
  free(font->name);
  font->name = tulo::allocArray<char>(f.name.size() + 1);
  if (!f.name.empty()) std::memcpy(font->name, f.name.data(), f.name.size());
  for (const FileFlag &bit : kFileFlags)
    if (f.fileFlags & bit.fileBit) font->flags |= bit.fontBit;

  font->nGlyphs = f.nGlyphs;
  font->shapes = tulo::allocArray<byte>(f.outlines.size() + 1);
  if (!f.outlines.empty()) std::memcpy(font->shapes, f.outlines.data(), f.outlines.size());
  font->glyphOffset = tulo::allocArray<byte *>(f.offsets.size());
  for (size_t i = 0; i < f.offsets.size(); ++i) font->glyphOffset[i] = font->shapes + f.offsets[i];
  font->glyphToCode = copyOf(f.codes);
  buildCodeMap(font);

  // Without the layout section: advances 0, empty bounds, metrics 0.
  font->advances = tulo::allocArray<short>(f.nGlyphs);
  font->bounds = tulo::allocArray<SWFRect_s>(f.nGlyphs);
  if (f.fileFlags & kFileHasLayout) {
    std::copy(f.advances.begin(), f.advances.end(), font->advances);
    std::copy(f.bounds.begin(), f.bounds.end(), font->bounds);
    font->ascent = f.ascent;
    font->descent = f.descent;
    font->leading = f.leading;
    buildKernTable(font, f.kerning);
  }
  return font;
}

void destroyFontBlock(SWFBlock block) { destroySWFFont(reinterpret_cast<SWFFont>(block)); }

// --- lookups -------------------------------------------------------------------------

int glyphIndex(int glyphcode) { return glyphcode & 0xFFFF; }

// The adjustment of the last pair (g1, g2) in file order, or 0.
int kernBetween(SWFFont font, int g1, int g2) {
  for (int i = font->kernCount - 1; i >= 0; --i) {
    if (font->flags & SWF_FONT_WIDECODES) {
      const kernInfo16 &p = font->kernTable.w[i];
      if (p.code1 == g1 && p.code2 == g2) return p.adjustment;
    } else {
      const kernInfo &p = font->kernTable.k[i];
      if (p.code1 == g1 && p.code2 == g2) return p.adjustment;
    }
  }
  return 0;
}

// Width of len codes, codeAt(i) giving code i: advances plus the kerning
// between neighbours; a code without a glyph adds nothing.
template <class CodeAt> int widthOf(SWFFont font, int len, CodeAt codeAt) {
  int64_t width = 0;
  for (int i = 0; i < len; ++i) {
    const int g = SWFFont_findGlyphCode(font, codeAt(i));
    if (g < 0) continue;
    if (font->advances) width += font->advances[g];
    if (i + 1 < len && font->kernCount > 0) {
      const int g2 = SWFFont_findGlyphCode(font, codeAt(i + 1));
      if (g2 >= 0) width += kernBetween(font, g, g2);
    }
  }
  return static_cast<int>(std::clamp<int64_t>(width, INT_MIN, INT_MAX));
}

// --- the outline dump -------------------------------------------------------------------

// A NUL-terminated text in malloc'd storage, which the caller frees.
class DumpText {
 public:
  DumpText() : text_(tulo::allocArray<char>(kDumpStep)), capacity_(kDumpStep) {}
  ~DumpText() { free(text_); }
  DumpText(const DumpText &) = delete;
  DumpText &operator=(const DumpText &) = delete;

  void line(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    char scratch[kDumpLineSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    if (n <= 0) return;
    const size_t add = std::min(static_cast<size_t>(n), sizeof scratch - 1);
    while (length_ + add + 1 > capacity_) {
      capacity_ += kDumpStep;
      text_ = tulo::growArray(text_, capacity_);
    }
    std::memcpy(text_ + length_, scratch, add);
    length_ += add;
    text_[length_] = 0;
  }

  char *release() {
    char *t = text_;
    text_ = nullptr;
    return t;
  }

 private:
  char *text_;
  size_t capacity_;
  size_t length_ = 0;
};

// Coordinates add up along an outline; wrap instead of overflowing on a
// hostile one.
int add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// A style field of the first record whose value the readers require.
bool expectField(BitReader &in, int width, unsigned want, const char *message) {
  const unsigned v = in.bits(width);
  if (in.overrun()) return false;
  if (v != want) SWF_error("%s", message);
  return true;
}

// The outline's records; false when its bytes end before its end record.
bool readOutline(BitReader &in, const char *operation, std::vector<tulo::GlyphRecord> &records) {
  using tulo::GlyphRecord;
  const int fillBits = static_cast<int>(in.bits(kShapeIndexBits));
  if (fillBits != 1) SWF_error("%s: bad file format (was expecting fill bits = 1)", operation);
  const int lineBits = static_cast<int>(in.bits(kShapeIndexBits));
  if (lineBits > 1) SWF_error("%s: bad file format (was expecting line bits = 0)", operation);

  in.bits(2);  // the record type and new-styles bits
  const unsigned styles = in.bits(3);  // line, fill 1, fill 0
  const bool move = in.bits(1);
  int x = 0, y = 0;
  if (move) {
    const int n = static_cast<int>(in.bits(kMoveWidthBits));
    x = in.sbits(n);
    y = in.sbits(n);
    if (in.overrun()) return false;
    records.push_back({GlyphRecord::MoveTo, x, y, 0, 0});
  } else if (styles == 0) {
    return !in.overrun();  // an end record: the glyph is empty
  } else {
    records.push_back({GlyphRecord::Start, 0, 0, 0, 0});
  }
  if ((styles & 1) && !expectField(in, fillBits, 0, "SWFFont_getShape: bad file format (was expecting fill0 = 0)"))
    return false;
  if ((styles & 2) && !expectField(in, fillBits, 1, "SWFFont_getShape: bad file format (was expecting fill1 = 1)"))
    return false;
  if ((styles & 4) && !expectField(in, lineBits, 0, "SWFFont_getShape: bad file format (was expecting line = 0)"))
    return false;

  for (;;) {
    if (in.bits(1)) {
      const bool straight = in.bits(1);
      const int n = static_cast<int>(in.bits(kEdgeWidthBits)) + 2;
      if (straight) {
        int dx = 0, dy = 0;
        if (in.bits(1)) {
          dx = in.sbits(n);
          dy = in.sbits(n);
        } else if (in.bits(1)) {
          dy = in.sbits(n);
        } else {
          dx = in.sbits(n);
        }
        if (in.overrun()) return false;
        x = add(x, dx);
        y = add(y, dy);
        records.push_back({GlyphRecord::LineTo, x, y, 0, 0});
      } else {
        const int cx = in.sbits(n), cy = in.sbits(n), ax = in.sbits(n), ay = in.sbits(n);
        if (in.overrun()) return false;
        const int controlX = add(x, cx), controlY = add(y, cy);
        x = add(controlX, ax);
        y = add(controlY, ay);
        records.push_back({GlyphRecord::CurveTo, x, y, controlX, controlY});
      }
    } else {
      // Every later style change of a glyph is taken for a pure move.
      const unsigned flags = in.bits(kStyleChangeFlagBits);
      if (in.overrun()) return false;
      if (flags == 0) return true;
      const int n = static_cast<int>(in.bits(kMoveWidthBits));
      x = in.sbits(n);
      y = in.sbits(n);
      if (in.overrun()) return false;
      records.push_back({GlyphRecord::MoveTo, x, y, 0, 0});
    }
  }
}

}  // namespace

// --- loading and lifetime ------------------------------------------------------------

BOOL SWFBlock_isFont(SWFBlock block) { return block && block->dtor == destroyFontBlock ? TRUE : FALSE; }

SWFFont newSWFFont(void) {
  SWFFont font = tulo::newRecord<SWFFont_s>();
  SWFBlockInit(&font->block);
  font->block.type = SWF_UNUSEDBLOCK;
  font->block.dtor = destroyFontBlock;
  font->name = tulo::dupString("");
  return font;
}

SWFFont loadSWFFontFromInput(SWFInput input) {
  if (!input) return nullptr;
  try {
    FontFile file;
    if (!readFontFile(input, file)) return nullptr;
    return buildFont(file);
  } catch (const std::bad_alloc &) {
    SWF_error("loadSWFFont: out of memory");
    return nullptr;
  }
}

SWFFont loadSWFFontFromFile(FILE *file) {
  if (!file) return nullptr;
  SWFInput input = newSWFInput_file(file);
  SWFFont font = loadSWFFontFromInput(input);
  destroySWFInput(input);
  return font;
}

void destroySWFFont(SWFFont font) {
  if (!font) return;
  free(font->shapes);
  if (font->flags & SWF_FONT_WIDECODES) {
    if (font->codeToGlyph.wideMap)
      for (int i = 0; i < kMapSize; ++i) free(font->codeToGlyph.wideMap[i]);
    free(font->codeToGlyph.wideMap);
  } else {
    free(font->codeToGlyph.charMap);
  }
  free(font->bounds);
  free(font->name);
  if (font->flags & SWF_FONT_WIDECODES) free(font->kernTable.w);
  else free(font->kernTable.k);
  free(font->glyphOffset);
  free(font->glyphToCode);
  free(font->advances);
  free(font);
}

const char *SWFFont_getName(SWFFont font) { return font->name; }

byte SWFFont_getFlags(SWFFont font) { return font->flags; }

// --- lookups and metrics ---------------------------------------------------------------

int SWFFont_findGlyphCode(SWFFont font, int c) {
  const unsigned code = static_cast<unsigned>(c) & 0xFFFF;
  int g;
  if (font->flags & SWF_FONT_WIDECODES) {
    if (!font->codeToGlyph.wideMap) return -1;
    const unsigned short *block = font->codeToGlyph.wideMap[code >> 8];
    if (!block) return -1;
    g = block[code & 0xFF];
  } else {
    if (code >= kMapSize || !font->codeToGlyph.charMap) return -1;
    g = font->codeToGlyph.charMap[code];
  }
  // A code no glyph carries reads glyph 0, which a font without glyphs
  // does not have.
  return g < font->nGlyphs ? g : -1;
}

byte *SWFFont_findGlyph(SWFFont font, int c) {
  const int g = SWFFont_findGlyphCode(font, c);
  return g < 0 ? nullptr : font->glyphOffset[g];
}

SWFRect SWFFont_getGlyphBounds(SWFFont font, int glyphcode) {
  const int g = glyphIndex(glyphcode);
  if (g >= font->nGlyphs) {
    SWF_error("SWFFont_getGlyphBounds: glyphcode >= nGlyphs");
    return &gNoBounds;
  }
  return &font->bounds[g];
}

int SWFFont_getCharacterAdvance(SWFFont font, int glyphcode) {
  if (!font->advances) return 0;
  const int g = glyphIndex(glyphcode);
  if (g >= font->nGlyphs) {
    SWF_error("SWFFont_getCharacterAdvance: glyphcode >= nGlyphs");
    return 0;
  }
  return font->advances[g];
}

int SWFFont_getCharacterKern(SWFFont font, int code1, int code2) {
  if (font->kernCount == 0) return 0;
  const int g1 = glyphIndex(code1), g2 = glyphIndex(code2);
  if (g1 >= font->nGlyphs || g2 >= font->nGlyphs) {
    SWF_error("SWFFont_getCharacterKern: glyphcode >= nGlyphs");
    return 0;
  }
  return kernBetween(font, g1, g2);
}

int SWFFont_getScaledWideStringWidth(SWFFont font, const unsigned short *string, int len) {
  if (!string || len <= 0) return 0;
  return widthOf(font, len, [string](int i) { return static_cast<int>(string[i]); });
}

int SWFFont_getScaledStringWidth(SWFFont font, const char *string) {
  if (!string) return 0;
  const auto *bytes = reinterpret_cast<const unsigned char *>(string);
  const size_t len = std::strlen(string);
  return widthOf(font, static_cast<int>(std::min<size_t>(len, INT_MAX)), [bytes](int i) { return static_cast<int>(bytes[i]); });
}

int SWFFont_getScaledUTF8StringWidth(SWFFont font, const char *string) {
  unsigned short *codes = nullptr;
  const int len = UTF8ExpandString(string, &codes);
  const int width = SWFFont_getScaledWideStringWidth(font, codes, len);
  free(codes);
  return width;
}

short SWFFont_getScaledAscent(SWFFont font) { return font->ascent; }

short SWFFont_getScaledDescent(SWFFont font) { return font->descent; }

short SWFFont_getScaledLeading(SWFFont font) { return font->leading; }

char *SWFFont_getShape(SWFFont font, int c) {
  DumpText text;
  const int code = static_cast<int>(static_cast<unsigned>(c) & 0xFFFF);
  const int g = SWFFont_findGlyphCode(font, code);
  if (g < 0) {
    SWF_warn("SWFFont_getShape: the font has no glyph for code %d", code);
    return text.release();
  }
  std::vector<tulo::GlyphRecord> records;
  const bool whole = tulo::readGlyphOutline(font, g, "SWFFont_getShape", records);
  for (const tulo::GlyphRecord &r : records) {
    switch (r.kind) {
      case tulo::GlyphRecord::Start: break;  // the origin, no record of its own
      case tulo::GlyphRecord::MoveTo: text.line("moveto %d,%d\n", r.x, r.y); break;
      case tulo::GlyphRecord::LineTo: text.line("lineto %d,%d\n", r.x, r.y); break;
      case tulo::GlyphRecord::CurveTo: text.line("curveto %d,%d %d,%d\n", r.controlX, r.controlY, r.x, r.y); break;
    }
  }
  if (!whole) SWF_error("SWFFont_getShape: the outline of the glyph for code %d ends without an end record", code);
  return text.release();
}

namespace tulo {

bool readGlyphOutline(SWFFont font, int glyph, const char *operation, std::vector<GlyphRecord> &records) {
  BitReader in(font->glyphOffset[glyph], font->glyphOffset[glyph + 1]);
  try {
    return readOutline(in, operation, records);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

}  // namespace tulo

// ==== font characters ==========================================================
//
// DefineFont2 (code 48), little-endian, as a font character writes it:
//   UI16 font id, UI8 flags, UI8 language code (0), UI8 name length L, the L
//   name bytes, UI16 glyph count n
//   n + 1 offsets, UI32 with flag 0x08 (wide offsets), else UI16, counted
//   from the table's first byte: entry 0 is the table's own size, entry n
//   where the code table starts
//   the n glyph outlines, back to back, copied from the font
//   n codes, UI16 with flag 0x04 (wide codes), else UI8
//   with flag 0x80 (layout): SI16 ascent, descent, leading; n SI16 advances;
//   n RECTs, each from a byte boundary; UI16 kerning count, always 0 (static
//   text carries the kerning in its advances)
//
// The table holds only the codes the movie's texts use (and text fields
// embed), ascending; a code's position in it is the glyph index texts write.
// Codes stay codes: the texts that registered them look their positions up
// when they complete, after the font character, so a text shown in several
// movies is laid out against each movie's own font character.

namespace {

constexpr int kTableStep = 32;                // code table storage grows by this
constexpr int kNarrowOffsetsMaxBody = 65500;  // a larger body (without layout) gets UI32 offsets
constexpr int kNarrowOffsetSize = 2;
constexpr int kWideOffsetSize = 4;
constexpr int kMaxNameLength = 255;           // the name length is one byte
constexpr byte kLanguageCode = 0;
constexpr byte kPlaceholderFlags = SWF_FONT_HASLAYOUT;
constexpr int kPlaceholderGlyphs = 1;         // text fields size their glyph fields by it

SWFFontCharacter asFontCharacter(SWFBlock b) { return reinterpret_cast<SWFFontCharacter>(b); }

void destroyFontCharacterHook(SWFBlock b) { destroySWFFontCharacter(asFontCharacter(b)); }

// The first position whose code is not below code.
int lowerBound(SWFFontCharacter fc, unsigned code) {
  const unsigned short *begin = fc->codeTable;
  if (!begin) return 0;
  return static_cast<int>(std::lower_bound(begin, begin + fc->nGlyphs, code) - begin);
}

void insertCode(SWFFontCharacter fc, int c) {
  const unsigned code = static_cast<unsigned>(c) & 0xFFFF;
  const int p = lowerBound(fc, code);
  if (fc->codeTable && p < fc->nGlyphs && fc->codeTable[p] == code) return;
  if (fc->nGlyphs % kTableStep == 0)
    fc->codeTable = tulo::growArray(fc->codeTable, static_cast<size_t>(fc->nGlyphs) + kTableStep);
  std::memmove(fc->codeTable + p + 1, fc->codeTable + p, sizeof(unsigned short) * static_cast<size_t>(fc->nGlyphs - p));
  fc->codeTable[p] = static_cast<unsigned short>(code);
  ++fc->nGlyphs;
}

// A font character takes no more codes once its tag is built.
bool changeable(SWFFontCharacter fc, const char *operation) {
  if (tulo::isFrozen(&fc->character.block, operation)) return false;
  if (fc->font) return true;
  SWF_error("%s: an imported font has no glyphs to embed", operation);
  return false;
}

int outlineLength(SWFFont font, int g) { return static_cast<int>(font->glyphOffset[g + 1] - font->glyphOffset[g]); }

// Keeps the codes that have a glyph, with their glyph indices.  A code the
// font has no glyph for would index outside its tables: it is left out, and
// the texts leave it out as well, as string widths do.
void mapToGlyphs(SWFFontCharacter fc) {
  SWFFont font = fc->font;
  fc->glyphs = tulo::allocArray<unsigned short>(static_cast<size_t>(fc->nGlyphs));
  int kept = 0, missing = 0, firstMissing = 0;
  for (int i = 0; i < fc->nGlyphs; ++i) {
    const int g = SWFFont_findGlyphCode(font, fc->codeTable[i]);
    if (g < 0) {
      if (missing++ == 0) firstMissing = fc->codeTable[i];
      continue;
    }
    fc->codeTable[kept] = fc->codeTable[i];
    fc->glyphs[kept++] = static_cast<unsigned short>(g);
  }
  fc->nGlyphs = kept;
  if (missing == 1)
    SWF_warn("completeSWFFontCharacter: the font \"%s\" has no glyph for code %d; it is left out of the text",
             font->name, firstMissing);
  else if (missing > 1)
    SWF_warn("completeSWFFontCharacter: the font \"%s\" has no glyph for code %d and %d more codes; "
             "they are left out of the text",
             font->name, firstMissing, missing - 1);
}

// Everything up to the end of the code table.
void writeGlyphPart(SWFFontCharacter fc, SWFOutput out) {
  SWFFont font = fc->font;
  const int n = fc->nGlyphs;
  const int nameLength = static_cast<int>(std::min<size_t>(std::strlen(font->name), kMaxNameLength));
  const bool wideOffsets = fc->flags & SWF_FONT_WIDEOFFSETS;
  SWFOutput_writeUInt16(out, fc->character.id);
  SWFOutput_writeUInt8(out, fc->flags);
  SWFOutput_writeUInt8(out, kLanguageCode);
  SWFOutput_writeUInt8(out, nameLength);
  SWFOutput_writeBuffer(out, font->name, nameLength);
  SWFOutput_writeUInt16(out, n);
  long offset = static_cast<long>(n + 1) * (wideOffsets ? kWideOffsetSize : kNarrowOffsetSize);
  for (int i = 0; i <= n; ++i) {
    if (wideOffsets)
      SWFOutput_writeUInt32(out, offset);
    else
      SWFOutput_writeUInt16(out, static_cast<int>(offset));
    if (i < n) offset += outlineLength(font, fc->glyphs[i]);
  }
  for (int i = 0; i < n; ++i) {
    const int length = outlineLength(font, fc->glyphs[i]);
    SWF_assert(length > 0);  // the loader gives every glyph a byte at least
    SWFOutput_writeBuffer(out, reinterpret_cast<char *>(font->glyphOffset[fc->glyphs[i]]), length);
  }
  for (int i = 0; i < n; ++i) {
    const int code = font->glyphToCode[fc->glyphs[i]];
    if (fc->flags & SWF_FONT_WIDECODES)
      SWFOutput_writeUInt16(out, code);
    else
      SWFOutput_writeUInt8(out, code);
  }
}

void writeLayout(SWFFontCharacter fc, SWFOutput out) {
  SWFFont font = fc->font;
  SWFOutput_writeSInt16(out, font->ascent);
  SWFOutput_writeSInt16(out, font->descent);
  SWFOutput_writeSInt16(out, font->leading);
  for (int i = 0; i < fc->nGlyphs; ++i) SWFOutput_writeSInt16(out, SWFFont_getCharacterAdvance(font, fc->glyphs[i]));
  for (int i = 0; i < fc->nGlyphs; ++i) {
    SWFOutput_writeRect(out, SWFFont_getGlyphBounds(font, fc->glyphs[i]));
    SWFOutput_byteAlign(out);
  }
  SWFOutput_writeUInt16(out, 0);
}

}  // namespace

SWFFontCharacter newSWFFontCharacter(SWFFont font) {
  if (!font) {
    SWF_error("newSWFFontCharacter: no font");
    return nullptr;
  }
  SWFFontCharacter fc = tulo::newRecord<SWFFontCharacter_s>();
  SWFCharacterInit(&fc->character);
  fc->character.id = SWFCharacter_nextID();
  fc->character.block.type = SWF_DEFINEFONT2;
  fc->character.block.writeBlock = writeSWFFontCharacterToMethod;
  fc->character.block.complete = completeSWFFontCharacter;
  fc->character.block.dtor = destroyFontCharacterHook;
  fc->font = font;
  fc->flags = static_cast<byte>(SWFFont_getFlags(font) & ~SWF_FONT_WIDEOFFSETS);
  return fc;
}

SWFFontCharacter newSWFDummyFontCharacter(void) {
  SWFFontCharacter fc = tulo::newRecord<SWFFontCharacter_s>();
  SWFCharacterInit(&fc->character);
  fc->character.id = SWFCharacter_nextID();
  fc->character.block.type = SWF_DEFINEFONT;
  // The ImportAssets tag defines the id; the placeholder writes nothing.
  fc->character.block.complete = completeSWFImportCharacter;
  // Also a placeholder has a dependency array (its import tag) to release.
  fc->character.block.dtor = destroyFontCharacterHook;
  fc->flags = kPlaceholderFlags;
  fc->nGlyphs = kPlaceholderGlyphs;
  return fc;
}

void destroySWFFontCharacter(SWFFontCharacter fc) {
  if (!fc) return;
  for (struct textList *node = fc->textList; node;) {
    struct textList *next = node->next;
    free(node);
    node = next;
  }
  free(fc->codeTable);
  free(fc->glyphs);
  if (fc->out) destroySWFOutput(fc->out);
  destroySWFCharacter(&fc->character);
}

BOOL SWFBlock_isFontCharacter(SWFBlock block) {
  return block && block->type == SWF_DEFINEFONT2 && block->complete == completeSWFFontCharacter;
}

BOOL SWFBlock_isFontPlaceholder(SWFBlock block) {
  return block && block->dtor == destroyFontCharacterHook && block->complete == completeSWFImportCharacter;
}

SWFFont SWFFontCharacter_getFont(SWFFontCharacter fc) { return fc->font; }

int SWFFontCharacter_getNGlyphs(SWFFontCharacter fc) { return fc->nGlyphs; }

unsigned short SWFFontCharacter_getGlyphCode(SWFFontCharacter fc, int c) {
  const int position = c & 0xFFFF;
  if (!fc->codeTable || position >= fc->nGlyphs) return 0;
  return fc->glyphs ? fc->glyphs[position] : fc->codeTable[position];
}

int SWFFontCharacter_findCode(SWFFontCharacter fc, int code) {
  const unsigned c = static_cast<unsigned>(code) & 0xFFFF;
  const int p = lowerBound(fc, c);
  return (fc->codeTable && p < fc->nGlyphs && fc->codeTable[p] == c) ? p : -1;
}

void SWFFontCharacter_addTextToList(SWFFontCharacter fc, SWFTextRecord text) {
  if (!text || !changeable(fc, __func__)) return;
  struct textList *node = tulo::newRecord<struct textList>();
  node->text = text;
  node->next = fc->textList;
  fc->textList = node;
}

void SWFFontCharacter_addCharToTable(SWFFontCharacter fc, int c) {
  if (!changeable(fc, __func__)) return;
  insertCode(fc, c);
}

void SWFFontCharacter_addChars(SWFFontCharacter fc, const char *string) {
  if (!string || !changeable(fc, __func__)) return;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(string); *p; ++p) insertCode(fc, *p);
}

void SWFFontCharacter_addUTF8Chars(SWFFontCharacter fc, const char *string) {
  if (!string || !changeable(fc, __func__)) return;
  unsigned short *codes = nullptr;
  const int n = UTF8ExpandString(string, &codes);
  for (int i = 0; i < n; ++i) insertCode(fc, codes[i]);
  free(codes);
}

void SWFFontCharacter_addWideChars(SWFFontCharacter fc, const unsigned short *string, int len) {
  if (!string || !changeable(fc, __func__)) return;
  for (int i = 0; i < len; ++i) insertCode(fc, string[i]);
}

void SWFFontCharacter_exportCharacterRange(SWFFontCharacter fc, int start, int end) {
  (void)fc;
  (void)start;
  (void)end;
}

int completeSWFFontCharacter(SWFBlock block) {
  SWFFontCharacter fc = asFontCharacter(block);
  // A record whose font changed since it registered no longer belongs here.
  for (struct textList *node = fc->textList; node; node = node->next) {
    if (SWFTextRecord_getFont(node->text) != fc->font) continue;
    unsigned short *codes = nullptr;
    const int n = SWFTextRecord_getString(node->text, &codes);
    for (int i = 0; i < n; ++i) insertCode(fc, codes[i]);
  }
  mapToGlyphs(fc);

  fc->out = newSWFOutput();
  writeGlyphPart(fc, fc->out);
  if (SWFOutput_getLength(fc->out) > kNarrowOffsetsMaxBody) {
    fc->flags |= SWF_FONT_WIDEOFFSETS;
    destroySWFOutput(fc->out);
    fc->out = newSWFOutput();
    writeGlyphPart(fc, fc->out);
  }
  if (fc->flags & SWF_FONT_HASLAYOUT) writeLayout(fc, fc->out);
  return SWFOutput_getLength(fc->out);
}

void writeSWFFontCharacterToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFFontCharacter fc = asFontCharacter(block);
  if (fc->out) SWFOutput_writeToMethod(fc->out, method, data);
}
