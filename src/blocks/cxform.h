/* cxform.h -- SWFCXform and the CXFORM / CXFORMWITHALPHA records. */
#ifndef TULO_CXFORM_H
#define TULO_CXFORM_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFCXform_s {
  int rMult, gMult, bMult, aMult;  /* 8.8 fixed point: 256 is 1.0 */
  int rAdd, gAdd, bAdd, aAdd;
};

#ifdef __cplusplus
}
#endif
#endif
