// font_fuzz: libFuzzer target for the font definition file loader and for
// everything that reads a loaded font: code lookups, metrics, widths,
// kerning and the outline dump.
//
// Build with clang, the library sources instrumented as well, e.g.
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined -Isrc \
//     tests/fuzz/font_fuzz.cpp src/*.cpp src/blocks/*.cpp ... -lpng -lgif -lz
// and run it on a directory of font definition files (tulo-font makes them).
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

namespace {

void quiet(const char *, ...) {}

void exercise(SWFFont font) {
  if (!font) return;
  std::vector<unsigned short> codes;
  for (int i = 0; i < font->nGlyphs; ++i) codes.push_back(font->glyphToCode[i]);
  codes.push_back(0x41);
  codes.push_back(0xFFFF);
  for (unsigned short c : codes) {
    free(SWFFont_getShape(font, c));
    SWFFont_findGlyph(font, c);
  }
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
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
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
