// fill.cpp -- fill handles: a fill style and a position that rewrites the
// style's matrix.  The handle owns the position only.
#include "fill.h"

#include "blocks/fillstyle.h"
#include "tulo.h"

namespace {

// A solid fill has no matrix, so the position has nothing to write into:
// every transform through its handle is ignored.
template <class Op> void transform(SWFFill fill, Op op) {
  if (fill->position && SWFFillStyle_getMatrix(fill->fillstyle)) op(fill->position);
}

}  // namespace

SWFFill newSWFFill(SWFFillStyle fillstyle) {
  SWFFill fill = tulo::newRecord<SWFFill_s>();
  fill->fillstyle = fillstyle;
  fill->position = newSWFPosition(SWFFillStyle_getMatrix(fillstyle));
  return fill;
}

SWFFillStyle SWFFill_getFillStyle(SWFFill fill) { return fill->fillstyle; }

void destroySWFFill(SWFFill fill) {
  if (!fill) return;
  if (fill->position) destroySWFPosition(fill->position);
  free(fill);
}

void SWFFill_skewX(SWFFill fill, float x) {
  transform(fill, [=](SWFPosition p) { SWFPosition_skewX(p, x); });
}
void SWFFill_skewXTo(SWFFill fill, float x) {
  transform(fill, [=](SWFPosition p) { SWFPosition_skewXTo(p, x); });
}
void SWFFill_skewY(SWFFill fill, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_skewY(p, y); });
}
void SWFFill_skewYTo(SWFFill fill, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_skewYTo(p, y); });
}
void SWFFill_scaleX(SWFFill fill, float x) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleX(p, x); });
}
void SWFFill_scaleXTo(SWFFill fill, float x) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleXTo(p, x); });
}
void SWFFill_scaleY(SWFFill fill, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleY(p, y); });
}
void SWFFill_scaleYTo(SWFFill fill, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleYTo(p, y); });
}
void SWFFill_scaleXY(SWFFill fill, float x, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleXY(p, x, y); });
}
void SWFFill_scaleXYTo(SWFFill fill, float x, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_scaleXYTo(p, x, y); });
}
void SWFFill_rotate(SWFFill fill, float degrees) {
  transform(fill, [=](SWFPosition p) { SWFPosition_rotate(p, degrees); });
}
void SWFFill_rotateTo(SWFFill fill, float degrees) {
  transform(fill, [=](SWFPosition p) { SWFPosition_rotateTo(p, degrees); });
}
void SWFFill_move(SWFFill fill, float x, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_move(p, x, y); });
}
void SWFFill_moveTo(SWFFill fill, float x, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_moveTo(p, x, y); });
}
void SWFFill_setMatrix(SWFFill fill, float a, float b, float c, float d, float x, float y) {
  transform(fill, [=](SWFPosition p) { SWFPosition_setMatrix(p, a, b, c, d, x, y); });
}
