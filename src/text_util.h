/* text_util.h -- font metrics and string widths in user units: the twip
 * values of the font queries divided by Tulo_scale.  Declarations are in
 * libtulo.h; this module keeps no state of its own. */
#ifndef TULO_TEXT_UTIL_H
#define TULO_TEXT_UTIL_H
#include "libtulo.h"
#endif
