/* fill.h -- SWFFill: the handle through which the host transforms a fill
 * style's matrix in user units. */
#ifndef TULO_FILL_H
#define TULO_FILL_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFFill_s {
  SWFFillStyle fillstyle;  /* not owned: the shape owns its styles */
  SWFPosition position;    /* owned, writes into the style's matrix */
  SWFBlock owner;          /* the shape whose header shows the matrix, when
                              the handle came from it; null otherwise */
};

#ifdef __cplusplus
}
#endif
#endif
