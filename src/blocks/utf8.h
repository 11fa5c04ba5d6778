/* utf8.h -- decoding of the UTF-8 text that every text entry point accepts,
 * into 16-bit character codes.  Declarations are in libtulo.h; this module
 * keeps no state of its own. */
#ifndef TULO_UTF8_H
#define TULO_UTF8_H
#include "libtulo.h"
#endif
