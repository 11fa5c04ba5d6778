/*
 * Builds a font definition file as bytes and passes such bytes to the library's font loader. The
 * file is laid down in one pass: flags, name, outline offsets, outlines, codes, then the layout
 * data. wideCodes sets both a flag bit and the width of the codes and kerning indices, so those
 * must change together.
 */
#include "fontfixtures.hpp"

namespace tulotest {

namespace {

constexpr uint8_t kFileHasLayout = 0x80;
constexpr uint8_t kFileWideCodes = 0x04;

// Low byte first. A negative metric cast to unsigned keeps its low 16 bits, so -20 becomes EC FF.
void put16(Bytes &b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

}  // namespace

Bytes fontFile(const FontSpec &spec) {
  const size_t n = spec.glyphs.size();
  uint8_t flags = 0;
  if (spec.layout) flags |= kFileHasLayout;
  if (spec.wideCodes) flags |= kFileWideCodes;
  Bytes f(4, 0);  // not interpreted
  f.push_back(flags);
  f.push_back(0);  // not interpreted
  f.push_back(uint8_t(spec.name.size()));
  for (char c : spec.name) f.push_back(uint8_t(c));
  put16(f, unsigned(n));
  std::vector<Bytes> outlines;
  for (const GlyphSpec &g : spec.glyphs) outlines.push_back(fromHex(g.outline));
  // Offsets count from the start of their own table of n + 1 entries. Three two-byte outlines give
  // 8, 10, 12 and 14, the last marking where the outlines end.
  size_t offset = (n + 1) * 2;
  for (size_t i = 0; i <= n; ++i) {
    put16(f, unsigned(offset));
    if (i < n) offset += outlines[i].size();
  }
  for (const Bytes &o : outlines) append(f, o);
  for (const GlyphSpec &g : spec.glyphs) {
    if (spec.wideCodes) put16(f, g.code);
    else f.push_back(uint8_t(g.code));
  }
  if (!spec.layout) return f;
  put16(f, unsigned(spec.ascent));
  put16(f, unsigned(spec.descent));
  put16(f, unsigned(spec.leading));
  for (const GlyphSpec &g : spec.glyphs) put16(f, unsigned(g.advance));
  for (const GlyphSpec &g : spec.glyphs) append(f, fromHex(g.bounds));
  put16(f, unsigned(spec.kerning.size()));
  for (const KernSpec &k : spec.kerning) {
    if (spec.wideCodes) {
      put16(f, k.left);
      put16(f, k.right);
    } else {
      f.push_back(uint8_t(k.left));
      f.push_back(uint8_t(k.right));
    }
    put16(f, unsigned(k.adjustment));
  }
  return f;
}

SWFFont loadFontBytes(const Bytes &file) {
  SWFInput in = newSWFInput_buffer(const_cast<uint8_t *>(file.data()), int(file.size()));
  SWFFont font = loadSWFFontFromInput(in);
  destroySWFInput(in);
  return font;
}

}  // namespace tulotest
