// fontfile.cpp -- writes a converted font as a font definition file.
//
//   4 bytes    not read by the library: written as 0
//   1          file flags (below)
//   1          not read by the library: written as 0
//   1 + L      name length and name
//   2          glyph count N
//   (N+1)·W    offsets from the table's start, W 2 or 4
//   ...        outlines, codes (1 or 2 bytes each), then with layout:
//              ascent, descent, leading, N advances, N RECTs (each from a
//              byte boundary), the pair count and the pairs
#include "fontfile.hpp"

#include <cstddef>

extern "C" {
#include "libtulo.h"
}

namespace tulofont {
namespace {

// File flag bits; the font's own flag byte orders them otherwise.
constexpr int kFileHasLayout = 0x80;
constexpr int kFileWideOffsets = 0x08;
constexpr int kFileWideCodes = 0x04;
constexpr int kFileBold = 0x02;
constexpr int kFileItalic = 0x01;

constexpr unsigned kLastNarrowCode = 0xFF;
constexpr size_t kLastNarrowOffset = 0xFFFF;

void appendByte(int b, void *data) { static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b)); }

struct OutputOwner {
  SWFOutput out = newSWFOutput();
  ~OutputOwner() { destroySWFOutput(out); }
};

bool needsWideCodes(const FontData &font) {
  for (const Glyph &g : font.glyphs)
    if (g.code > kLastNarrowCode) return true;
  return false;
}

}  // namespace

Bytes fontFileBytes(const FontData &font) {
  const size_t n = font.glyphs.size();
  size_t outlineBytes = 0;
  for (const Glyph &g : font.glyphs) outlineBytes += g.outline.size();
  const bool wideOffsets = (n + 1) * 2 + outlineBytes > kLastNarrowOffset;
  const bool wideCodes = needsWideCodes(font);

  int flags = 0;
  if (font.layout) flags |= kFileHasLayout;
  if (wideOffsets) flags |= kFileWideOffsets;
  if (wideCodes) flags |= kFileWideCodes;
  if (font.bold) flags |= kFileBold;
  if (font.italic) flags |= kFileItalic;

  OutputOwner o;
  SWFOutput out = o.out;
  SWFOutput_writeUInt32(out, 0);
  SWFOutput_writeUInt8(out, flags);
  SWFOutput_writeUInt8(out, 0);
  SWFOutput_writeUInt8(out, static_cast<int>(font.name.size()));
  for (char c : font.name) SWFOutput_writeUInt8(out, static_cast<unsigned char>(c));
  SWFOutput_writeUInt16(out, static_cast<int>(n));

  size_t offset = (n + 1) * (wideOffsets ? 4 : 2);
  for (size_t i = 0; i <= n; ++i) {
    if (wideOffsets) SWFOutput_writeUInt32(out, static_cast<long>(offset));
    else SWFOutput_writeUInt16(out, static_cast<int>(offset));
    if (i < n) offset += font.glyphs[i].outline.size();
  }
  for (const Glyph &g : font.glyphs) {
    Bytes outline = g.outline;  // the writer takes a mutable buffer
    SWFOutput_writeBuffer(out, reinterpret_cast<char *>(outline.data()), static_cast<int>(outline.size()));
  }
  for (const Glyph &g : font.glyphs) {
    if (wideCodes) SWFOutput_writeUInt16(out, static_cast<int>(g.code));
    else SWFOutput_writeUInt8(out, static_cast<int>(g.code));
  }

  if (font.layout) {
    SWFOutput_writeSInt16(out, font.ascent);
    SWFOutput_writeSInt16(out, font.descent);
    SWFOutput_writeSInt16(out, font.leading);
    for (const Glyph &g : font.glyphs) SWFOutput_writeSInt16(out, g.advance);
    for (const Glyph &g : font.glyphs) {
      SWFRect rect = newSWFRect(g.bounds.minX, g.bounds.maxX, g.bounds.minY, g.bounds.maxY);
      SWFOutput_writeRect(out, rect);
      SWFOutput_byteAlign(out);
      destroySWFRect(rect);
    }
    SWFOutput_writeUInt16(out, static_cast<int>(font.kerning.size()));
    for (const KernPair &k : font.kerning) {
      if (wideCodes) {
        SWFOutput_writeUInt16(out, static_cast<int>(k.left));
        SWFOutput_writeUInt16(out, static_cast<int>(k.right));
      } else {
        SWFOutput_writeUInt8(out, static_cast<int>(k.left));
        SWFOutput_writeUInt8(out, static_cast<int>(k.right));
      }
      SWFOutput_writeSInt16(out, k.adjustment);
    }
  }

  Bytes bytes;
  SWFOutput_writeToMethod(out, appendByte, &bytes);
  return bytes;
}

}  // namespace tulofont
