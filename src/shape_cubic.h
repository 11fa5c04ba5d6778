/* shape_cubic.h -- cubic Bezier curves drawn into shapes as quadratic
 * curves.  Working records in twips, single precision. */
#ifndef TULO_SHAPE_CUBIC_H
#define TULO_SHAPE_CUBIC_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct point {
  float x;
  float y;
};

/* Start, first control, second control, end. */
struct cubic {
  struct point a, b, c, d;
};

/* Start, control, end. */
struct quadratic {
  struct point a, b, c;
};

/* The curve's point at parameter 1/2. */
void halfpointCubic(struct cubic *c, float *x, float *y);
void halfpointQuadratic(struct quadratic *q, float *x, float *y);
/* |ax - bx| + |ay - by|: the distance the tolerance is measured in. */
float errorPoints(float ax, float ay, float bx, float by);
/* The piece of old from its start to parameter 1 - t (Left) or from 1 - t to
 * its end (Right), into New, which may be old itself.  0 < t < 1. */
void subdivideCubicLeft(struct cubic *New, struct cubic *old, float t);
void subdivideCubicRight(struct cubic *New, struct cubic *old, float t);
/* Both halves, left first; returns the number of pieces drawn. */
int subdivideCubic(SWFShape shape, struct cubic *c);
/* One piece as a quadratic curve, or halved further; returns the count. */
int SWFShape_approxCubic(SWFShape shape, struct cubic *c);

#ifdef __cplusplus
}
#endif
#endif
