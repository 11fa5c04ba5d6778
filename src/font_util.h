/* font_util.h -- the process-wide list of fonts loaded by name
 * (Tulo_loadFont, Tulo_getFont, Tulo_cleanupFonts).  Declarations and the
 * list itself (Tulo_fontList, Tulo_numFonts) are in libtulo.h. */
#ifndef TULO_FONT_UTIL_H
#define TULO_FONT_UTIL_H
#include "libtulo.h"
#endif
