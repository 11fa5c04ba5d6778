// Drawing in user units: conversions, line widths, arcs and circles,
// character bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "blocks/shape.h"
#include "fakecharacter.hpp"
#include "refusals.hpp"
#include "shapes.hpp"

using tulotest::ShapePtr;

namespace {

// Drives the shape calls that take user units and checks what they leave behind in twips, 20 to a
// unit unless a test changes the scale. A test draws into a fresh shape, then reads the result
// back through the pen position, through the records flattened by piecesOf, or through the encoded
// record stream. The scale is global to the library and some tests change it, so the fixture
// resets the library before and after each test. Tests that expect an error message must create
// their capture before the call that fails.
class ShapeUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { tulotest::resetLibrary(); }
};

// A record flattened to plain numbers, whose meaning depends on type. For a state change, a and b
// are the absolute move target; for a line they are the delta from the pen. For a curve, a and b
// run from the pen to the control point, and c and d from the control point to the anchor, so the
// end is at a + c, b + d.
struct Piece { shapeRecordType type; int a, b, c, d; };

// Keeps the record order, so an index into the result follows drawing order as long as the shape
// holds just these three record types; other types are skipped. A state change yields an entry
// even if it carries no move, which matters when a test counts entries.
std::vector<Piece> piecesOf(SWFShape s) {
  std::vector<Piece> out;
  for (int i = 0; i < s->nRecords; ++i) {
    const ShapeRecord &r = s->records[i];
    switch (r.type) {
      case SHAPERECORD_STATECHANGE:
        out.push_back({r.type, r.record.stateChange->moveToX, r.record.stateChange->moveToY, 0, 0});
        break;
      case SHAPERECORD_LINETO:
        out.push_back({r.type, r.record.lineTo->dx, r.record.lineTo->dy, 0, 0});
        break;
      case SHAPERECORD_CURVETO:
        out.push_back({r.type, r.record.curveTo->controlx, r.record.curveTo->controly,
                       r.record.curveTo->anchorx, r.record.curveTo->anchory});
        break;
    }
  }
  return out;
}

int countCurves(SWFShape s) {
  int n = 0;
  for (const Piece &p : piecesOf(s)) n += (p.type == SHAPERECORD_CURVETO);
  return n;
}

// Halves go towards positive infinity, not away from zero: 2.5 becomes 3 but -2.5 becomes -2. At
// scale 1 a unit is one twip, so the rounding shows directly in the pen. Relative calls round the
// delta, not the sum: from (10, 0), the move by (-0.5, 1.5) ends at (10, 2).
TEST_F(ShapeUtilTest, RoundsHalvesUp) {
  Tulo_setScale(1.0f);
  ShapePtr shape(newSWFShape());
  SWFShape_movePenTo(shape.get(), 2.5f, -2.5f);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 3);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), -2);
  SWFShape_drawLine(shape.get(), 0.5f, -0.5f);  // (1, 0)
  SWFShape_drawLineTo(shape.get(), 10.4f, 0);   // to (10, 0)
  SWFShape_movePen(shape.get(), -0.5f, 1.5f);   // by (0, 2)
  float x, y;
  SWFShape_getPen(shape.get(), &x, &y);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 2);
}

// The second curve is relative: from (40, 60) its control is (40, 80), and its anchor lies 20 to
// the left of that, at (20, 80), which reads back as (1, 4) units.
TEST_F(ShapeUtilTest, UserUnitsAtTheDefaultScale) {
  ShapePtr shape(newSWFShape());
  SWFShape_movePenTo(shape.get(), 1, 2);
  SWFShape_drawCurveTo(shape.get(), 2, 2, 2, 3);
  SWFShape_drawCurve(shape.get(), 0, 1, -1, 0);
  EXPECT_FLOAT_EQ(SWFShape_getPenX(shape.get()), 1);
  EXPECT_FLOAT_EQ(SWFShape_getPenY(shape.get()), 4);
  const auto pieces = piecesOf(shape.get());
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].a, 20);
  EXPECT_EQ(pieces[0].b, 40);
  // control (40, 40) from (20, 40); anchor (40, 60) from the control point
  EXPECT_EQ(pieces[1].a, 20);
  EXPECT_EQ(pieces[1].b, 0);
  EXPECT_EQ(pieces[1].c, 0);
  EXPECT_EQ(pieces[1].d, 20);
  EXPECT_EQ(pieces[2].b, 20);
  EXPECT_EQ(pieces[2].c, -20);
}

TEST_F(ShapeUtilTest, LineWidthIsTruncated) {
  struct Case { float scale; int width; int twips; };
  // Fractions are dropped, not rounded: 1 * 0.5 gives 0 and 3 * 1.5 = 4.5 gives 4. The last width
  // does not fit 16 bits: 65538 wraps to 2, and 2 * 20 is 40.
  const Case cases[] = {{20.0f, 1, 20}, {0.5f, 1, 0}, {1.5f, 3, 4}, {20.0f, 65536 + 2, 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.twips);
    // The scale has to be in place before setLine, which multiplies the width by it.
    Tulo_setScale(c.scale);
    ShapePtr shape(newSWFShape());
    SWFShape_setLine(shape.get(), c.width, 1, 2, 3, 4);
    SWFLineStyle *lines;
    int n;
    SWFShape_getLines(shape.get(), &lines, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(SWFLineStyle_getWidth(lines[0]), c.twips);
  }
}

// Swapping or clearing a fill between two lines must produce a state change that carries only the
// side that changed, here the right one, while the left fill stays selected.
TEST_F(ShapeUtilTest, FillHandlesSelectTheirStyles) {
  ShapePtr shape(newSWFShape());
  SWFFill red = SWFShape_addSolidFill(shape.get(), 255, 0, 0, 255);
  SWFFill blue = SWFShape_addSolidFill(shape.get(), 0, 0, 255, 255);
  SWFShape_setLeftFill(shape.get(), red);
  SWFShape_setRightFill(shape.get(), blue);
  SWFShape_drawLine(shape.get(), 1, 0);
  SWFShape_setRightFill(shape.get(), nullptr);
  SWFShape_drawLine(shape.get(), 0, 1);
  // index widths 20 (two fills); 000110 01 10 (left 1, right 2);
  // 11 0100 00 010100 (20 in 6 bits); 000100 00 (right none);
  // 11 0100 01 010100; end
  EXPECT_EQ(tulotest::recordStreamHex(shape.get()), "20 19 B4 14 10 D1 50 00");
  // The test owns the two handles and releases them itself, after the stream has been read.
  destroySWFFill(red);
  destroySWFFill(blue);
}

TEST_F(ShapeUtilTest, CircleFromTheCentre) {
  ShapePtr shape(newSWFShape());
  SWFShape_movePenTo(shape.get(), 100, 100);
  SWFShape_drawCircle(shape.get(), 10);
  const auto pieces = piecesOf(shape.get());
  // One move plus eight curves, the same count as the 0 to 360 row in ArcSegmentCounts. The pen
  // move to the centre leaves no record of its own, as the move to the top replaces it.
  ASSERT_EQ(pieces.size(), 9u);
  // one move: to the top of the circle, (0, -10) units from the centre
  EXPECT_EQ(pieces[0].type, SHAPERECORD_STATECHANGE);
  EXPECT_EQ(pieces[0].a, 2000);
  EXPECT_EQ(pieces[0].b, 1800);
  double x = 2000, y = 1800;
  for (size_t i = 1; i < pieces.size(); ++i) {
    ASSERT_EQ(pieces[i].type, SHAPERECORD_CURVETO);
    // The anchor is relative to the control point, so both deltas are needed to reach the
    // segment's end.
    x += pieces[i].a + pieces[i].c;
    y += pieces[i].b + pieces[i].d;
    // each segment end lies on the circle, to within the rounding to units
    EXPECT_NEAR(std::hypot(x - 2000, y - 2000), 200, 30) << i;
  }
  // The pen stays at the top and does not return to the centre. Rounded deltas do not cancel
  // exactly: in QuarterArc they add up to (199, 1) instead of (200, 0), hence the tolerance.
  EXPECT_NEAR(SWFShape_getScaledPenX(shape.get()), 2000, 20);
  EXPECT_NEAR(SWFShape_getScaledPenY(shape.get()), 1800, 20);
}

TEST_F(ShapeUtilTest, ArcSegmentCounts) {
  struct Case { float start, end; int curves; };
  // The rows with a positive sweep fit 1 + floor(7 * sweep / 360): 51 gives 0.99 and one curve, 52
  // gives 1.01 and two, 360 gives eight. An empty or backwards sweep gives none.
  const Case cases[] = {{0, 90, 2}, {0, 51, 1}, {0, 52, 2}, {0, 360, 8}, {90, 0, 0}, {0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.end);
    ShapePtr shape(newSWFShape());
    SWFShape_drawArc(shape.get(), 10, c.start, c.end);
    EXPECT_EQ(countCurves(shape.get()), c.curves);
  }
}

TEST_F(ShapeUtilTest, BackwardsArcOnlyMoves) {
  ShapePtr shape(newSWFShape());
  SWFShape_drawArc(shape.get(), 10, 90, 0);
  // the start point: 90 degrees points to positive x
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 200);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 0);
}

TEST_F(ShapeUtilTest, QuarterArc) {
  ShapePtr shape(newSWFShape());
  SWFShape_drawArc(shape.get(), 10, 0, 90);
  // From the top (0, -10) clockwise to (10, 0) in two 45-degree segments.
  // Segment 1: control 10 * (sin, -cos)(22.5) / cos(22.5) = (4.14, -10),
  // rounded (4, -10) from (0, -10); end (7.07, -7.07), measured from the
  // unrounded control: (2.93, 2.93) -> 3, 3.
  // Segment 2: the control (10, -4.14) rounds to (10, -4) and is measured
  // from the unrounded end (7.07, -7.07): (2.93, 3.07) units, 59 and 61
  // twips; the end (10, 0) from the unrounded control: (0, 4.14) -> 0, 4.
  const auto pieces = piecesOf(shape.get());
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].a, 0);
  EXPECT_EQ(pieces[0].b, -200);
  EXPECT_EQ(pieces[1].a, 80);
  EXPECT_EQ(pieces[1].b, 0);
  EXPECT_EQ(pieces[1].c, 60);
  EXPECT_EQ(pieces[1].d, 60);
  EXPECT_EQ(pieces[2].a, 59);
  EXPECT_EQ(pieces[2].b, 61);
  EXPECT_EQ(pieces[2].c, 0);
  EXPECT_EQ(pieces[2].d, 80);
}

// With a 200000 twip radius, the first control point lies about 0.414 * 200000 = 82843 twips from
// the start, over the 65535 checked below. The call reports this, yet the stored deltas stay in
// range and the pen still reaches the arc's end.
TEST_F(ShapeUtilTest, HugeArcReportsAndStaysValid) {
  tulotest::MessageCapture capture;
  ShapePtr shape(newSWFShape());
  SWFShape_drawArc(shape.get(), 10000, 0, 90);  // 200000 twips radius
  ASSERT_FALSE(capture.errors().empty());
  EXPECT_EQ(capture.errors()[0], "Curve parameters too large");
  for (const Piece &p : piecesOf(shape.get())) {
    if (p.type != SHAPERECORD_CURVETO) continue;
    EXPECT_LE(std::abs(p.a), 65535);
    EXPECT_LE(std::abs(p.b), 65535);
    EXPECT_LE(std::abs(p.c), 65535);
    EXPECT_LE(std::abs(p.d), 65535);
  }
  EXPECT_NEAR(SWFShape_getScaledPenX(shape.get()), 200000, 20);
}

// Values without twips (not finite, or beyond the int range once scaled)
// are reported, naming the operation, and nothing is drawn.
TEST_F(ShapeUtilTest, ValuesWithoutTwipsAreRefused) {
  constexpr char kBeyondAngle[] = "an angle is beyond 16777216 degrees";
  struct Case {
    const char *name;
    // A plain function pointer, so the lambdas below cannot capture anything; the bad value
    // arrives as the argument.
    void (*apply)(SWFShape, float);
    const char *beyondRange;
  };
  const Case cases[] = {
      {"SWFShape_movePenTo", [](SWFShape s, float v) { SWFShape_movePenTo(s, v, 0); }, tulotest::kBeyondTwips},
      {"SWFShape_movePenTo", [](SWFShape s, float v) { SWFShape_movePenTo(s, 0, v); }, tulotest::kBeyondTwips},
      {"SWFShape_movePen", [](SWFShape s, float v) { SWFShape_movePen(s, v, 0); }, tulotest::kBeyondTwips},
      {"SWFShape_drawLine", [](SWFShape s, float v) { SWFShape_drawLine(s, 0, v); }, tulotest::kBeyondTwips},
      {"SWFShape_drawLineTo", [](SWFShape s, float v) { SWFShape_drawLineTo(s, v, 0); }, tulotest::kBeyondTwips},
      {"SWFShape_drawCurve", [](SWFShape s, float v) { SWFShape_drawCurve(s, v, 0, 1, 1); }, tulotest::kBeyondTwips},
      {"SWFShape_drawCurve", [](SWFShape s, float v) { SWFShape_drawCurve(s, 1, 1, 0, v); }, tulotest::kBeyondTwips},
      {"SWFShape_drawCurveTo", [](SWFShape s, float v) { SWFShape_drawCurveTo(s, 1, 1, v, 0); }, tulotest::kBeyondTwips},
      {"SWFShape_drawArc", [](SWFShape s, float v) { SWFShape_drawArc(s, v, 0, 90); }, tulotest::kBeyondTwips},
      {"SWFShape_drawArc", [](SWFShape s, float v) { SWFShape_drawArc(s, 10, v, 90); }, kBeyondAngle},
      {"SWFShape_drawArc", [](SWFShape s, float v) { SWFShape_drawArc(s, 10, 0, v); }, kBeyondAngle},
      {"SWFShape_drawCircle", [](SWFShape s, float v) { SWFShape_drawCircle(s, v); }, tulotest::kBeyondTwips},
      // The width in twips is the width times the scale, which the setter
      // refuses to make bad but a host may write into the variable.
      {"SWFShape_setLine",
       [](SWFShape s, float v) {
         Tulo_scale = v;
         SWFShape_setLine(s, 2, 1, 2, 3, 4);
         // Restored at once, because the lines drawn after the refusal are converted with this
         // scale too.
         Tulo_scale = 20;
       },
       tulotest::kBeyondTwips},
  };
  for (const Case &c : cases) {
    for (const tulotest::BadValue &v : tulotest::kBadValues) {
      SCOPED_TRACE(std::string(c.name) + " with " + v.name);
      // Both shapes get the same setup, but only the first receives the refused call, so any trace
      // of it shows up as a difference between the two streams.
      ShapePtr shape(newSWFShape()), untouched(newSWFShape());
      for (SWFShape s : {shape.get(), untouched.get()}) {
        SWFShape_setLine(s, 1, 0, 0, 0, 255);
        SWFShape_movePenTo(s, 10, 10);
        SWFShape_drawLine(s, 5, 0);
      }
      tulotest::MessageCapture capture;
      c.apply(shape.get(), v.value);
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], tulotest::refusal(c.name, v, c.beyondRange));
      // 10 units of move plus 5 of line, times 20: the refused call has not shifted the pen.
      EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 300);
      SWFShape_drawLine(shape.get(), 0, 1);  // still takes the line style in use
      SWFShape_drawLine(untouched.get(), 0, 1);
      EXPECT_EQ(tulotest::recordStreamHex(shape.get()), tulotest::recordStreamHex(untouched.get()));
    }
  }
}

// The outline starts at the pen, not at the rectangle's own corner (100, 40); only its size is
// used. After the move come four lines, right, down, left and up, which bring the pen back to (20,
// 20).
TEST_F(ShapeUtilTest, CharacterBounds) {
  SWFCharacter c = tulotest::newFakeCharacter();
  c->bounds = newSWFRect(100, 500, 40, 240);  // 20 x 10 units, away from 0
  EXPECT_FLOAT_EQ(SWFCharacter_getWidth(c), 20);
  EXPECT_FLOAT_EQ(SWFCharacter_getHeight(c), 10);
  ShapePtr shape(newSWFShape());
  SWFShape_movePenTo(shape.get(), 1, 1);
  SWFShape_drawCharacterBounds(shape.get(), c);
  const auto pieces = piecesOf(shape.get());
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[1].a, 400);
  EXPECT_EQ(pieces[2].b, 200);
  EXPECT_EQ(pieces[3].a, -400);
  EXPECT_EQ(pieces[4].b, -200);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 20);
  destroySWFBlock(&c->block);
}

}  // namespace
