// font_util.cpp -- the named font list: fonts loaded from files and found
// again by the name they were loaded under.  The list owns its fonts.
#include "font_util.h"

#include <cstdio>
#include <cstring>

#include "tulo.h"

extern "C" {
struct Tulo_fontListStruct *Tulo_fontList = nullptr;
int Tulo_numFonts = 0;
}

SWFFont Tulo_loadFont(const char *path, const char *name) {
  if (!path) return nullptr;
  FILE *file = std::fopen(path, "rb");
  if (!file) return nullptr;
  SWFFont font = loadSWFFontFromFile(file);
  std::fclose(file);
  if (!font) return nullptr;
  Tulo_fontList = tulo::growArray(Tulo_fontList, static_cast<size_t>(Tulo_numFonts) + 1);
  Tulo_fontList[Tulo_numFonts].name = tulo::dupString(name);
  Tulo_fontList[Tulo_numFonts].font = font;
  ++Tulo_numFonts;
  return font;
}

SWFFont Tulo_getFont(const char *name) {
  if (!name) return nullptr;
  for (int i = 0; i < Tulo_numFonts; ++i) {
    const char *listed = Tulo_fontList[i].name;
    if (listed && std::strcmp(listed, name) == 0) return Tulo_fontList[i].font;
  }
  return nullptr;
}

void Tulo_cleanupFonts(void) {
  for (int i = 0; i < Tulo_numFonts; ++i) {
    free(Tulo_fontList[i].name);
    destroySWFFont(Tulo_fontList[i].font);
  }
  free(Tulo_fontList);
  Tulo_fontList = nullptr;
  Tulo_numFonts = 0;
}
