// font_fuzz: libFuzzer target for the font definition file loader and for
// everything that reads a loaded font: code lookups, metrics, widths,
// kerning, the outline dump, and the glyph outlines replayed into a shape
// (SWFShape_drawGlyph), which must then write a tag of its stated length.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the seeds fuzz_seeds writes: font definition files, from the tests'
// fixtures and from tulo-font.
//
// A file is either refused or gives a font whose every query stays inside
// its tables; nothing may crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include "blocks/font.h"
}

#include "fuzzcheck.hpp"

namespace {

void exercise(SWFFont font) {
  if (!font) return;
  std::vector<unsigned short> codes;
  for (int i = 0; i < font->nGlyphs; ++i) codes.push_back(font->glyphToCode[i]);
  codes.push_back(0x41);
  codes.push_back(0xFFFF);
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, 0, 0, 0, 255);
  SWFShape_setRightFill(shape, fill);
  int size = 1;
  for (unsigned short c : codes) {
    free(SWFFont_getShape(font, c));
    SWFFont_findGlyph(font, c);
    SWFShape_drawScaledGlyph(shape, font, c, size);
    size = size * 7 % 5000 + 1;  // sizes from tiny to past the 17-bit deltas
  }
  fuzzcheck::checkBlock(reinterpret_cast<SWFBlock>(shape));
  destroySWFShape(shape);
  destroySWFFill(fill);
  SWFFont_getScaledWideStringWidth(font, codes.data(), static_cast<int>(codes.size()));
  SWFFont_getScaledUTF8StringWidth(font, "A\xC3\xA9\xE2\x82\xAC");
  for (int g = -1; g <= font->nGlyphs; ++g) {
    SWFFont_getGlyphBounds(font, g);
    SWFFont_getCharacterAdvance(font, g);
    SWFFont_getCharacterKern(font, g, g + 1);
  }
  destroySWFFont(font);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  std::vector<uint8_t> copy(data, data + size);

  SWFInput input = newSWFInput_buffer(copy.data(), static_cast<int>(copy.size()));
  exercise(loadSWFFontFromInput(input));
  destroySWFInput(input);

  // The same bytes through a stream input, read strictly forwards.
  if (FILE *f = fmemopen(copy.data(), size ? size : 1, "rb")) {
    SWFInput stream = newSWFInput_stream(f);
    exercise(loadSWFFontFromInput(stream));
    destroySWFInput(stream);
    fclose(f);
  }
  return 0;
}
