/* position.h -- SWFPosition: translation, scale, skew and rotation in user
 * units, rebuilt into an SWFMatrix after every change. */
#ifndef TULO_POSITION_H
#define TULO_POSITION_H
#include "blocks/matrix.h"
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

namespace tulo {

// A change of a position worked out before anything is changed, so that
// a refused change leaves no trace (display items create their placement
// only for an accepted one): the values after the change and the matrix
// they give.
struct PositionChange {
  SWFPosition_s values;
  SWFMatrix_s matrix;
};

// Works out the change that edit (a function of SWFPosition_s&) makes to a
// copy of the position's values.  The change is refused, reported through
// SWF_error naming operation, when a value it leaves is not finite, the
// rotation lies beyond kMaxDegrees, or the matrix does not fit the MATRIX
// record (terms of magnitude 16384 or more, translations of 2^30 twips or
// more); false then.
template <class Edit>
bool planEdit(SWFPosition position, const char *operation, Edit edit, PositionChange *change);
// The change of SWFPosition_setMatrix: the position's values stay, the
// matrix takes the terms and the translation in user units.  Refused like
// planEdit.
bool planMatrix(SWFPosition position, const char *operation, float a, float b, float c, float d,
                float x, float y, PositionChange *change);
// Stores a worked-out change into the position and its matrix.
void applyChange(SWFPosition position, const PositionChange &change);

// The edits of the position operations, shared by display items and fills.
inline auto moveBy(float x, float y) { return [=](SWFPosition_s &p) { p.x += x; p.y += y; }; }
inline auto moveTo(float x, float y) { return [=](SWFPosition_s &p) { p.x = x; p.y = y; }; }
inline auto rotateBy(float d) { return [=](SWFPosition_s &p) { p.rot += d; }; }
inline auto rotateTo(float d) { return [=](SWFPosition_s &p) { p.rot = d; }; }
inline auto scaleBy(float x, float y) {
  return [=](SWFPosition_s &p) { p.xScale *= x; p.yScale *= y; };
}
inline auto scaleTo(float x, float y) {
  return [=](SWFPosition_s &p) { p.xScale = x; p.yScale = y; };
}
inline auto scaleXBy(float x) { return [=](SWFPosition_s &p) { p.xScale *= x; }; }
inline auto scaleXTo(float x) { return [=](SWFPosition_s &p) { p.xScale = x; }; }
inline auto scaleYBy(float y) { return [=](SWFPosition_s &p) { p.yScale *= y; }; }
inline auto scaleYTo(float y) { return [=](SWFPosition_s &p) { p.yScale = y; }; }
inline auto skewXBy(float x) { return [=](SWFPosition_s &p) { p.xSkew += x; }; }
inline auto skewXTo(float x) { return [=](SWFPosition_s &p) { p.xSkew = x; }; }
inline auto skewYBy(float y) { return [=](SWFPosition_s &p) { p.ySkew += y; }; }
inline auto skewYTo(float y) { return [=](SWFPosition_s &p) { p.ySkew = y; }; }

// Part of planEdit: rebuilds change->matrix from change->values and checks
// the result.
bool completePlan(const char *operation, PositionChange *change);

template <class Edit>
bool planEdit(SWFPosition position, const char *operation, Edit edit, PositionChange *change) {
  change->values = *position;
  edit(change->values);
  return completePlan(operation, change);
}

}  // namespace tulo
#endif
#endif
