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

namespace tulo {
// Whether SWFOutput_writeMatrix can write the matrix as it is: every term
// finite and within the 31-bit fields, else it reports and writes the
// identity.
bool matrixFits(const SWFMatrix_s &matrix);
}  // namespace tulo
#endif
#endif
