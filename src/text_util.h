/* text_util.h -- font metrics, string widths and the static text setters in
 * user units: twip values divided by Tulo_scale, user units multiplied by it.  Declarations are in
 * libtulo.h; this module keeps no state of its own. */
#ifndef TULO_TEXT_UTIL_H
#define TULO_TEXT_UTIL_H
#include "libtulo.h"
#endif
