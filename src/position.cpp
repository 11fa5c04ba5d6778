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

// Kept in double so that degrees turn into radians at full precision; the sine and cosine are
// narrowed to float only afterwards.
constexpr double kPi = 3.14159265358979323846;

// Multiplies the four factors out by hand, so a change of factor order means deriving all four
// products again. With xScale 2, yScale 3, no skew and rot 90, c is about 0 and s is 1: scaleX and
// scaleY come out near 0, rotate0 is -2 and rotate1 is 3. Translation is added last, so neither
// scale nor rotation affects it. All six matrix fields are overwritten, and nothing of the
// previous matrix survives.
void rebuildMatrix(const SWFPosition_s &p, SWFMatrix_s *m) {
  const float c = static_cast<float>(std::cos(p.rot * kPi / 180.0));
  const float s = static_cast<float>(std::sin(p.rot * kPi / 180.0));
  const float xS = p.xSkew, yS = p.ySkew;
  m->scaleX = p.xScale * (c - s * xS);
  m->rotate0 = p.xScale * (c * yS - s * (1 + xS * yS));
  m->rotate1 = p.yScale * (s + c * xS);
  m->scaleY = p.yScale * (s * yS + c * (1 + xS * yS));
  m->translateX = tulo::toTwips(p.x);
  m->translateY = tulo::toTwips(p.y);
}

// Judges the finished matrix, because inputs that are modest alone can multiply into large
// entries: at rot 0, xScale 200 with ySkew 200 gives a rotate0 of 40000.
bool matrixAccepted(const char *operation, const SWFMatrix_s &m) {
  if (tulo::matrixFits(m)) return true;
  SWF_error("%s: the transform does not fit the matrix record; the call is ignored", operation);
  return false;
}

// Common path of the setters that edit fields: the edit is planned in a local record, and the
// position and its matrix are touched only if the plan succeeds. A refused call therefore leaves
// both as they were.
template <class Edit> void change(SWFPosition position, const char *operation, Edit edit) {
  tulo::PositionChange c;
  if (tulo::planEdit(position, operation, edit, &c)) tulo::applyChange(position, c);
}

}  // namespace

namespace tulo {

// Expects change->values to hold the edited fields already, and derives change->matrix from them.
// On false the matrix may be unset or hold the refused result, so the plan must not be applied.
bool completePlan(const char *operation, PositionChange *change) {
  const SWFPosition_s &p = change->values;
  if (!allFinite(operation, {p.x, p.y, p.xScale, p.yScale, p.xSkew, p.ySkew, p.rot})) return false;
  // The converted pair is not used further: the call serves as a range check before rebuildMatrix
  // converts x and y itself.
  int translation[2];
  if (!anglesInRange(operation, {p.rot}) || !checkedTwips(operation, {p.x, p.y}, translation))
    return false;
  rebuildMatrix(p, &change->matrix);
  return matrixAccepted(operation, change->matrix);
}

// The position's own fields are copied unchanged into the plan, so scale, skew, rotation and x/y
// do not follow the matrix given here.
bool planMatrix(SWFPosition position, const char *operation, float a, float b, float c, float d,
                float x, float y, PositionChange *change) {
  int t[2];
  if (!allFinite(operation, {a, b, c, d}) || !checkedTwips(operation, {x, y}, t)) return false;
  change->values = *position;
  SWFMatrix_s &m = change->matrix;
  m.scaleX = a;
  m.rotate0 = b;
  m.rotate1 = c;
  m.scaleY = d;
  m.translateX = t[0];
  m.translateY = t[1];
  return matrixAccepted(operation, m);
}

// Cannot fail, so the checks belong in the planning step before it. The position's matrix pointer
// must not be null.
void applyChange(SWFPosition position, const PositionChange &change) {
  // The pointer is saved across the struct assignment, which would otherwise replace it with the
  // one in change.values. The new matrix is then written through it, so whoever shares that matrix
  // sees the change in place.
  SWFMatrix matrix = position->matrix;
  *position = change.values;
  position->matrix = matrix;
  *matrix = change.matrix;
}

}  // namespace tulo

extern "C" {

// Keeps the pointer without copying the matrix, which must outlive every later change. The fields
// start at identity whatever the matrix holds, so the first field edit replaces its earlier
// contents.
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

// Releases the record only; the matrix is not freed with it. Null is harmless.
void destroySWFPosition(SWFPosition position) { free(position); }

void SWFPosition_move(SWFPosition p, float x, float y) { change(p, __func__, tulo::moveBy(x, y)); }

void SWFPosition_moveTo(SWFPosition p, float x, float y) { change(p, __func__, tulo::moveTo(x, y)); }

void SWFPosition_rotate(SWFPosition p, float degrees) { change(p, __func__, tulo::rotateBy(degrees)); }

void SWFPosition_rotateTo(SWFPosition p, float degrees) { change(p, __func__, tulo::rotateTo(degrees)); }

void SWFPosition_scaleXY(SWFPosition p, float xScale, float yScale) {
  change(p, __func__, tulo::scaleBy(xScale, yScale));
}

void SWFPosition_scaleXYTo(SWFPosition p, float xScale, float yScale) {
  change(p, __func__, tulo::scaleTo(xScale, yScale));
}

void SWFPosition_scaleX(SWFPosition p, float xScale) { change(p, __func__, tulo::scaleXBy(xScale)); }

void SWFPosition_scaleXTo(SWFPosition p, float xScale) { change(p, __func__, tulo::scaleXTo(xScale)); }

void SWFPosition_scaleY(SWFPosition p, float yScale) { change(p, __func__, tulo::scaleYBy(yScale)); }

void SWFPosition_scaleYTo(SWFPosition p, float yScale) { change(p, __func__, tulo::scaleYTo(yScale)); }

void SWFPosition_skewX(SWFPosition p, float x) { change(p, __func__, tulo::skewXBy(x)); }

void SWFPosition_skewXTo(SWFPosition p, float x) { change(p, __func__, tulo::skewXTo(x)); }

void SWFPosition_skewY(SWFPosition p, float y) { change(p, __func__, tulo::skewYBy(y)); }

void SWFPosition_skewYTo(SWFPosition p, float y) { change(p, __func__, tulo::skewYTo(y)); }

// Sets the matrix directly; the next other change rebuilds it from the
// position's own fields and discards these values.
void SWFPosition_setMatrix(SWFPosition p, float a, float b, float c, float d, float x, float y) {
  // This local hides the change template above, which is not needed here since the matrix is
  // planned without a field edit.
  tulo::PositionChange change;
  if (tulo::planMatrix(p, __func__, a, b, c, d, x, y, &change)) tulo::applyChange(p, change);
}

// Like the other getters, reads the stored field and not the matrix: after SWFPosition_setMatrix
// it still returns the value from before.
float SWFPosition_getX(SWFPosition position) { return position->x; }

float SWFPosition_getY(SWFPosition position) { return position->y; }

// Either pointer may be null when that value is not wanted.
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
