// dump_text.cpp -- decoders of the font and static text tags.  A text is
// checked against the fonts defined before it in the file: every font id it
// names must be defined, and every glyph index must be below that font's
// glyph count.
//
//   DefineFont          id N / glyphs N
//   DefineFont2         id N / flags 0xNN (layout,shiftjis,smalltext,ansi,
//                       wideoffsets,widecodes,italic,bold) / language N /
//                       name "x" / glyphs N / offsets 16-bit|32-bit codetable N
//                       (the last offset: where the codes start), then one line
//                       per glyph:
//                         glyph I code C offset O size S [advance A bounds (...)]
//                       with layout: ascent A descent D leading L; then
//                       kerning N and one "kern C1 C2 ADJUSTMENT" line per pair.
//                       Each outline is read as a SHAPE (one fill style) that
//                       must end with its end record inside its own bytes.
//   DefineText, DefineText2
//                       id N / bounds (...) / matrix [...] / bits glyph G advance A,
//                       then per text record
//                         record [font F] [color #rrggbb[aa]] [x X] [y Y]
//                                [height H] glyphs N
//                           entries P:ADV P:ADV ...   (glyph index : advance)
//                       and "end" for the record list's 0 byte.
#include <ostream>
#include <string>
#include <vector>

#include "dump.hpp"

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineFont = 10;
constexpr int kDefineText = 11;
constexpr int kDefineText2 = 33;
constexpr int kDefineFont2 = 48;

// DefineFont2 flag byte.
constexpr unsigned kHasLayout = 0x80;
constexpr unsigned kWideOffsets = 0x08;
constexpr unsigned kWideCodes = 0x04;
struct FlagName { unsigned bit; const char *name; };
constexpr FlagName kFontFlags[] = {
  /* bit   name          */
  { 0x80, "layout"      },
  { 0x40, "shiftjis"    },
  { 0x20, "smalltext"   },
  { 0x10, "ansi"        },
  { 0x08, "wideoffsets" },
  { 0x04, "widecodes"   },
  { 0x02, "italic"      },
  { 0x01, "bold"        },
};

// TEXTRECORD flag byte.
constexpr unsigned kRecordType = 0x80;
constexpr unsigned kRecordReserved = 0x70;
constexpr unsigned kHasFont = 0x08;
constexpr unsigned kHasColor = 0x04;
constexpr unsigned kHasYOffset = 0x02;
constexpr unsigned kHasXOffset = 0x01;
constexpr unsigned kMaxFieldBits = 32;   // glyph and advance fields are read as 32-bit values

std::string flagList(unsigned flags) {
  std::string names;
  for (const FlagName &f : kFontFlags) {
    if (!(flags & f.bit)) continue;
    if (!names.empty()) names += ',';
    names += f.name;
  }
  return dump::hexByte(flags) + " (" + names + ")";
}

// DefineFont: the first offset is the size of the offset table, two bytes a
// glyph; the outlines are not listed.
void decodeDefineFont(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  unsigned glyphs = 0;
  if (!body.atEnd()) glyphs = body.u16() / 2;
  body.bytes(body.remaining());
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n' << ctx.indent() << "glyphs " << glyphs << '\n';
  ctx.fonts[id] = glyphs;
}

struct GlyphInfo {
  uint32_t offset = 0, size = 0;
  unsigned code = 0;
  int advance = 0;
  std::string bounds;
};

void decodeDefineFont2(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  const unsigned flags = body.u8();
  const unsigned language = body.u8();
  const unsigned nameLength = body.u8();
  const uint8_t *name = body.bytes(nameLength);
  const unsigned n = body.u16();
  if (!body.ok()) return;
  const std::string in = ctx.indent();
  ctx.out << in << "id " << id << '\n'
          << in << "flags " << flagList(flags) << '\n'
          << in << "language " << language << '\n'
          << in << "name " << dump::quoted(std::string(reinterpret_cast<const char *>(name), nameLength)) << '\n'
          << in << "glyphs " << n << '\n';

  // Offsets count from the table's first byte.
  const bool wideOffsets = flags & kWideOffsets;
  const uint32_t entrySize = wideOffsets ? 4 : 2;
  const size_t tableOffset = body.fileOffset();
  std::vector<uint32_t> offsets(n + 1);
  for (uint32_t &o : offsets) o = wideOffsets ? body.u32() : body.u16();
  if (!body.ok()) return;
  const uint32_t tableSize = (n + 1) * entrySize;
  if (offsets[0] != tableSize) {
    body.failAt(tableOffset, "the first offset is " + std::to_string(offsets[0]) +
                                 ", not the offset table's size " + std::to_string(tableSize));
    return;
  }
  ctx.out << in << "offsets " << (wideOffsets ? "32-bit" : "16-bit") << " codetable " << offsets[n] << '\n';

  std::vector<GlyphInfo> glyphs(n);
  std::ostream discard(nullptr);
  for (unsigned i = 0; i < n; ++i) {
    if (offsets[i + 1] <= offsets[i]) {
      body.failAt(tableOffset + (i + 1) * entrySize,
                  "glyph " + std::to_string(i) + " has no outline bytes (offset " +
                      std::to_string(offsets[i + 1]) + " after " + std::to_string(offsets[i]) + ")");
      return;
    }
    glyphs[i].offset = offsets[i];
    glyphs[i].size = offsets[i + 1] - offsets[i];
    Reader outline = body.sub(glyphs[i].size);
    if (!body.ok()) return;
    Context quiet{discard, ctx.version};
    dump::readGlyphShape(outline, quiet);
    if (!outline.ok()) {
      // The only failure of a glyph's records is running out of its bytes.
      body.failAt(outline.errorOffset(), "glyph " + std::to_string(i) + ": the outline runs past its " +
                                             dump::byteCount(glyphs[i].size));
      return;
    }
    if (!outline.atEnd())
      dump::warn(outline.fileOffset(), "glyph " + std::to_string(i) + ": " +
                                           dump::byteCount(outline.remaining()) + " after its end record");
  }
  for (GlyphInfo &g : glyphs) g.code = (flags & kWideCodes) ? body.u16() : body.u8();
  if (!body.ok()) return;

  const bool layout = flags & kHasLayout;
  int ascent = 0, descent = 0, leading = 0;
  if (layout) {
    ascent = body.s16();
    descent = body.s16();
    leading = body.s16();
    for (GlyphInfo &g : glyphs) g.advance = body.s16();
    for (GlyphInfo &g : glyphs) g.bounds = dump::readRect(body);
    if (!body.ok()) return;
  }
  for (unsigned i = 0; i < n; ++i) {
    const GlyphInfo &g = glyphs[i];
    ctx.out << in << "glyph " << i << " code " << g.code << " offset " << g.offset << " size " << g.size;
    if (layout) ctx.out << " advance " << g.advance << " bounds " << g.bounds;
    ctx.out << '\n';
  }
  ctx.fonts[id] = n;
  if (!layout) return;
  ctx.out << in << "ascent " << ascent << " descent " << descent << " leading " << leading << '\n';
  const unsigned pairs = body.u16();
  if (!body.ok()) return;
  ctx.out << in << "kerning " << pairs << '\n';
  for (unsigned k = 0; k < pairs; ++k) {
    const unsigned left = (flags & kWideCodes) ? body.u16() : body.u8();
    const unsigned right = (flags & kWideCodes) ? body.u16() : body.u8();
    const int adjustment = body.s16();
    if (!body.ok()) return;
    ctx.out << in << "kern " << left << ' ' << right << ' ' << adjustment << '\n';
  }
}

void decodeDefineText(Reader &body, Context &ctx, int code) {
  const unsigned id = body.u16();
  const std::string bounds = dump::readRect(body);
  const std::string matrix = dump::readMatrix(body);
  const size_t bitsOffset = body.fileOffset();
  const unsigned glyphBits = body.u8();
  const unsigned advanceBits = body.u8();
  if (!body.ok()) return;
  const std::string in = ctx.indent();
  ctx.out << in << "id " << id << '\n'
          << in << "bounds " << bounds << '\n'
          << in << "matrix " << matrix << '\n'
          << in << "bits glyph " << glyphBits << " advance " << advanceBits << '\n';
  if (glyphBits > kMaxFieldBits || advanceBits > kMaxFieldBits) {
    body.failAt(bitsOffset, "glyph or advance fields wider than 32 bits");
    return;
  }

  bool haveFont = false;
  unsigned font = 0, fontGlyphs = 0;
  for (;;) {
    const size_t recordOffset = body.fileOffset();
    const unsigned flags = body.u8();
    if (!body.ok()) return;
    if (flags == 0) break;
    if (!(flags & kRecordType) || (flags & kRecordReserved)) {
      body.failAt(recordOffset, "text record flags " + dump::hexByte(flags) +
                                    " (the record type bit clear or reserved bits set)");
      return;
    }
    std::string line = "record";
    if (flags & kHasFont) {
      font = body.u16();
      line += " font " + std::to_string(font);
    }
    if (flags & kHasColor)
      line += " color " + (code == kDefineText2 ? dump::readRGBA(body) : dump::readRGB(body));
    if (flags & kHasXOffset) line += " x " + std::to_string(body.s16());
    if (flags & kHasYOffset) line += " y " + std::to_string(body.s16());
    if (flags & kHasFont) line += " height " + std::to_string(body.u16());
    const unsigned count = body.u8();
    if (!body.ok()) return;
    ctx.out << in << line << " glyphs " << count << '\n';
    if (flags & kHasFont) {
      auto known = ctx.fonts.find(font);
      if (known == ctx.fonts.end()) {
        body.failAt(recordOffset, "text record names font " + std::to_string(font) +
                                      ", which is not defined before the text");
        return;
      }
      haveFont = true;
      fontGlyphs = known->second;
    }
    if (count > 0 && !haveFont) {
      body.failAt(recordOffset, "text record has glyphs but no font has been named");
      return;
    }
    std::string entries;
    for (unsigned k = 0; k < count; ++k) {
      const size_t entryOffset = body.fileOffset();
      const uint32_t glyph = body.ubits(int(glyphBits));
      const int32_t advance = body.sbits(int(advanceBits));
      if (!body.ok()) return;
      if (glyph >= fontGlyphs) {
        body.failAt(entryOffset, "glyph index " + std::to_string(glyph) + " is not below the glyph count " +
                                     std::to_string(fontGlyphs) + " of font " + std::to_string(font));
        return;
      }
      entries += " " + std::to_string(glyph) + ":" + std::to_string(advance);
    }
    if (count > 0) ctx.out << in << "  entries" << entries << '\n';
  }
  ctx.out << in << "end\n";
}

TULO_DUMP_DECODER(kDefineFont, decodeDefineFont);
TULO_DUMP_DECODER(kDefineFont2, decodeDefineFont2);
TULO_DUMP_DECODER(kDefineText, decodeDefineText);
TULO_DUMP_DECODER(kDefineText2, decodeDefineText);

}  // namespace
