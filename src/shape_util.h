/* shape_util.h -- the user-unit drawing interface of shapes: moves, lines,
 * curves, fills, arcs and circles.  Declarations are in libtulo.h; this
 * module keeps no state of its own. */
#ifndef TULO_SHAPE_UTIL_H
#define TULO_SHAPE_UTIL_H
#include "libtulo.h"
#endif
