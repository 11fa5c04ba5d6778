// Positions on their own, as fills use them.
#include <gtest/gtest.h>

#include <string>

#include "blocks/matrix.h"
#include "position.h"
#include "refusals.hpp"
#include "testutil.hpp"

namespace {

// Drives a position laid over a matrix and checks both sides: the getters report the position's
// own values, while the fields of the matrix show what each setter wrote through. Calls ending in
// To replace a value and the others build on the current one, so the order of calls decides the
// expected numbers. Refused calls are observed through captured messages and must leave position
// and matrix unchanged. Each test owns both objects and destroys the position before the matrix it
// was made over.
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
  // Each To call sets the factor and the next call multiplies it: 3 * 2 = 6 across and 5 * 0.5 =
  // 2.5 down.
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
  // Back to 1 first, so the factor 4 below gives 4; on top of the earlier 6 it would give 24.
  SWFPosition_scaleXYTo(p, 1, 1);
  SWFPosition_scaleXY(p, 4, 4);
  EXPECT_EQ(m->scaleX, 4);
  // Moves add up in pixels, 0.5 + 0.5 = 1 and 1 + 1 = 2, while the matrix holds twips, 20 to the
  // pixel, hence 20 and 40.
  SWFPosition_moveTo(p, 0.5f, 1);
  SWFPosition_move(p, 0.5f, 1);
  float x = 0, y = 0;
  SWFPosition_getXY(p, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(m->translateX, 20);
  EXPECT_EQ(m->translateY, 40);
  // Null output pointers must be accepted; the call only has to return.
  SWFPosition_getXY(p, nullptr, nullptr);
  // Angles add up to 90 degrees. With the scale still 4, the sine terms become -4 and 4, compared
  // with a tolerance because they come from floating-point trigonometry.
  SWFPosition_rotateTo(p, 30);
  SWFPosition_rotate(p, 60);
  EXPECT_EQ(SWFPosition_getRotation(p), 90);
  EXPECT_NEAR(m->rotate0, -4, 1e-5);
  EXPECT_NEAR(m->rotate1, 4, 1e-5);
  // Starting at 1 shows that the getter really writes the zeros.
  float a = 1, b = 1;
  SWFPosition_getXYSkew(p, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  destroySWFPosition(p);
  destroySWFMatrix(m);
}

// A change that leaves a value without a matrix field is reported and
// leaves both the position and its matrix as they were.
TEST(Position, ChangesWithoutAMatrixAreRefused) {
  constexpr char kBeyondMatrix[] = "the transform does not fit the matrix record";
  constexpr char kBeyondAngle[] = "an angle is beyond 16777216 degrees";
  // One setter under test. The name must be the one the library puts in its message, as it goes
  // into the expected text, and beyondRange is the reason passed along with it.
  struct Case {
    const char *name;
    void (*apply)(SWFPosition, float);
    const char *beyondRange;
  };
  // Each lambda puts the bad value in one argument and harmless values in the rest. setMatrix has
  // two rows because a bad scale term and a bad translation are refused with different reasons.
  const Case cases[] = {
      {"SWFPosition_move", [](SWFPosition p, float v) { SWFPosition_move(p, v, 0); }, tulotest::kBeyondTwips},
      {"SWFPosition_moveTo", [](SWFPosition p, float v) { SWFPosition_moveTo(p, 0, v); }, tulotest::kBeyondTwips},
      {"SWFPosition_rotate", [](SWFPosition p, float v) { SWFPosition_rotate(p, v); }, kBeyondAngle},
      {"SWFPosition_rotateTo", [](SWFPosition p, float v) { SWFPosition_rotateTo(p, v); }, kBeyondAngle},
      {"SWFPosition_scaleXY", [](SWFPosition p, float v) { SWFPosition_scaleXY(p, 1, v); }, kBeyondMatrix},
      {"SWFPosition_scaleXYTo", [](SWFPosition p, float v) { SWFPosition_scaleXYTo(p, v, 1); }, kBeyondMatrix},
      {"SWFPosition_scaleX", [](SWFPosition p, float v) { SWFPosition_scaleX(p, v); }, kBeyondMatrix},
      {"SWFPosition_scaleXTo", [](SWFPosition p, float v) { SWFPosition_scaleXTo(p, v); }, kBeyondMatrix},
      {"SWFPosition_scaleY", [](SWFPosition p, float v) { SWFPosition_scaleY(p, v); }, kBeyondMatrix},
      {"SWFPosition_scaleYTo", [](SWFPosition p, float v) { SWFPosition_scaleYTo(p, v); }, kBeyondMatrix},
      {"SWFPosition_skewX", [](SWFPosition p, float v) { SWFPosition_skewX(p, v); }, kBeyondMatrix},
      {"SWFPosition_skewXTo", [](SWFPosition p, float v) { SWFPosition_skewXTo(p, v); }, kBeyondMatrix},
      {"SWFPosition_skewY", [](SWFPosition p, float v) { SWFPosition_skewY(p, v); }, kBeyondMatrix},
      {"SWFPosition_skewYTo", [](SWFPosition p, float v) { SWFPosition_skewYTo(p, v); }, kBeyondMatrix},
      {"SWFPosition_setMatrix",
       [](SWFPosition p, float v) { SWFPosition_setMatrix(p, 1, 0, 0, v, 0, 0); }, kBeyondMatrix},
      {"SWFPosition_setMatrix",
       [](SWFPosition p, float v) { SWFPosition_setMatrix(p, 1, 0, 0, 1, v, 0); }, tulotest::kBeyondTwips},
  };
  tulotest::resetLibrary();
  for (const Case &c : cases) {
    for (const tulotest::BadValue &v : tulotest::kBadValues) {
      SCOPED_TRACE(std::string(c.name) + " with " + v.name);
      // Fresh objects for each pair of setter and value, so a change that slipped through cannot
      // disturb the next pair.
      SWFMatrix m = newSWFMatrix(0, 0, 0, 0, 0, 0);
      SWFPosition p = newSWFPosition(m);
      SWFPosition_moveTo(p, 1, 2);
      SWFPosition_scaleXYTo(p, 2, 3);
      // Starts after the setup calls, so the only message counted is that of the call under test.
      tulotest::MessageCapture capture;
      c.apply(p, v.value);
      // Must stop the test on failure, since the next line reads the first message.
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], tulotest::refusal(c.name, v, c.beyondRange));
      EXPECT_EQ(SWFPosition_getX(p), 1);
      EXPECT_EQ(SWFPosition_getY(p), 2);
      EXPECT_EQ(SWFPosition_getXScale(p), 2);
      EXPECT_EQ(SWFPosition_getYScale(p), 3);
      EXPECT_EQ(SWFPosition_getRotation(p), 0);
      EXPECT_EQ(SWFPosition_getXSkew(p), 0);
      EXPECT_EQ(m->scaleX, 2);
      EXPECT_EQ(m->rotate0, 0);
      EXPECT_EQ(m->scaleY, 3);
      EXPECT_EQ(m->translateX, 20);
      EXPECT_EQ(m->translateY, 40);
      destroySWFPosition(p);
      destroySWFMatrix(m);
    }
  }
}

// The record holds 16.16 terms of magnitude below 16384 and translations
// below 2^30 twips; beyond them the change is refused while it is made,
// not found when the file is written.
TEST(Position, MatrixRecordLimits) {
  tulotest::resetLibrary();
  SWFMatrix m = newSWFMatrix(0, 0, 0, 0, 0, 0);
  SWFPosition p = newSWFPosition(m);
  tulotest::MessageCapture capture;
  SWFPosition_scaleXTo(p, 16383.0f);
  // The largest float whose twips stay below the limit: 53687088 * 20 = 1073741760. Floats of this
  // size are 4 apart, so the 53687092 used below is the very next input.
  SWFPosition_moveTo(p, 53687088, 0);  // 2^30 - 64 twips
  EXPECT_TRUE(capture.errors().empty());
  SWFPosition_scaleXTo(p, 16384.0f);
  SWFPosition_moveTo(p, 53687092, 0);  // 2^30 twips in float: 32 bits
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[1], "SWFPosition_moveTo: the transform does not fit the matrix record; "
                                 "the call is ignored");
  // Both fields keep the last accepted values, not the refused ones.
  EXPECT_EQ(m->scaleX, 16383.0f);
  EXPECT_EQ(m->translateX, 1073741760);
  destroySWFPosition(p);
  destroySWFMatrix(m);
}

}  // namespace
