/* rect.h -- SWFRect: four twip coordinates and the RECT record. */
#ifndef TULO_RECT_H
#define TULO_RECT_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFRect_s {
  int minX;
  int maxX;
  int minY;
  int maxY;
};

#ifdef __cplusplus
}
#endif
#endif
