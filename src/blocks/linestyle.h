/* linestyle.h -- SWFLineStyle: one entry of a shape's line style table. */
#ifndef TULO_LINESTYLE_H
#define TULO_LINESTYLE_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFLineStyle_s {
  unsigned short width;  /* twips */
  byte r, g, b, a;
};

void destroySWFLineStyle(SWFLineStyle line);

#ifdef __cplusplus
}
#endif
#endif
