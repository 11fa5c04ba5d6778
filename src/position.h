/* position.h -- SWFPosition: translation, scale, skew and rotation in user
 * units, rebuilt into an SWFMatrix after every change. */
#ifndef TULO_POSITION_H
#define TULO_POSITION_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFPosition_s {
  float x, y;
  float xScale, yScale;
  float xSkew, ySkew;
  float rot;         /* degrees */
  SWFMatrix matrix;  /* written into; not owned */
};

#ifdef __cplusplus
}
#endif
#endif
