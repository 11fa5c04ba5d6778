// shape_cubic.cpp -- cubic curves as quadratic pieces.  The cubic is cut
// where its curvature equation has roots in (0, 1), then each piece is
// replaced by the quadratic through the intersection of its end tangents,
// halving pieces whose replacement strays more than Tulo_cubicThreshold
// twips or whose control polygon turns back.
#include "shape_cubic.h"

#include <cmath>
#include <cstdint>

#include "tulo.h"

namespace {

int roundTwips(float v) { return static_cast<int>(std::floor(v + 0.5)); }

bool samePoint(const point &p, const point &q) { return p.x == q.x && p.y == q.y; }

// Every de Casteljau step: t x (the earlier point) + (1 - t) x (the later).
point lerp(const point &earlier, const point &later, float t) {
  return {t * earlier.x + (1 - t) * later.x, t * earlier.y + (1 - t) * later.y};
}

int approxQuadratic(SWFShape shape, const quadratic &q) {
  // The curve starts at the pen, where the previous piece ended; the
  // quadratic's own start is not used.
  SWFShape_drawScaledCurveTo(shape, roundTwips(q.b.x), roundTwips(q.b.y), roundTwips(q.c.x),
                             roundTwips(q.c.y));
  return 1;
}

// Exact products of twip coordinates: they exceed 64 bits for the largest
// curves, so they are formed in 128 bits and only the result becomes a double.
using Wide = __int128;

struct IntPoint { int64_t x, y; };

double cross6(const IntPoint &u, const IntPoint &v, int factor) {
  return static_cast<double>(factor * (Wide{u.x} * v.y - Wide{u.y} * v.x));
}

}  // namespace

void halfpointCubic(cubic *c, float *x, float *y) {
  *x = (c->a.x + 3 * c->b.x + 3 * c->c.x + c->d.x) / 8;
  *y = (c->a.y + 3 * c->b.y + 3 * c->c.y + c->d.y) / 8;
}

void halfpointQuadratic(quadratic *q, float *x, float *y) {
  *x = (q->a.x + 2 * q->b.x + q->c.x) / 4;
  *y = (q->a.y + 2 * q->b.y + q->c.y) / 4;
}

float errorPoints(float ax, float ay, float bx, float by) {
  return std::fabs(ax - bx) + std::fabs(ay - by);
}

void subdivideCubicLeft(cubic *New, cubic *old, float t) {
  SWF_assert(t > 0 && t < 1);
  if (New != old) *New = *old;
  cubic &n = *New;
  n.d = lerp(n.c, n.d, t);
  n.c = lerp(n.b, n.c, t);
  n.b = lerp(n.a, n.b, t);
  n.d = lerp(n.c, n.d, t);
  n.c = lerp(n.b, n.c, t);
  n.d = lerp(n.c, n.d, t);
}

void subdivideCubicRight(cubic *New, cubic *old, float t) {
  SWF_assert(t > 0 && t < 1);
  if (New != old) *New = *old;
  cubic &n = *New;
  n.a = lerp(n.a, n.b, t);
  n.b = lerp(n.b, n.c, t);
  n.c = lerp(n.c, n.d, t);
  n.a = lerp(n.a, n.b, t);
  n.b = lerp(n.b, n.c, t);
  n.a = lerp(n.a, n.b, t);
}

int subdivideCubic(SWFShape shape, cubic *c) {
  cubic piece;
  subdivideCubicLeft(&piece, c, 0.5f);
  int count = SWFShape_approxCubic(shape, &piece);
  subdivideCubicRight(&piece, c, 0.5f);
  count += SWFShape_approxCubic(shape, &piece);
  return count;
}

int SWFShape_approxCubic(SWFShape shape, cubic *c) {
  const point &A = c->a, &B = c->b, &C = c->c, &D = c->d;
  quadratic q;
  if (samePoint(B, A)) {
    q = {A, C, D};
  } else if (samePoint(D, C)) {
    q = {A, B, D};
  } else {
    // A control polygon that turns back by 90 degrees or more at B or C has
    // no good single quadratic: halve it.
    const float turnB = (A.x - B.x) * (C.x - B.x) + (A.y - B.y) * (C.y - B.y);
    const float turnC = (B.x - C.x) * (D.x - C.x) + (B.y - C.y) * (D.y - C.y);
    if (turnB >= 0 || turnC >= 0) return subdivideCubic(shape, c);

    // The quadratic's control point is where the tangents AB and CD meet.
    const float bcrossa = B.x * A.y - A.x * B.y;
    const float ccrossd = C.x * D.y - D.x * C.y;
    const float denom = (A.y - B.y) * (D.x - C.x) - (A.x - B.x) * (D.y - C.y);
    if (denom == 0) {  // parallel tangents: the piece is a straight edge
      SWFShape_drawScaledLineTo(shape, roundTwips(D.x), roundTwips(D.y));
      return 1;
    }
    const point Q = {((D.x - C.x) * bcrossa + (B.x - A.x) * ccrossd) / denom,
                     ((D.y - C.y) * bcrossa + (B.y - A.y) * ccrossd) / denom};
    q = {A, Q, D};
  }

  float cx, cy, qx, qy;
  halfpointCubic(c, &cx, &cy);
  halfpointQuadratic(&q, &qx, &qy);
  if (errorPoints(cx, cy, qx, qy) > static_cast<float>(Tulo_cubicThreshold))
    return subdivideCubic(shape, c);
  return approxQuadratic(shape, q);
}

int SWFShape_drawScaledCubicTo(SWFShape shape, int bx, int by, int cx, int cy, int dx, int dy) {
  const int ax = SWFShape_getScaledPenX(shape), ay = SWFShape_getScaledPenY(shape);

  // Coefficients of the curve's derivative; their cross products give the
  // quadratic in t whose roots are where the piece cuts go.
  const IntPoint a1{-int64_t{ax} + 3 * int64_t{bx} - 3 * int64_t{cx} + dx,
                    -int64_t{ay} + 3 * int64_t{by} - 3 * int64_t{cy} + dy};
  const IntPoint a2{int64_t{ax} - 2 * int64_t{bx} + cx, int64_t{ay} - 2 * int64_t{by} + cy};
  const IntPoint a3{int64_t{bx} - ax, int64_t{by} - ay};
  const double a = cross6(a2, a1, 6);
  const double b = cross6(a3, a1, 6);
  const double c = cross6(a3, a2, 2);
  const double d = b * b - 4 * a * c;

  float t1 = 0, t2 = 1;
  // With a = 0 the formulas below divide by zero, and whatever they give
  // fails the range tests: no cut is made.
  if (a != 0) {
    if (d > 0) {
      t1 = static_cast<float>((-b - std::sqrt(d)) / (2 * a));
      t2 = static_cast<float>((std::sqrt(d) - b) / (2 * a));
      if (a < 0) std::swap(t1, t2);
    } else if (d == 0) {
      t1 = static_cast<float>(b / (-2 * a));
    }
  }

  cubic New = {{static_cast<float>(ax), static_cast<float>(ay)},
               {static_cast<float>(bx), static_cast<float>(by)},
               {static_cast<float>(cx), static_cast<float>(cy)},
               {static_cast<float>(dx), static_cast<float>(dy)}};
  int count = 0;
  // Draws the part of New before t and keeps the rest in New.
  auto cutAt = [&](float t) {
    cubic piece;
    subdivideCubicLeft(&piece, &New, t);
    count += SWFShape_approxCubic(shape, &piece);
    subdivideCubicRight(&New, &New, t);
  };
  if (t1 > 0 && t1 < 1) {
    cutAt(t1);
    t2 = (t2 - t1) / (1 - t1);  // the same point on what is left
  }
  if (t2 > 0 && t2 < 1) cutAt(t2);
  count += SWFShape_approxCubic(shape, &New);
  return count;
}

int SWFShape_drawCubicTo(SWFShape shape, float bx, float by, float cx, float cy, float dx,
                         float dy) {
  return SWFShape_drawScaledCubicTo(shape, tulo::toTwips(bx), tulo::toTwips(by), tulo::toTwips(cx),
                                    tulo::toTwips(cy), tulo::toTwips(dx), tulo::toTwips(dy));
}

int SWFShape_drawCubic(SWFShape shape, float bx, float by, float cx, float cy, float dx,
                       float dy) {
  // Each point is relative to the one before it, the first to the pen.
  const int b1 = SWFShape_getScaledPenX(shape) + tulo::toTwips(bx);
  const int b2 = SWFShape_getScaledPenY(shape) + tulo::toTwips(by);
  const int c1 = b1 + tulo::toTwips(cx), c2 = b2 + tulo::toTwips(cy);
  const int d1 = c1 + tulo::toTwips(dx), d2 = c2 + tulo::toTwips(dy);
  return SWFShape_drawScaledCubicTo(shape, b1, b2, c1, c2, d1, d2);
}
