/* movie.h -- SWFMovie: the root object and the SWF file writer. */
#ifndef TULO_MOVIE_H
#define TULO_MOVIE_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFMovie_s {
  SWFBlockList blockList;
  SWFDisplayList displayList;
  float rate;
  SWFRect bounds;              /* twips, owned */
  unsigned short nFrames;
  unsigned short totalFrames;
  byte version;
  int nExports;
  SWFExports exports;
  int nImports;
  SWFImportBlock *imports;       /* owned, with the tags */
  int nFontPlaceholders;
  SWFFontCharacter *fontPlaceholders;  /* SWFMovie_importFont's; owned */
  int nFonts;
  SWFFontCharacter *fonts;
  byte r, g, b;
};

#ifdef __cplusplus
}
#endif
#endif
