// fill.cpp -- fill handles: a fill style and a position that rewrites the
// style's matrix.  The handle owns the position only.
#include "fill.h"

#include "blocks/fillstyle.h"
#include "position.h"
#include "tulo.h"

namespace {

// A solid fill has no matrix, so the position has nothing to write into:
// every transform through its handle is ignored.  The matrix reaches the
// output when its shape is written; a transform after that is reported.
template <class Edit> void transform(SWFFill fill, const char *operation, Edit edit) {
  if (fill->owner && tulo::isFrozen(fill->owner, operation)) return;
  if (!fill->position || !SWFFillStyle_getMatrix(fill->fillstyle)) return;
  tulo::PositionChange change;
  if (tulo::planEdit(fill->position, operation, edit, &change))
    tulo::applyChange(fill->position, change);
}

}  // namespace

SWFFill newSWFFill(SWFFillStyle fillstyle) {
  SWFFill fill = tulo::newRecord<SWFFill_s>();
  fill->fillstyle = fillstyle;
  fill->position = newSWFPosition(SWFFillStyle_getMatrix(fillstyle));
  fill->owner = nullptr;
  return fill;
}

SWFFillStyle SWFFill_getFillStyle(SWFFill fill) { return fill->fillstyle; }

void destroySWFFill(SWFFill fill) {
  if (!fill) return;
  if (fill->position) destroySWFPosition(fill->position);
  free(fill);
}

void SWFFill_skewX(SWFFill fill, float x) { transform(fill, __func__, tulo::skewXBy(x)); }
void SWFFill_skewXTo(SWFFill fill, float x) { transform(fill, __func__, tulo::skewXTo(x)); }
void SWFFill_skewY(SWFFill fill, float y) { transform(fill, __func__, tulo::skewYBy(y)); }
void SWFFill_skewYTo(SWFFill fill, float y) { transform(fill, __func__, tulo::skewYTo(y)); }
void SWFFill_scaleX(SWFFill fill, float x) { transform(fill, __func__, tulo::scaleXBy(x)); }
void SWFFill_scaleXTo(SWFFill fill, float x) { transform(fill, __func__, tulo::scaleXTo(x)); }
void SWFFill_scaleY(SWFFill fill, float y) { transform(fill, __func__, tulo::scaleYBy(y)); }
void SWFFill_scaleYTo(SWFFill fill, float y) { transform(fill, __func__, tulo::scaleYTo(y)); }
void SWFFill_scaleXY(SWFFill fill, float x, float y) { transform(fill, __func__, tulo::scaleBy(x, y)); }
void SWFFill_scaleXYTo(SWFFill fill, float x, float y) {
  transform(fill, __func__, tulo::scaleTo(x, y));
}
void SWFFill_rotate(SWFFill fill, float degrees) { transform(fill, __func__, tulo::rotateBy(degrees)); }
void SWFFill_rotateTo(SWFFill fill, float degrees) {
  transform(fill, __func__, tulo::rotateTo(degrees));
}
void SWFFill_move(SWFFill fill, float x, float y) { transform(fill, __func__, tulo::moveBy(x, y)); }
void SWFFill_moveTo(SWFFill fill, float x, float y) { transform(fill, __func__, tulo::moveTo(x, y)); }
void SWFFill_setMatrix(SWFFill fill, float a, float b, float c, float d, float x, float y) {
  if (fill->owner && tulo::isFrozen(fill->owner, __func__)) return;
  if (!fill->position || !SWFFillStyle_getMatrix(fill->fillstyle)) return;
  tulo::PositionChange change;
  if (tulo::planMatrix(fill->position, __func__, a, b, c, d, x, y, &change))
    tulo::applyChange(fill->position, change);
}
