// Positions on their own, as fills use them.
#include <gtest/gtest.h>

#include "blocks/matrix.h"
#include "position.h"
#include "testutil.hpp"

namespace {

TEST(Position, StartsNeutralAndLeavesTheMatrixAlone) {
  SWFMatrix m = newSWFMatrix(7, 7, 7, 7, 7, 7);
  SWFPosition p = newSWFPosition(m);
  EXPECT_EQ(SWFPosition_getX(p), 0);
  EXPECT_EQ(SWFPosition_getY(p), 0);
  EXPECT_EQ(SWFPosition_getXScale(p), 1);
  EXPECT_EQ(SWFPosition_getYScale(p), 1);
  EXPECT_EQ(SWFPosition_getXSkew(p), 0);
  EXPECT_EQ(SWFPosition_getYSkew(p), 0);
  EXPECT_EQ(SWFPosition_getRotation(p), 0);
  EXPECT_EQ(m->scaleX, 7);
  destroySWFPosition(p);
  destroySWFMatrix(m);
}

TEST(Position, SingleAxisScalesAndGetters) {
  tulotest::resetLibrary();
  SWFMatrix m = newSWFMatrix(0, 0, 0, 0, 0, 0);
  SWFPosition p = newSWFPosition(m);
  SWFPosition_scaleXTo(p, 3);
  SWFPosition_scaleX(p, 2);
  SWFPosition_scaleYTo(p, 5);
  SWFPosition_scaleY(p, 0.5f);
  float xs = 0, ys = 0;
  SWFPosition_getXYScale(p, &xs, &ys);
  EXPECT_EQ(xs, 6);
  EXPECT_EQ(ys, 2.5f);
  EXPECT_EQ(m->scaleX, 6);
  EXPECT_EQ(m->scaleY, 2.5f);
  SWFPosition_scaleXYTo(p, 1, 1);
  SWFPosition_scaleXY(p, 4, 4);
  EXPECT_EQ(m->scaleX, 4);
  SWFPosition_moveTo(p, 0.5f, 1);
  SWFPosition_move(p, 0.5f, 1);
  float x = 0, y = 0;
  SWFPosition_getXY(p, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(m->translateX, 20);
  EXPECT_EQ(m->translateY, 40);
  SWFPosition_getXY(p, nullptr, nullptr);
  SWFPosition_rotateTo(p, 30);
  SWFPosition_rotate(p, 60);
  EXPECT_EQ(SWFPosition_getRotation(p), 90);
  EXPECT_NEAR(m->rotate0, -4, 1e-5);
  EXPECT_NEAR(m->rotate1, 4, 1e-5);
  float a = 1, b = 1;
  SWFPosition_getXYSkew(p, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  destroySWFPosition(p);
  destroySWFMatrix(m);
}

}  // namespace
