// Cubic curves as quadratic pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "blocks/shape.h"
#include "refusals.hpp"
#include "shape_cubic.h"
#include "shapes.hpp"

using tulotest::Edge;
using tulotest::ShapePtr;

namespace {

class CubicTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { tulotest::resetLibrary(); }
};

struct Curve { int cx, cy, ax, ay; };

// The curves a shape holds, each as its control and anchor deltas.
std::vector<Curve> curvesOf(SWFShape s) {
  std::vector<Curve> out;
  for (int i = 0; i < s->nRecords; ++i) {
    if (s->records[i].type != SHAPERECORD_CURVETO) continue;
    const CurveToRecord c = s->records[i].record.curveTo;
    out.push_back({c->controlx, c->controly, c->anchorx, c->anchory});
  }
  return out;
}

TEST_F(CubicTest, QuarterCircleAtThresholds) {
  struct Case { int threshold; int pieces; };
  // The quadratic through the tangents' meeting point (1000, 1000) strays
  // |707 - 750| * 2 = 86 twips from the cubic at t = 1/2: one piece up to
  // that tolerance.  Below it the halves are drawn, each as the quadratic
  // through the midpoint of its control polygon's sides.
  const Case cases[] = {{10000, 1}, {100, 1}, {10, 2}, {1, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.threshold);
    Tulo_setCubicThreshold(c.threshold);
    ShapePtr shape(newSWFShape());
    SWFShape_moveScaledPenTo(shape.get(), 1000, 0);
    EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 1000, 552, 552, 1000, 0, 1000), c.pieces);
    EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 0);
    EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 1000);
    if (c.pieces == 1) {
      const auto curves = curvesOf(shape.get());
      ASSERT_EQ(curves.size(), 1u);
      // control (1000, 1000), end (0, 1000)
      EXPECT_EQ(curves[0].cx, 0);
      EXPECT_EQ(curves[0].cy, 1000);
      EXPECT_EQ(curves[0].ax, -1000);
      EXPECT_EQ(curves[0].ay, 0);
    }
  }
}

// --- the drawn pieces against the true curve ------------------------------

struct Point { double x, y; };

Point cubicAt(const Point p[4], double t) {
  const double u = 1 - t;
  const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  Point out{0, 0};
  for (int i = 0; i < 4; ++i) {
    out.x += w[i] * p[i].x;
    out.y += w[i] * p[i].y;
  }
  return out;
}

Point edgeAt(const Edge &e, double t) {
  if (!e.curve) return {e.x0 + t * (e.x1 - e.x0), e.y0 + t * (e.y1 - e.y0)};
  const double u = 1 - t;
  return {u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1, u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1};
}

double segmentDistance(Point q, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y, len = vx * vx + vy * vy;
  const double t = len > 0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / len, 0.0, 1.0) : 0;
  return std::hypot(q.x - a.x - t * vx, q.y - a.y - t * vy);
}

double polylineDistance(Point q, const std::vector<Point> &line) {
  double d = HUGE_VAL;
  for (size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, segmentDistance(q, line[i], line[i + 1]));
  return d;
}

// The farthest either way between the drawn edges and the cubic, both
// sampled finely (polylines of 2000 and 100 points per edge, far closer than
// the tolerance).
double strayOf(const std::vector<Edge> &edges, const Point p[4]) {
  std::vector<Point> cubic, drawn;
  for (int i = 0; i <= 2000; ++i) cubic.push_back(cubicAt(p, i / 2000.0));
  for (const Edge &e : edges)
    for (int i = 0; i <= 100; ++i) drawn.push_back(edgeAt(e, i / 100.0));
  double stray = 0;
  for (const Point &q : drawn) stray = std::max(stray, polylineDistance(q, cubic));
  for (int i = 0; i <= 2000; i += 5) stray = std::max(stray, polylineDistance(cubic[i], drawn));
  return stray;
}

struct CurveCase {
  const char *name;
  Point p[4];           // user units, absolute
  std::vector<double> cuts;  // parameters the pieces must meet at
};

const CurveCase kCurves[] = {
    {"quarter circle", {{50, 0}, {50, 27.6}, {27.6, 50}, {0, 50}}, {}},
    // Its true top is at (160, 65).
    {"arch", {{20, 200}, {20, 20}, {300, 20}, {300, 200}}, {}},
    // Curvature zero at t = 0.2023 and 0.6214: cut there, not at 1 - t.
    {"S-curve with two cuts", {{10, 100}, {290, 290}, {95, 215}, {310, 100}}, {0.2023, 0.6214}},
    // The derivative vanishes at t = 1/2: a cusp at (100, 212.5).
    {"cusp", {{0, 100}, {200, 250}, {0, 250}, {200, 100}}, {0.5}},
    {"loop", {{50, 100}, {450, 250}, {-50, 250}, {350, 100}}, {}},
    // Larger than the stage: 1000 x 800 units.
    {"large", {{0, 0}, {0, -300}, {800, 500}, {1000, 800}}, {}},
};

TEST_F(CubicTest, PiecesStayWithinAPixelAtTheDefault) {
  for (const CurveCase &c : kCurves) {
    SCOPED_TRACE(c.name);
    ShapePtr shape(newSWFShape());
    SWFShape_movePenTo(shape.get(), c.p[0].x, c.p[0].y);
    const int pieces = SWFShape_drawCubicTo(shape.get(), c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y,
                                            c.p[3].x, c.p[3].y);
    const std::vector<Edge> edges =
        tulotest::decodeEdges(tulotest::fromHex(tulotest::recordStreamHex(shape.get())));
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(int(edges.size()), pieces);
    Point twips[4];
    for (int i = 0; i < 4; ++i) twips[i] = {20 * c.p[i].x, 20 * c.p[i].y};
    EXPECT_LE(strayOf(edges, twips), 20.0);
    // The pieces join: each starts where the one before ended.
    for (size_t i = 1; i < edges.size(); ++i) {
      EXPECT_EQ(edges[i].x0, edges[i - 1].x1);
      EXPECT_EQ(edges[i].y0, edges[i - 1].y1);
    }
    EXPECT_EQ(edges.back().x1, std::lround(twips[3].x));
    EXPECT_EQ(edges.back().y1, std::lround(twips[3].y));
    for (double t : c.cuts) {
      SCOPED_TRACE(t);
      const Point at = cubicAt(twips, t);
      const bool met = std::any_of(edges.begin(), edges.end(), [&](const Edge &e) {
        return std::hypot(e.x1 - at.x, e.y1 - at.y) <= 2;
      });
      EXPECT_TRUE(met);
    }
  }
}

// The curves that ran out of stack (or into hundreds of thousands of pieces)
// now end after a few pieces, at the curve's end.
TEST_F(CubicTest, DegenerateCurvesFinish) {
  {
    SCOPED_TRACE("three nearly collinear points, then a turn");
    ShapePtr shape(newSWFShape());
    SWFShape_movePenTo(shape.get(), 1855, 1852);
    const int pieces = SWFShape_drawCubic(shape.get(), 371, 371, 371, 371.15f, 167, 0);
    EXPECT_GE(pieces, 1);
    EXPECT_LE(pieces, 16);
    EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 55280);
    EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 51883);
  }
  // A threshold below 1 can still be stored in the variable itself; it
  // counts as 1.
  Tulo_cubicThreshold = 0;
  for (int scale : {1, 100}) {
    SCOPED_TRACE(scale);
    ShapePtr shape(newSWFShape());
    const int pieces =
        SWFShape_drawScaledCubicTo(shape.get(), 400 * scale, -300 * scale, 800 * scale,
                                   500 * scale, 1200 * scale, 0);
    EXPECT_GE(pieces, 2);
    EXPECT_LE(pieces, 64);
    EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 1200 * scale);
  }
}

// Values without twips are reported, naming the operation, and nothing is
// drawn: no pieces.
TEST_F(CubicTest, ValuesWithoutTwipsAreRefused) {
  struct Case {
    const char *name;
    int (*apply)(SWFShape, float);
  };
  const Case cases[] = {
      {"SWFShape_drawCubic", [](SWFShape s, float v) { return SWFShape_drawCubic(s, v, 0, 10, 10, 10, 0); }},
      {"SWFShape_drawCubic", [](SWFShape s, float v) { return SWFShape_drawCubic(s, 0, 10, 10, 0, 0, v); }},
      {"SWFShape_drawCubicTo",
       [](SWFShape s, float v) { return SWFShape_drawCubicTo(s, 0, 10, v, 10, 10, 0); }},
  };
  for (const Case &c : cases) {
    for (const tulotest::BadValue &v : tulotest::kBadValues) {
      SCOPED_TRACE(std::string(c.name) + " with " + v.name);
      ShapePtr shape(newSWFShape()), untouched(newSWFShape());
      for (SWFShape s : {shape.get(), untouched.get()}) SWFShape_drawScaledLine(s, 100, 0);
      tulotest::MessageCapture capture;
      EXPECT_EQ(c.apply(shape.get(), v.value), 0);
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], tulotest::refusal(c.name, v, tulotest::kBeyondTwips));
      EXPECT_EQ(tulotest::recordStreamHex(shape.get()), tulotest::recordStreamHex(untouched.get()));
    }
  }
}

TEST_F(CubicTest, ParallelTangentsGiveALine) {
  ShapePtr shape(newSWFShape());
  EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 100, 0, 200, 0, 300, 0), 1);
  ASSERT_EQ(shape->nRecords, 1);
  ASSERT_EQ(shape->records[0].type, SHAPERECORD_LINETO);
  EXPECT_EQ(shape->records[0].record.lineTo->dx, 300);
  EXPECT_EQ(shape->records[0].record.lineTo->dy, 0);
}

TEST_F(CubicTest, FirstControlOnTheStart) {
  // At a tolerance above 25 twips, the distance between the quadratic
  // (A, C, D) and the cubic at t = 1/2, that quadratic is drawn.
  Tulo_setCubicThreshold(100);
  ShapePtr shape(newSWFShape());
  EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 0, 0, 0, 0, 100, 100), 1);
  const auto curves = curvesOf(shape.get());
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].cx, 0);
  EXPECT_EQ(curves[0].cy, 0);
  EXPECT_EQ(curves[0].ax, 100);
  EXPECT_EQ(curves[0].ay, 100);
}

TEST_F(CubicTest, CutAtTheInflection) {
  ShapePtr shape(newSWFShape());
  // a2 x a1 = 0: the curvature equation is linear, its root t = 1/2, where
  // the curve passes (500, 500).  The control polygon of each half turns
  // back, so each half is halved again.
  EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 1000, 0, 0, 1000, 1000, 1000), 4);
  const auto curves = curvesOf(shape.get());
  ASSERT_EQ(curves.size(), 4u);
  int x = 0, y = 0;
  for (int i = 0; i < 2; ++i) {
    x += curves[i].cx + curves[i].ax;
    y += curves[i].cy + curves[i].ay;
  }
  EXPECT_EQ(x, 500);  // the second piece ends at the curve's midpoint
  EXPECT_EQ(y, 500);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 1000);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 1000);
}

TEST_F(CubicTest, RelativeUserUnits) {
  ShapePtr shape(newSWFShape());
  // B = (20, 0), C = (40, 0), D = (60, 0): parallel tangents, one edge.
  EXPECT_EQ(SWFShape_drawCubic(shape.get(), 1, 0, 1, 0, 1, 0), 1);
  ASSERT_EQ(shape->nRecords, 1);
  EXPECT_EQ(shape->records[0].record.lineTo->dx, 60);
}

TEST_F(CubicTest, AbsoluteUserUnits) {
  ShapePtr user(newSWFShape()), twips(newSWFShape());
  SWFShape_movePenTo(user.get(), 50, 0);
  SWFShape_moveScaledPenTo(twips.get(), 1000, 0);
  // (50, 27.6) is (1000, 552) twips: the quarter circle in twips.
  EXPECT_EQ(SWFShape_drawCubicTo(user.get(), 50, 27.6f, 27.6f, 50, 0, 50),
            SWFShape_drawScaledCubicTo(twips.get(), 1000, 552, 552, 1000, 0, 1000));
  EXPECT_EQ(tulotest::recordStreamHex(user.get()), tulotest::recordStreamHex(twips.get()));
}

TEST_F(CubicTest, Halves) {
  cubic c = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
  cubic left, right;
  subdivideCubicLeft(&left, &c, 0.5f);
  subdivideCubicRight(&right, &c, 0.5f);
  float hx, hy;
  halfpointCubic(&c, &hx, &hy);
  EXPECT_FLOAT_EQ(hx, 4);
  EXPECT_FLOAT_EQ(hy, 6);
  EXPECT_FLOAT_EQ(left.d.x, 4);
  EXPECT_FLOAT_EQ(left.d.y, 6);
  EXPECT_FLOAT_EQ(left.b.y, 4);  // (A + B) / 2
  EXPECT_FLOAT_EQ(right.a.x, 4);
  EXPECT_FLOAT_EQ(right.c.x, 8);  // (C + D) / 2
  EXPECT_FLOAT_EQ(right.c.y, 4);
  // With t = 1/4 the left piece ends at parameter 3/4.
  cubic piece = c;
  subdivideCubicLeft(&piece, &piece, 0.25f);
  // x(3/4) = 3 t^2 (1 - t) 8 + t^3 8 = 3.375 + 3.375
  EXPECT_FLOAT_EQ(piece.d.x, 6.75f);
  quadratic q = {{0, 0}, {4, 8}, {8, 0}};
  halfpointQuadratic(&q, &hx, &hy);
  EXPECT_FLOAT_EQ(hx, 4);
  EXPECT_FLOAT_EQ(hy, 4);
  EXPECT_FLOAT_EQ(errorPoints(1, 2, -2, 6), 7);
}

}  // namespace
