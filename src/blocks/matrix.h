/* matrix.h -- SWFMatrix and the MATRIX record. */
#ifndef TULO_MATRIX_H
#define TULO_MATRIX_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A point (x, y) maps to (x*scaleX + y*rotate1 + translateX,
 *                         x*rotate0 + y*scaleY + translateY). */
struct SWFMatrix_s {
  float scaleX;
  float rotate0;
  float rotate1;
  float scaleY;
  int translateX;  /* twips */
  int translateY;
};

#ifdef __cplusplus
}
#endif
#endif
