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
  unsigned short nFrames;      /* at most 65535: frames beyond are not added */
  unsigned short totalFrames;  /* 0..65535 */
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
  byte frameLimitReported;     /* the 65536th frame was reported */
};

#ifdef __cplusplus
}
#endif
#endif
