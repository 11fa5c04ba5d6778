// shape_cubic.cpp -- cubic curves as quadratic pieces.  The cubic is cut
// at its inflection points, the roots in (0, 1) of its curvature equation,
// then each piece is replaced by the quadratic through the intersection of
// its end tangents.  A piece whose replacement strays more than
// Tulo_cubicThreshold twips, or whose control polygon turns back, is drawn
// as its midpoint quadratic when that is known to be close enough, and
// halved otherwise.
//
// In a morph's shapes the pieces of a cubic must pair up with those of the
// corresponding cubic in the other shape, whatever the two curves look
// like, so there the cubic is cut into pieces of equal parameter span by a
// count both shapes arrive at (see morphPieceCount).
#include "shape_cubic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "blocks/shape.h"
#include "tulo.h"

namespace {

// A piece is halved at most this often.  Each halving shrinks the midpoint
// quadratic's error bound eightfold, so at a threshold of 1 twip even the
// largest curves stop after about a dozen; the limit keeps the recursion
// bounded whatever float arithmetic does.  (Halving until the tangent
// quadratic fitted recursed until the stack ran out on nearly straight
// pieces, whose tangents meet far away or not at all in float.)
constexpr int kMaxHalvings = 16;

// Pieces per cubic in a morph's shapes, unless the curve needs more to stay
// within the threshold (a curve larger than the stage, or a threshold below
// the default).
constexpr int kMorphPieces = 8;

// The midpoint quadratic of a cubic (control (3B + 3C - A - D) / 4) strays
// at most sqrt(3) / 36 |D - 3C + 3B - A| from it, at any parameter.
constexpr double kMidpointErrorFactor = 0.04811252243246881;  // sqrt(3) / 36

// The threshold in use: a value below 1 twip, which Tulo_setCubicThreshold
// refuses but the variable can still be given, counts as 1.
float threshold() { return static_cast<float>(std::max(1, Tulo_cubicThreshold)); }

// round(v) = floor(v + 0.5), pinned to the int range (a piece of a curve near
// the range's end may round beyond it).
int roundTwips(float v) {
  const double r = std::floor(static_cast<double>(v) + 0.5);
  if (!(r > static_cast<double>(INT_MIN))) return INT_MIN;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

bool samePoint(const point &p, const point &q) { return p.x == q.x && p.y == q.y; }

// Every de Casteljau step: t x (the earlier point) + (1 - t) x (the later).
point lerp(const point &earlier, const point &later, float t) {
  return {t * earlier.x + (1 - t) * later.x, t * earlier.y + (1 - t) * later.y};
}

// The shape drawn into and the host's operation, for the reports.
struct Target {
  SWFShape shape;
  const char *operation;
};

// The curve starts at the pen, where the previous piece ended; a piece's
// own start is not used.
int drawQuadratic(const Target &to, const point &control, const point &end) {
  const int64_t qx = roundTwips(control.x), qy = roundTwips(control.y);
  tulo::drawCurve(to.shape, qx - SWFShape_getScaledPenX(to.shape),
                  qy - SWFShape_getScaledPenY(to.shape), roundTwips(end.x) - qx,
                  roundTwips(end.y) - qy, to.operation);
  return 1;
}

int drawLine(const Target &to, const point &end) {
  tulo::drawLine(to.shape, int64_t{roundTwips(end.x)} - SWFShape_getScaledPenX(to.shape),
                 int64_t{roundTwips(end.y)} - SWFShape_getScaledPenY(to.shape), to.operation);
  return 1;
}

point midpointControl(const cubic &c) {
  return {(3 * (c.b.x + c.c.x) - c.a.x - c.d.x) / 4, (3 * (c.b.y + c.c.y) - c.a.y - c.d.y) / 4};
}

int approx(const Target &to, cubic *c, int halvings);

int halve(const Target &to, cubic *c, int halvings) {
  cubic piece;
  subdivideCubicLeft(&piece, c, 0.5f);
  int count = approx(to, &piece, halvings + 1);
  subdivideCubicRight(&piece, c, 0.5f);
  count += approx(to, &piece, halvings + 1);
  return count;
}

// A piece without a good tangent quadratic: its midpoint quadratic if that
// is known to stay within the threshold, else its halves.  The tangents'
// meeting point is poorly defined for nearly straight pieces, whose halves
// would fare no better; the midpoint quadratic of such a piece is close.
int halveOrMidpoint(const Target &to, cubic *c, int halvings) {
  const double tx = double{c->d.x} - 3.0 * c->c.x + 3.0 * c->b.x - c->a.x;
  const double ty = double{c->d.y} - 3.0 * c->c.y + 3.0 * c->b.y - c->a.y;
  if (kMidpointErrorFactor * std::hypot(tx, ty) <= threshold())
    return drawQuadratic(to, midpointControl(*c), c->d);
  return halve(to, c, halvings);
}

int approx(const Target &to, cubic *c, int halvings) {
  const point &A = c->a, &B = c->b, &C = c->c, &D = c->d;
  // Out of halvings: the midpoint quadratic, which stays close to any
  // piece this small.
  if (halvings >= kMaxHalvings) return drawQuadratic(to, midpointControl(*c), D);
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
    if (turnB >= 0 || turnC >= 0) return halveOrMidpoint(to, c, halvings);

    // The quadratic's control point is where the tangents AB and CD meet.
    const float bcrossa = B.x * A.y - A.x * B.y;
    const float ccrossd = C.x * D.y - D.x * C.y;
    const float denom = (A.y - B.y) * (D.x - C.x) - (A.x - B.x) * (D.y - C.y);
    if (denom == 0) return drawLine(to, D);  // parallel tangents: a straight edge
    const point Q = {((D.x - C.x) * bcrossa + (B.x - A.x) * ccrossd) / denom,
                     ((D.y - C.y) * bcrossa + (B.y - A.y) * ccrossd) / denom};
    q = {A, Q, D};
  }

  float cx, cy, qx, qy;
  halfpointCubic(c, &cx, &cy);
  halfpointQuadratic(&q, &qx, &qy);
  // Written so that a NaN error (an intersection beyond the float range)
  // fails too.
  if (errorPoints(cx, cy, qx, qy) <= threshold())
    return drawQuadratic(to, q.b, q.c);
  return halveOrMidpoint(to, c, halvings);
}

// Exact products of twip coordinates: they exceed 64 bits for the largest
// curves, so they are formed in 128 bits and only the result becomes a double.
using Wide = __int128;

struct IntPoint { int64_t x, y; };

double cross(const IntPoint &u, const IntPoint &v) {
  return static_cast<double>(Wide{u.x} * v.y - Wide{u.y} * v.x);
}

// Pieces of a cubic in a morph's shapes: kMorphPieces, or as many as keep
// the midpoint quadratics within the threshold.  With the default threshold
// kMorphPieces covers every curve whose third difference |D - 3C + 3B - A|
// stays below about 100000 twips (a curve of stage size), so the two shapes
// of a morph agree on the count; beyond that the counts may differ, which
// the morph reports when it is completed.
int morphPieceCount(const IntPoint &thirdDifference) {
  const double size = std::hypot(static_cast<double>(thirdDifference.x),
                                 static_cast<double>(thirdDifference.y));
  // At most about 1100 for the largest curves the int range holds.
  const double needed = std::ceil(std::cbrt(kMidpointErrorFactor * size / threshold()));
  return std::max(kMorphPieces, static_cast<int>(needed));
}

// Every piece is one curve record, even when it rounds to nothing: the
// shape keeps empty edges in a morph.
int drawMorphPieces(const Target &to, const cubic &whole, int pieces) {
  cubic rest = whole;
  for (int i = 0; i < pieces; ++i) {
    cubic piece = rest;
    const int left = pieces - i;  // pieces still to draw from rest
    if (left > 1) {
      // The part of rest from its start to 1 / left of it.
      subdivideCubicLeft(&piece, &rest, 1 - 1.0f / left);
      subdivideCubicRight(&rest, &rest, 1 - 1.0f / left);
    }
    drawQuadratic(to, midpointControl(piece), piece.d);
  }
  return pieces;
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

int subdivideCubic(SWFShape shape, cubic *c) { return halve({shape, __func__}, c, 0); }

int SWFShape_approxCubic(SWFShape shape, cubic *c) { return approx({shape, __func__}, c, 0); }

namespace {

int drawCubicTo(const Target &to, int bx, int by, int cx, int cy, int dx, int dy) {
  SWFShape shape = to.shape;
  const int ax = SWFShape_getScaledPenX(shape), ay = SWFShape_getScaledPenY(shape);

  // The curve is A + 3 a3 t + 3 a2 t^2 + a1 t^3.
  const IntPoint a1{-int64_t{ax} + 3 * int64_t{bx} - 3 * int64_t{cx} + dx,
                    -int64_t{ay} + 3 * int64_t{by} - 3 * int64_t{cy} + dy};
  const IntPoint a2{int64_t{ax} - 2 * int64_t{bx} + cx, int64_t{ay} - 2 * int64_t{by} + cy};
  const IntPoint a3{int64_t{bx} - ax, int64_t{by} - ay};

  const cubic whole = {{static_cast<float>(ax), static_cast<float>(ay)},
                       {static_cast<float>(bx), static_cast<float>(by)},
                       {static_cast<float>(cx), static_cast<float>(cy)},
                       {static_cast<float>(dx), static_cast<float>(dy)}};
  if (shape->inMorph) return drawMorphPieces(to, whole, morphPieceCount(a1));

  // The curvature is zero where the first and second derivatives are
  // parallel: 18 (a2 x a1 t^2 + a3 x a1 t + a3 x a2) = 0.
  const double a = cross(a2, a1);
  const double b = cross(a3, a1);
  const double c = cross(a3, a2);
  const double d = b * b - 4 * a * c;

  // The roots in double: only those inside (0, 1) become floats.
  double r1 = 0, r2 = 1;
  if (a == 0) {
    // a2 x a1 = 0 (a point-symmetric S, for one): the equation is linear,
    // with one root.
    if (b != 0) r1 = -c / b;
  } else {
    if (d > 0) {
      r1 = (-b - std::sqrt(d)) / (2 * a);
      r2 = (std::sqrt(d) - b) / (2 * a);
      if (a < 0) std::swap(r1, r2);
    } else if (d == 0) {
      r1 = b / (-2 * a);
    }
  }
  auto inside = [](double t) { return t > 0 && t < 1; };
  float t1 = inside(r1) ? static_cast<float>(r1) : 0;
  float t2 = inside(r2) ? static_cast<float>(r2) : 1;

  cubic New = whole;
  int count = 0;
  // Draws the part of New before its parameter t and keeps the rest in New.
  // The halves operations cut at 1 - their argument.
  auto cutAt = [&](float t) {
    cubic piece;
    subdivideCubicLeft(&piece, &New, 1 - t);
    count += approx(to, &piece, 0);
    subdivideCubicRight(&New, &New, 1 - t);
  };
  if (t1 > 0 && t1 < 1) {
    cutAt(t1);
    t2 = (t2 - t1) / (1 - t1);  // the same point on what is left
  }
  if (t2 > 0 && t2 < 1) cutAt(t2);
  count += approx(to, &New, 0);
  return count;
}

}  // namespace

int SWFShape_drawScaledCubicTo(SWFShape shape, int bx, int by, int cx, int cy, int dx, int dy) {
  if (tulo::isFrozen(&shape->character.block, __func__)) return 0;
  return drawCubicTo({shape, __func__}, bx, by, cx, cy, dx, dy);
}

int SWFShape_drawCubicTo(SWFShape shape, float bx, float by, float cx, float cy, float dx,
                         float dy) {
  int t[6];
  if (tulo::isFrozen(&shape->character.block, __func__) ||
      !tulo::checkedTwips(__func__, {bx, by, cx, cy, dx, dy}, t))
    return 0;
  return drawCubicTo({shape, __func__}, t[0], t[1], t[2], t[3], t[4], t[5]);
}

int SWFShape_drawCubic(SWFShape shape, float bx, float by, float cx, float cy, float dx,
                       float dy) {
  int t[6];
  if (tulo::isFrozen(&shape->character.block, __func__) ||
      !tulo::checkedTwips(__func__, {bx, by, cx, cy, dx, dy}, t))
    return 0;
  // Each point is relative to the one before it, the first to the pen.
  int64_t p[6];
  p[0] = int64_t{SWFShape_getScaledPenX(shape)} + t[0];
  p[1] = int64_t{SWFShape_getScaledPenY(shape)} + t[1];
  for (int i = 2; i < 6; ++i) p[i] = p[i - 2] + t[i];
  for (int64_t v : p) {
    if (v < INT_MIN || v > INT_MAX) {
      tulo::reportBeyondTwips(__func__);
      return 0;
    }
  }
  return drawCubicTo({shape, __func__}, static_cast<int>(p[0]), static_cast<int>(p[1]),
                     static_cast<int>(p[2]), static_cast<int>(p[3]), static_cast<int>(p[4]),
                     static_cast<int>(p[5]));
}
