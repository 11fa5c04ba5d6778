/* browserfont.h -- SWFBrowserFont: a device font, named for the player to
 * find on its system, written as a DefineFont2 tag without glyphs. */
#ifndef TULO_BROWSERFONT_H
#define TULO_BROWSERFONT_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFBrowserFont_s {
  struct SWFCharacter_s character;
  SWFOutput out;          /* the DefineFont2 body, owned */
  char *name;             /* owned, at most 255 bytes */
  SWFBrowserFont source;  /* a movie's copy: the host's font; null otherwise */
};

/* Whether the block is a browser font made by newSWFBrowserFont (whatever
 * its tag code), not a movie's copy of one. */
BOOL SWFBlock_isBrowserFont(SWFBlock block);
/* A movie's own copy of font: same id and name, its body built for the
 * version of the movie it is completed in.  The block list that defines it
 * owns it (destroySWFBlock). */
SWFBrowserFont SWFBrowserFont_newMovieCopy(SWFBrowserFont font);

#ifdef __cplusplus
}
#endif
#endif
