// Cubic curves as quadratic pieces.
#include <gtest/gtest.h>

#include "blocks/shape.h"
#include "shape_cubic.h"
#include "shapes.hpp"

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
  // |707 - 750| * 2 = 86 twips from the cubic at t = 1/2.
  const Case cases[] = {{10000, 1}, {100, 1}, {10, 4}, {1, 8}};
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

TEST_F(CubicTest, ParallelTangentsGiveALine) {
  ShapePtr shape(newSWFShape());
  EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 100, 0, 200, 0, 300, 0), 1);
  ASSERT_EQ(shape->nRecords, 1);
  ASSERT_EQ(shape->records[0].type, SHAPERECORD_LINETO);
  EXPECT_EQ(shape->records[0].record.lineTo->dx, 300);
  EXPECT_EQ(shape->records[0].record.lineTo->dy, 0);
}

TEST_F(CubicTest, FirstControlOnTheStart) {
  ShapePtr shape(newSWFShape());
  EXPECT_EQ(SWFShape_drawScaledCubicTo(shape.get(), 0, 0, 0, 0, 100, 100), 1);
  const auto curves = curvesOf(shape.get());
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].cx, 0);
  EXPECT_EQ(curves[0].cy, 0);
  EXPECT_EQ(curves[0].ax, 100);
  EXPECT_EQ(curves[0].ay, 100);
}

TEST_F(CubicTest, TurningPolygonIsHalved) {
  ShapePtr shape(newSWFShape());
  // a = 0: no cut point; the control polygon turns back at B and C, so the
  // curve is halved twice.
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
  ShapePtr shape(newSWFShape());
  SWFShape_movePenTo(shape.get(), 50, 0);
  EXPECT_EQ(SWFShape_drawCubicTo(shape.get(), 50, 27.6f, 27.6f, 50, 0, 50), 1);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 0);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 1000);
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
