// position.cpp -- SWFPosition: translation, scale, skew and rotation in user
// units, kept apart and rebuilt into the matrix they drive after every
// change.  Display items and fills (bitmap and gradient matrices) use it.
//
// The matrix is S * R * Kx * Ky in the row-vector convention of SWFMatrix,
// then the translation: scale first, then rotation, then the two shears.
#include "position.h"

#include <cmath>

#include "blocks/matrix.h"
#include "tulo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void rebuildMatrix(SWFPosition p) {
  const float c = static_cast<float>(std::cos(p->rot * kPi / 180.0));
  const float s = static_cast<float>(std::sin(p->rot * kPi / 180.0));
  const float xS = p->xSkew, yS = p->ySkew;
  SWFMatrix m = p->matrix;
  m->scaleX = p->xScale * (c - s * xS);
  m->rotate0 = p->xScale * (c * yS - s * (1 + xS * yS));
  m->rotate1 = p->yScale * (s + c * xS);
  m->scaleY = p->yScale * (s * yS + c * (1 + xS * yS));
  m->translateX = tulo::toTwips(p->x);
  m->translateY = tulo::toTwips(p->y);
}

}  // namespace

extern "C" {

SWFPosition newSWFPosition(SWFMatrix matrix) {
  SWFPosition p = tulo::newRecord<SWFPosition_s>();
  p->x = 0;
  p->y = 0;
  p->xScale = 1;
  p->yScale = 1;
  p->xSkew = 0;
  p->ySkew = 0;
  p->rot = 0;
  p->matrix = matrix;  // left as it is until the first change
  return p;
}

void destroySWFPosition(SWFPosition position) { free(position); }

void SWFPosition_move(SWFPosition position, float x, float y) {
  position->x += x;
  position->y += y;
  rebuildMatrix(position);
}

void SWFPosition_moveTo(SWFPosition position, float x, float y) {
  position->x = x;
  position->y = y;
  rebuildMatrix(position);
}

void SWFPosition_rotate(SWFPosition position, float degrees) {
  position->rot += degrees;
  rebuildMatrix(position);
}

void SWFPosition_rotateTo(SWFPosition position, float degrees) {
  position->rot = degrees;
  rebuildMatrix(position);
}

void SWFPosition_scaleXY(SWFPosition position, float xScale, float yScale) {
  position->xScale *= xScale;
  position->yScale *= yScale;
  rebuildMatrix(position);
}

void SWFPosition_scaleXYTo(SWFPosition position, float xScale, float yScale) {
  position->xScale = xScale;
  position->yScale = yScale;
  rebuildMatrix(position);
}

void SWFPosition_scaleX(SWFPosition position, float xScale) {
  position->xScale *= xScale;
  rebuildMatrix(position);
}

void SWFPosition_scaleXTo(SWFPosition position, float xScale) {
  position->xScale = xScale;
  rebuildMatrix(position);
}

void SWFPosition_scaleY(SWFPosition position, float yScale) {
  position->yScale *= yScale;
  rebuildMatrix(position);
}

void SWFPosition_scaleYTo(SWFPosition position, float yScale) {
  position->yScale = yScale;
  rebuildMatrix(position);
}

void SWFPosition_skewX(SWFPosition position, float x) {
  position->xSkew += x;
  rebuildMatrix(position);
}

void SWFPosition_skewXTo(SWFPosition position, float x) {
  position->xSkew = x;
  rebuildMatrix(position);
}

void SWFPosition_skewY(SWFPosition position, float y) {
  position->ySkew += y;
  rebuildMatrix(position);
}

void SWFPosition_skewYTo(SWFPosition position, float y) {
  position->ySkew = y;
  rebuildMatrix(position);
}

// Sets the matrix directly; the next other change rebuilds it from the
// position's own fields and discards these values.
void SWFPosition_setMatrix(SWFPosition position, float a, float b, float c, float d, float x, float y) {
  SWFMatrix_set(position->matrix, a, b, c, d, tulo::toTwips(x), tulo::toTwips(y));
}

float SWFPosition_getX(SWFPosition position) { return position->x; }

float SWFPosition_getY(SWFPosition position) { return position->y; }

void SWFPosition_getXY(SWFPosition position, float *x, float *y) {
  if (x) *x = position->x;
  if (y) *y = position->y;
}

float SWFPosition_getXScale(SWFPosition position) { return position->xScale; }

float SWFPosition_getYScale(SWFPosition position) { return position->yScale; }

void SWFPosition_getXYScale(SWFPosition position, float *xScale, float *yScale) {
  if (xScale) *xScale = position->xScale;
  if (yScale) *yScale = position->yScale;
}

float SWFPosition_getXSkew(SWFPosition position) { return position->xSkew; }

float SWFPosition_getYSkew(SWFPosition position) { return position->ySkew; }

void SWFPosition_getXYSkew(SWFPosition position, float *xSkew, float *ySkew) {
  if (xSkew) *xSkew = position->xSkew;
  if (ySkew) *ySkew = position->ySkew;
}

float SWFPosition_getRotation(SWFPosition position) { return position->rot; }

}  // extern "C"
