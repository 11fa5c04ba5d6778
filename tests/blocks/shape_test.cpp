// Shapes: record encoding, bounds, style tables, the DefineShape3 body, and
// what a shape does after a returning error handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/fillstyle.h"
#include "blocks/rect.h"
#include "blocks/shape.h"
#include "fakecharacter.hpp"
#include "refusals.hpp"
#include "shapes.hpp"

using tulotest::blockHex;
using tulotest::MessageCapture;
using tulotest::recordStreamHex;
using tulotest::ShapePtr;

namespace {

// Fixture for the tests below. Each one draws into a fresh shape and compares the encoded bytes,
// bounds, pen or reported messages with values worked out by hand. Taking the bytes completes a
// shape, so checks on live records or their count come before the encoding.
class ShapeTest : public ::testing::Test {
 protected:
  // The expected tags contain character ids, such as id 1 for the first object made and id 2 for
  // the next. Resetting before each test keeps those bytes independent of which tests ran earlier.
  void SetUp() override { tulotest::resetLibrary(); }
};

// The cast relies on the block being at the very start of the shape, by way of its character
// member. Moving either member would break every caller.
SWFBlock asBlock(SWFShape s) { return reinterpret_cast<SWFBlock>(s); }

struct Bounds { int minX, maxX, minY, maxY; };

// The four out-parameters go in the order minX, maxX, minY, maxY, which is also the field order of
// Bounds and of the braced expectations in the bounds table.
Bounds boundsOf(SWFShape s) {
  Bounds b;
  SWFRect_getBounds(SWFCharacter_getBounds(reinterpret_cast<SWFCharacter>(s)), &b.minX, &b.maxX,
                    &b.minY, &b.maxY);
  return b;
}

TEST_F(ShapeTest, EmptyShapeTag) {
  ShapePtr shape(newSWFShape());
  // Header 32 << 6 | 8 = 0x0808.  Body: id 1; RECT nBits 1 and four 0s
  // (00001 0 0 0 0, padded: 08 00); no fills; no lines; index widths 00;
  // end record 000000, padded: 00.
  EXPECT_EQ(blockHex(asBlock(shape.get())), "08 08 01 00 08 00 00 00 00 00");
}

TEST_F(ShapeTest, RedSquareWithLineTag) {
  ShapePtr shape(newSWFShape());
  // Line, fill and pen move are all set before the first edge, so they end up in one state change.
  // A selection made between edges would add a second record and change the expected bytes.
  SWFShape_setLineStyle(shape.get(), 20, 0, 0, 0, 255);
  SWFFillStyle red = SWFShape_addSolidFillStyle(shape.get(), 255, 0, 0, 255);
  SWFShape_setRightFillStyle(shape.get(), red);
  SWFShape_moveScaledPenTo(shape.get(), 200, 200);
  // The deltas sum to zero, so the outline closes at (200, 200) and each corner is the end point
  // of one edge.
  SWFShape_drawScaledLine(shape.get(), 2000, 0);
  SWFShape_drawScaledLine(shape.get(), 0, 2000);
  SWFShape_drawScaledLine(shape.get(), -2000, 0);
  SWFShape_drawScaledLine(shape.get(), 0, -2000);
  // Bounds: the corners 200..2200 grown by half the 20-twip line: 190..2210.
  // RECT: nBits 13 (2210 needs 12 bits + sign): 01101, 190 0000010111110,
  //   2210 0100010100010, 190, 2210, 7 padding bits -> 68 2F 91 44 0B E4 51 00
  // Fills: 01 | 00 FF 00 00 FF.  Lines: 01 | 14 00 00 00 00 FF.
  // Index widths: one fill, one line: 11.
  // State change 001101 (move, right fill, line) | 01001 (width 9)
  //   | 011001000 011001000 (200, 200) | 1 (right fill 1) | 1 (line 1)
  // Edges, 11 1010 (width 12) then 00 horizontal / 01 vertical and the
  //   delta: 2000 = 011111010000, -2000 = 100000110000
  // End 000000, padded.
  EXPECT_EQ(blockHex(asBlock(shape.get())),
            "27 08 01 00 68 2F 91 44 0B E4 51 00 01 00 FF 00 00 FF 01 14 00 00 00 00 FF 11 "
            "35 2C 86 47 D0 FA 1D 2F A1 D1 06 1D 30 60 00");
  // A body of 39 bytes (27 hex, the low bits of the header) follows a two-byte tag header. The
  // length is asked for after blockHex has produced the bytes, so it also shows that completing
  // again gives the same size.
  EXPECT_EQ(completeSWFBlock(asBlock(shape.get())), 2 + 39);
}

// The steps are captureless lambdas, which convert to plain function pointers. A case can
// therefore depend on nothing but the shape it is given.
struct RecordCase {
  const char *name;
  void (*draw)(SWFShape);
  const char *hex;  // index-width byte, records, end record
};

// Edge widths are stored less 2: a stored 0000 means 2 bits and 1111 means 17. Zero-length edges
// produce no record, so those cases leave just the width byte and the end record.
const RecordCase kRecordCases[] = {
    // 11 0000 00 | 01 (dx 1 in 2 bits) | 000000
    {"horizontal 1", [](SWFShape s) { SWFShape_drawScaledLine(s, 1, 0); }, "00 C0 40"},
    // 11 0000 01 | 11 (dy -1) | 000000
    {"vertical -1", [](SWFShape s) { SWFShape_drawScaledLine(s, 0, -1); }, "00 C1 C0"},
    // 11 0010 (width 4: -4 takes 4 bits) 1 (general) 0011 1100 | 000000
    {"general 3,-4", [](SWFShape s) { SWFShape_drawScaledLine(s, 3, -4); }, "00 CA 78 00"},
    // 11 1111 00 | 65535 in 17 bits | 000000: the longest edge
    {"longest edge", [](SWFShape s) { SWFShape_drawScaledLine(s, 65535, 0); }, "00 FC 7F FF 80"},
    // 10 0000 (width 2, the minimum) 01 11 00 01 | 000000
    {"small curve", [](SWFShape s) { SWFShape_drawScaledCurve(s, 1, -1, 0, 1); }, "00 81 C4 00"},
    {"zero line", [](SWFShape s) { SWFShape_drawScaledLine(s, 0, 0); }, "00 00"},
    {"zero curve", [](SWFShape s) { SWFShape_drawScaledCurve(s, 0, 0, 0, 0); }, "00 00"},
    // a move with no edge after it is not written
    {"trailing move", [](SWFShape s) { SWFShape_moveScaledPenTo(s, 5, 5); }, "00 00"},
    {"trailing style",
     [](SWFShape s) {
       // The edge is drawn before the style is set, so the selection has no later edge to apply
       // to. The style itself still enters the table, which is why the width byte becomes 01.
       SWFShape_drawScaledLine(s, 1, 0);
       SWFShape_setLineStyle(s, 20, 1, 2, 3, 4);
     },
     // index widths: no fill, one line (01); the edge; the selection dropped
     "01 C0 40"},
    // 000001 01000 (width 8) 01100100 01100100 | 11 0101 00 0110010 | 000000
    {"move then line",
     [](SWFShape s) {
       // 100 takes 7 bits plus a sign, so the move width is 8. The edge's 50 takes 6 plus a sign,
       // which gives 7, stored as 5.
       SWFShape_moveScaledPenTo(s, 100, 100);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     "00 05 0C 8C 9A 8C 80"},
    // 11 0000 00 01 | 000001 00100 0101 0101 | 11 0000 00 01 | 000000
    {"move between edges",
     [](SWFShape s) {
       SWFShape_drawScaledLine(s, 1, 0);
       // Moves are recorded as absolute positions: with the pen already at (1, 0), the record
       // holds 5 and 5, not the distances 4 and 5.
       SWFShape_moveScaledPenTo(s, 5, 5);
       SWFShape_drawScaledLine(s, 1, 0);
     },
     "00 C0 41 22 AE 02 00"},
    // One state change 001011 (move, left fill, line) 00010 01 01 | 1 | 1,
    // then 11 0000 00 01 and the end record.
    {"line, move and fill merge",
     [](SWFShape s) {
       // The calls come in the order line, move, fill, but the record stores move, fill, line.
       // Call order does not affect the encoding as long as no edge comes in between.
       SWFShape_setLineStyle(s, 20, 0, 0, 0, 255);
       SWFShape_moveScaledPenTo(s, 1, 1);
       SWFShape_setLeftFillStyle(s, SWFShape_addSolidFillStyle(s, 1, 2, 3, 4));
       SWFShape_drawScaledLine(s, 1, 0);
     },
     "11 2C 4B E0 20 00"},
};

// A fresh shape per case is needed because taking the record stream completes the shape and
// releases its records.
TEST_F(ShapeTest, EncodesRecords) {
  for (const RecordCase &c : kRecordCases) {
    SCOPED_TRACE(c.name);
    ShapePtr shape(newSWFShape());
    c.draw(shape.get());
    EXPECT_EQ(recordStreamHex(shape.get()), c.hex);
  }
}

struct BoundsCase {
  const char *name;
  void (*draw)(SWFShape);
  Bounds expected;
};

// Half the line width, rounded up, grows the end point of an edge in all four directions, while
// the starting point counts as a bare point. With width 20 and a line from 0 to 50, minX is min(0,
// 50 - 10) = 0 and maxX is 50 + 10 = 60. The curve case peaks at y = -20, yet its bound is the
// control point's -40.
const BoundsCase kBoundsCases[] = {
    {"move resets the origin",
     [](SWFShape s) {
       // The initial point (0, 0) is absent from the expected bounds: a move before any edge
       // replaces it instead of extending the box to it.
       SWFShape_moveScaledPenTo(s, 100, 100);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     {100, 150, 100, 100}},
    {"from the initial pen", [](SWFShape s) { SWFShape_drawScaledLine(s, 50, 0); }, {0, 50, 0, 0}},
    {"line width 20 adds 10",
     [](SWFShape s) {
       SWFShape_setLineStyle(s, 20, 0, 0, 0, 255);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     {0, 60, -10, 10}},
    {"line width 21 adds 11",
     [](SWFShape s) {
       // An odd width shows the rounding: (21 + 1) / 2 = 11.
       SWFShape_setLineStyle(s, 21, 0, 0, 0, 255);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     {0, 61, -11, 11}},
    {"line width 0 adds nothing",
     [](SWFShape s) {
       SWFShape_setLineStyle(s, 0, 0, 0, 0, 255);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     {0, 50, 0, 0}},
    {"the widest line",
     [](SWFShape s) {
       // 65535 is the largest 16-bit width, and half of it rounded up is 32768. The end point at
       // 50 gives minX 50 - 32768 = -32718, which is below the start at 0 and so becomes the
       // bound.
       SWFShape_setLineStyle(s, 65535, 0, 0, 0, 255);
       SWFShape_drawScaledLine(s, 50, 0);
     },
     {50 - 32768, 50 + 32768, -32768, 32768}},
    {"curve control point included",
     [](SWFShape s) { SWFShape_drawScaledCurve(s, 10, -40, 10, 40); },
     {0, 20, -40, 0}},
    {"zero line leaves the bounds",
     [](SWFShape s) {
       // The move alone sets the box to the point (7, 8). The zero line adds neither a record nor
       // an extent.
       SWFShape_moveScaledPenTo(s, 7, 8);
       SWFShape_drawScaledLine(s, 0, 0);
     },
     {7, 7, 8, 8}},
};

TEST_F(ShapeTest, Bounds) {
  for (const BoundsCase &c : kBoundsCases) {
    SCOPED_TRACE(c.name);
    ShapePtr shape(newSWFShape());
    c.draw(shape.get());
    // Reading the bounds does not need a completed shape, so no encoding takes place here.
    const Bounds b = boundsOf(shape.get());
    EXPECT_EQ(b.minX, c.expected.minX);
    EXPECT_EQ(b.maxX, c.expected.maxX);
    EXPECT_EQ(b.minY, c.expected.minY);
    EXPECT_EQ(b.maxY, c.expected.maxY);
  }
}

TEST_F(ShapeTest, PenFollowsEdges) {
  ShapePtr shape(newSWFShape());
  // The pen goes to (10, 20), then by the control delta to (15, 26) and by the anchor delta to
  // (22, 34). The absolute line returns it to (0, 0), the relative line takes it to (3, 4) and the
  // relative move to (4, 5).
  SWFShape_moveScaledPenTo(shape.get(), 10, 20);
  SWFShape_drawScaledCurve(shape.get(), 5, 6, 7, 8);
  SWFShape_drawScaledLineTo(shape.get(), 0, 0);
  SWFShape_drawScaledLine(shape.get(), 3, 4);
  SWFShape_moveScaledPen(shape.get(), 1, 1);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 4);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 5);
  // The To form takes absolute points: control (10, 5), then anchor (10, 10), where the pen stops.
  SWFShape_drawScaledCurveTo(shape.get(), 10, 5, 10, 10);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 10);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 10);
}

TEST_F(ShapeTest, EqualFillStylesAreShared) {
  ShapePtr shape(newSWFShape());
  // Adding a style that equals an existing one returns the same handle. The third colour differs
  // in alpha alone, which is enough for an entry of its own.
  SWFFillStyle a = SWFShape_addSolidFillStyle(shape.get(), 1, 2, 3, 4);
  SWFFillStyle b = SWFShape_addSolidFillStyle(shape.get(), 1, 2, 3, 4);
  SWFFillStyle c = SWFShape_addSolidFillStyle(shape.get(), 1, 2, 3, 5);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Indices count from 1, because 0 in a record means no fill. The style with index 1 is therefore
  // fills[0].
  EXPECT_EQ(SWFFill_getIdx(a), 1);
  EXPECT_EQ(SWFFill_getIdx(c), 2);
  SWFFillStyle *fills;
  int n;
  SWFShape_getFills(shape.get(), &fills, &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fills[0], a);
}

TEST_F(ShapeTest, EqualLineStylesAreShared) {
  ShapePtr shape(newSWFShape());
  SWFShape_setLineStyle(shape.get(), 20, 1, 2, 3, 4);
  SWFShape_setLineStyle(shape.get(), 40, 1, 2, 3, 4);
  // The width is reduced to 16 bits before the comparison: 65556 becomes 20 and matches the first
  // entry, so the table stays at two.
  SWFShape_setLineStyle(shape.get(), 20 + 65536, 1, 2, 3, 4);  // 16 bits: width 20
  SWFLineStyle *lines;
  int n;
  SWFShape_getLines(shape.get(), &lines, &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(SWFLineStyle_getWidth(lines[0]), 20);
}

TEST_F(ShapeTest, FillStyleOfAnotherShape) {
  ShapePtr big(newSWFShape()), small(newSWFShape());
  SWFShape_addSolidFillStyle(big.get(), 1, 0, 0, 255);
  // A fill handle carries an index, and selecting it checks that index against the receiving
  // shape's own table. This one is number 2 in the big shape, while the small shape has a single
  // style.
  SWFFillStyle second = SWFShape_addSolidFillStyle(big.get(), 2, 0, 0, 255);
  SWFShape_addSolidFillStyle(small.get(), 9, 9, 9, 255);
  {
    // Index 2 names no style of a one-style table: reported, not selected.
    MessageCapture capture;
    // The error returns to the caller and the drawing goes on, so the edge that follows is still
    // recorded.
    SWFShape_setLeftFillStyle(small.get(), second);
    SWFShape_drawScaledLine(small.get(), 1, 0);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "Invalid fill idx");
  }
  // 10 | edge 11 0000 00 01 | 000000: no state change reached the records
  EXPECT_EQ(recordStreamHex(small.get()), "10 C0 40");

  // Index 1 is within the table: it silently selects the shape's own style.
  ShapePtr one(newSWFShape());
  SWFShape_addSolidFillStyle(one.get(), 9, 9, 9, 255);
  // The handle belongs to the big shape, but its index 1 also exists in the other shape. The
  // record refers to the colour (9, 9, 9) there, not to the big shape's (1, 0, 0).
  SWFFillStyle first = big->fills[0];
  MessageCapture capture;
  SWFShape_setRightFillStyle(one.get(), first);
  SWFShape_drawScaledLine(one.get(), 1, 0);
  EXPECT_TRUE(capture.errors().empty());
  // 10 | 000100 1 (right fill 1) | 11 0000 00 01 | 000000
  EXPECT_EQ(recordStreamHex(one.get()), "10 13 80 80");
}

TEST_F(ShapeTest, NullFillSelectsNone) {
  ShapePtr shape(newSWFShape());
  SWFShape_addSolidFillStyle(shape.get(), 1, 2, 3, 4);
  // Null turns into index 0, and the state change is written even though no fill was selected
  // before. The fill index still takes one bit, since its width follows from the size of the
  // table.
  SWFShape_setLeftFillStyle(shape.get(), nullptr);
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  // 10 | 000010 (left fill) 0 | 11 0000 00 01 | 000000
  EXPECT_EQ(recordStreamHex(shape.get()), "10 09 80 80");
}

TEST_F(ShapeTest, MaximumFillStyles) {
  ShapePtr shape(newSWFShape());
  // The red values 0 to 254 differ, so none of the 255 calls shares an entry and the table fills
  // exactly.
  for (int i = 0; i < 255; ++i) SWFShape_addSolidFillStyle(shape.get(), i, 0, 0, 255);
  // A full table still accepts a colour it already has: this equals the last one added, so the
  // existing style with index 255 comes back.
  SWFFillStyle last = SWFShape_addSolidFillStyle(shape.get(), 254, 0, 0, 255);
  EXPECT_EQ(SWFFill_getIdx(last), 255);
  SWFShape_setRightFillStyle(shape.get(), last);
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  SWFShape_end(shape.get());
  // id, RECT (0, 1, 0, 0) with nBits 2: 00010 00 01 00 00 -> 10 80,
  // count FF FF 00, then 255 fills of 5 bytes, 00 lines, index widths 80.
  const tulotest::Bytes body = tulotest::outputBytes(SWFShape_getOutput(shape.get()));
  // Id 2, RECT 2, count 3 (FF, then 255 as a 16-bit value), fills 1275, line count 1, index widths
  // 1 and records 4: 1288 bytes in all. The records take 6 + 8 + 10 + 6 = 30 bits, padded to 4
  // bytes.
  ASSERT_EQ(body.size(), 2u + 2 + 3 + 255 * 5 + 1 + 1 + 4);
  EXPECT_EQ(tulotest::hex(body.data(), 12), "01 00 10 80 FF FF 00 00 00 00 00 FF");
  // Skips the id, RECT, count and fills, 1282 bytes, so the comparison begins at the line count.
  EXPECT_EQ(tulotest::hex(body.data() + 2 + 2 + 3 + 255 * 5, 6),
            // 00 | 80 | 000100 11111111 (right fill 255) | 11 0000 00 01 | 000000
            "00 80 13 FF 01 00");
}

TEST_F(ShapeTest, TooManyFillStyles) {
  ShapePtr shape(newSWFShape());
  for (int i = 0; i < 255; ++i) SWFShape_addSolidFillStyle(shape.get(), i, 0, 0, 255);
  MessageCapture capture;
  // Green 1 occurs in none of the 255 styles, so this call needs a new entry. It reports, leaves
  // the table as it was and returns a handle whose index reads as 0, the value for no fill.
  SWFFillStyle extra = SWFShape_addSolidFillStyle(shape.get(), 0, 1, 0, 255);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Too many fill styles in one shape (at most 255)");
  EXPECT_EQ(SWFFill_getIdx(extra), 0);
  SWFFillStyle *fills;
  int n;
  SWFShape_getFills(shape.get(), &fills, &n);
  EXPECT_EQ(n, 255);
}

TEST_F(ShapeTest, TooManyLineStyles) {
  ShapePtr shape(newSWFShape());
  // Each width from 0 to 254 makes its own entry and becomes the current selection in turn,
  // leaving 254 selected at the end.
  for (int i = 0; i < 255; ++i) SWFShape_setLineStyle(shape.get(), i, 0, 0, 0, 255);
  MessageCapture capture;
  SWFShape_setLineStyle(shape.get(), 1000, 0, 0, 0, 255);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Too many line styles in one shape (at most 255)");
  SWFLineStyle *lines;
  int n;
  SWFShape_getLines(shape.get(), &lines, &n);
  EXPECT_EQ(n, 255);
  // The last selection (width 254, half rounded up 127) still applies.
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  EXPECT_EQ(boundsOf(shape.get()).maxX, 128);
}

TEST_F(ShapeTest, LongLineIsSplitAfterReport) {
  // An edge stores at most 17 bits per delta. A longer line is reported once, then divided when it
  // is drawn into equal edges that fit.
  struct Case { const char *name; int dx; const char *hex; };
  const Case cases[] = {
      // two edges of 35000: 11 1111 00 then 35000 in 17 bits, twice
      {"70000", 70000, "00 FC 44 5C 7E 22 2E 00"},
      // -65536 fits 17 two's-complement bits, but the width count uses the
      // magnitude and gives 18: two edges of -32768
      {"-65536", -65536, "00 FC C0 00 7E 60 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr shape(newSWFShape());
    MessageCapture capture;
    SWFShape_drawScaledLine(shape.get(), c.dx, 0);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "failed assertion");
    // The pieces add up to the full distance, so later relative drawing starts from where the
    // caller expects.
    EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), c.dx);
    EXPECT_EQ(recordStreamHex(shape.get()), c.hex);
    EXPECT_EQ(capture.errors().size(), 1u);  // encoding reports nothing more
  }
}

TEST_F(ShapeTest, HugeLineIsSplitIntoFittingEdges) {
  ShapePtr shape(newSWFShape());
  MessageCapture capture;
  // Both deltas are near the int limits, where careless arithmetic on the pieces would overflow.
  // The pen checks below show that rounding in the 30519 steps leaves no drift.
  SWFShape_drawScaledLine(shape.get(), 2000000000, -2000000000);
  EXPECT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 2000000000);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), -2000000000);
  // ceil(2e9 / 65535) = 30519 edges, every one within the limit
  EXPECT_EQ(shape->nRecords, 30519);
  // The count is below the 32768 records past which a shape packs them, so the array can be read
  // directly here. The record type is asserted first because it decides which member of the record
  // may be used.
  for (int i = 0; i < shape->nRecords; ++i) {
    ASSERT_EQ(shape->records[i].type, SHAPERECORD_LINETO);
    ASSERT_LE(std::abs(shape->records[i].record.lineTo->dx), 65535);
  }
}

TEST_F(ShapeTest, LargeCurveIsSplitAfterReport) {
  ShapePtr shape(newSWFShape());
  MessageCapture capture;
  // The deltas of 70000 would need 18 bits. Halving the curve at its middle brings the longest
  // delta down to 35000, which takes 16 bits plus a sign and just fits 17.
  SWFShape_drawScaledCurve(shape.get(), 70000, 0, 0, 70000);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Curve parameters too large");
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 70000);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 70000);
  // Halves of (0,0) (70000,0) (70000,70000): (0,0) (35000,0) (52500,17500)
  // and (52500,17500) (70000,35000) (70000,70000).  Width 17 (1111):
  // 10 1111 | 35000 0 17500 17500 | 10 1111 | 17500 17500 0 35000 | 000000
  EXPECT_EQ(recordStreamHex(shape.get()),
            "00 BD 11 70 00 00 22 2E 11 17 2F 22 2E 11 17 00 00 08 8B 80 00");
}

// What a shape's operations get besides the shape: a gradient, a bitmap, a
// fill handle and a character made before the shape was completed.
struct Parts {
  SWFGradient gradient;
  SWFBitmap bitmap;
  // Remade for every shape, since it selects a style in that shape's own table; the other three
  // parts serve the whole test.
  SWFFill fill;
  SWFCharacter character;
};

// The name must be that of the function called in apply, because the expected warning is built
// from it. A function that passes its work to another must still warn once, under its own name.
struct ShapeOperation {
  const char *name;
  void (*apply)(SWFShape, const Parts &);
};

// On an open shape with the pen at (100, 0), a 20-wide line and a red fill, these calls would move
// the pen, draw or add styles, so an operation that slipped through would show. Results are
// checked where the call returns a number or a style index: 0 means nothing was added. New fill
// handles are destroyed on the spot.
const ShapeOperation kShapeOperations[] = {
    {"SWFShape_moveScaledPenTo", [](SWFShape s, const Parts &) { SWFShape_moveScaledPenTo(s, 50, 50); }},
    {"SWFShape_moveScaledPen", [](SWFShape s, const Parts &) { SWFShape_moveScaledPen(s, 5, 5); }},
    {"SWFShape_drawScaledLine", [](SWFShape s, const Parts &) { SWFShape_drawScaledLine(s, 5, 0); }},
    {"SWFShape_drawScaledLineTo", [](SWFShape s, const Parts &) { SWFShape_drawScaledLineTo(s, 9, 9); }},
    {"SWFShape_drawScaledCurve",
     [](SWFShape s, const Parts &) { SWFShape_drawScaledCurve(s, 5, 0, 5, 0); }},
    {"SWFShape_drawScaledCurveTo",
     [](SWFShape s, const Parts &) { SWFShape_drawScaledCurveTo(s, 5, 0, 5, 5); }},
    {"SWFShape_drawScaledCubicTo",
     [](SWFShape s, const Parts &) { EXPECT_EQ(SWFShape_drawScaledCubicTo(s, 0, 90, 90, 90, 90, 0), 0); }},
    {"SWFShape_setLineStyle",
     [](SWFShape s, const Parts &) { SWFShape_setLineStyle(s, 40, 0, 0, 0, 255); }},
    {"SWFShape_addSolidFillStyle",
     [](SWFShape s, const Parts &) { EXPECT_EQ(SWFFill_getIdx(SWFShape_addSolidFillStyle(s, 1, 2, 3, 4)), 0); }},
    {"SWFShape_addGradientFillStyle",
     [](SWFShape s, const Parts &p) { SWFShape_addGradientFillStyle(s, p.gradient, 0x10); }},
    {"SWFShape_addBitmapFillStyle",
     [](SWFShape s, const Parts &p) { SWFShape_addBitmapFillStyle(s, p.bitmap, 0x40); }},
    {"SWFShape_setLeftFillStyle",
     [](SWFShape s, const Parts &p) { SWFShape_setLeftFillStyle(s, SWFFill_getFillStyle(p.fill)); }},
    {"SWFShape_setRightFillStyle", [](SWFShape s, const Parts &) { SWFShape_setRightFillStyle(s, nullptr); }},
    {"SWFShape_movePenTo", [](SWFShape s, const Parts &) { SWFShape_movePenTo(s, 5, 5); }},
    {"SWFShape_movePen", [](SWFShape s, const Parts &) { SWFShape_movePen(s, 5, 5); }},
    {"SWFShape_drawLine", [](SWFShape s, const Parts &) { SWFShape_drawLine(s, 5, 0); }},
    {"SWFShape_drawLineTo", [](SWFShape s, const Parts &) { SWFShape_drawLineTo(s, 5, 5); }},
    {"SWFShape_drawCurve", [](SWFShape s, const Parts &) { SWFShape_drawCurve(s, 5, 0, 5, 0); }},
    {"SWFShape_drawCurveTo", [](SWFShape s, const Parts &) { SWFShape_drawCurveTo(s, 5, 0, 5, 5); }},
    {"SWFShape_drawCubic",
     [](SWFShape s, const Parts &) { EXPECT_EQ(SWFShape_drawCubic(s, 0, 9, 9, 0, 0, -9), 0); }},
    {"SWFShape_drawCubicTo",
     [](SWFShape s, const Parts &) { EXPECT_EQ(SWFShape_drawCubicTo(s, 0, 9, 9, 9, 9, 0), 0); }},
    {"SWFShape_drawArc", [](SWFShape s, const Parts &) { SWFShape_drawArc(s, 5, 0, 90); }},
    {"SWFShape_drawCircle", [](SWFShape s, const Parts &) { SWFShape_drawCircle(s, 5); }},
    {"SWFShape_drawCharacterBounds",
     [](SWFShape s, const Parts &p) { SWFShape_drawCharacterBounds(s, p.character); }},
    {"SWFShape_setLine", [](SWFShape s, const Parts &) { SWFShape_setLine(s, 2, 0, 0, 0, 255); }},
    {"SWFShape_addSolidFill", [](SWFShape s, const Parts &) { destroySWFFill(SWFShape_addSolidFill(s, 1, 2, 3, 4)); }},
    {"SWFShape_addGradientFill",
     [](SWFShape s, const Parts &p) { destroySWFFill(SWFShape_addGradientFill(s, p.gradient, 0x12)); }},
    {"SWFShape_addBitmapFill",
     [](SWFShape s, const Parts &p) { destroySWFFill(SWFShape_addBitmapFill(s, p.bitmap, 0x41)); }},
    {"SWFShape_setLeftFill", [](SWFShape s, const Parts &p) { SWFShape_setLeftFill(s, p.fill); }},
    {"SWFShape_setRightFill", [](SWFShape s, const Parts &p) { SWFShape_setRightFill(s, p.fill); }},
    {"SWFShape_addStyleHeader", [](SWFShape s, const Parts &) { SWFShape_addStyleHeader(s); }},
};

// Completion, by the movie or by the host's SWFShape_end, fixes the shape:
// every drawing, style and fill operation afterwards warns, naming itself,
// and changes neither the bytes nor the pen.
TEST_F(ShapeTest, OperationsOnACompletedShapeWarnAndChangeNothing) {
  // The gradient, bitmap and character are made once and outlive every shape in the loops, so they
  // are destroyed after the last of them.
  Parts parts;
  parts.gradient = newSWFGradient();
  parts.bitmap = tulotest::makeBitmap(2, 2);
  parts.character = tulotest::newFakeCharacter();
  // Gives the drawing of character bounds a real rectangle to work from, so that its refusal comes
  // from the completed shape and not from missing bounds.
  parts.character->bounds = newSWFRect(0, 100, 0, 100);
  for (bool byHost : {false, true}) {
    for (const ShapeOperation &op : kShapeOperations) {
      SCOPED_TRACE(std::string(op.name) + (byHost ? ", ended by the host" : ", completed"));
      ShapePtr shape(newSWFShape());
      SWFShape_setLineStyle(shape.get(), 20, 0, 0, 0, 255);
      parts.fill = SWFShape_addSolidFill(shape.get(), 255, 0, 0, 255);
      SWFShape_setRightFill(shape.get(), parts.fill);
      SWFShape_drawScaledLine(shape.get(), 100, 0);
      // The two routes to completion must freeze the shape alike, so every operation runs once
      // after each.
      if (byHost) SWFShape_end(shape.get());
      else completeSWFBlock(asBlock(shape.get()));
      const std::string before = blockHex(asBlock(shape.get()));
      // The capture begins after the setup and completion, so the single warning counted below
      // comes from the operation itself.
      MessageCapture capture;
      op.apply(shape.get(), parts);
      EXPECT_TRUE(capture.errors().empty());
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], tulotest::frozenWarning(op.name));
      EXPECT_EQ(blockHex(asBlock(shape.get())), before);
      // The setup line ended at (100, 0). The pen is checked apart from the bytes, since a moved
      // pen would not show in output that is already written.
      EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 100);
      EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 0);
      destroySWFFill(parts.fill);
    }
  }
  destroySWFBlock(&parts.character->block);
  destroySWFBitmap(parts.bitmap);
  destroySWFGradient(parts.gradient);
}

TEST_F(ShapeTest, SecondEndChangesNothingSilently) {
  ShapePtr shape(newSWFShape());
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  // Completion comes first. Ending the shape again is accepted without a warning, unlike the
  // drawing and style calls, because the host may end a shape that is already complete.
  const int length = completeSWFShapeBlock(asBlock(shape.get()));
  MessageCapture capture;
  SWFShape_end(shape.get());
  EXPECT_EQ(completeSWFShapeBlock(asBlock(shape.get())), length);
  EXPECT_TRUE(capture.warnings().empty());
}

// A pen beyond the int range of twips is refused: the sums of the relative
// forms are formed in 64 bits and checked before anything is drawn.  Every
// value below has twips of its own; only the sum with the pen at
// (1e9, -1e9) twips leaves the range.
TEST_F(ShapeTest, PenBeyondTheIntRangeIsRefused) {
  // The float forms take units of 20 twips: 1.07e8 is 2.14e9 twips, just under INT_MAX
  // (2147483647), but with the pen's 1e9 it reaches 3.14e9. The arc's radius of 6e7 is 1.2e9
  // twips, which from the pen goes to 2.2e9.
  struct Case {
    const char *name;
    void (*apply)(SWFShape);
  };
  const Case cases[] = {
      {"SWFShape_moveScaledPen", [](SWFShape s) { SWFShape_moveScaledPen(s, INT_MAX, 0); }},
      {"SWFShape_moveScaledPen", [](SWFShape s) { SWFShape_moveScaledPen(s, 0, INT_MIN); }},
      {"SWFShape_drawScaledLine", [](SWFShape s) { SWFShape_drawScaledLine(s, INT_MAX, 0); }},
      {"SWFShape_drawScaledCurve", [](SWFShape s) { SWFShape_drawScaledCurve(s, 0, INT_MIN, 0, -5); }},
      {"SWFShape_movePen", [](SWFShape s) { SWFShape_movePen(s, 1.07e8f, 0); }},
      {"SWFShape_drawLine", [](SWFShape s) { SWFShape_drawLine(s, 0, -1.07e8f); }},
      {"SWFShape_drawCurve", [](SWFShape s) { SWFShape_drawCurve(s, 1.07e8f, 0, 0, 0); }},
      // each point is relative to the one before: C = 2 x 2e9 twips
      {"SWFShape_drawCubic", [](SWFShape s) { SWFShape_drawCubic(s, 1e8f, 0, 1e8f, 0, 0, 0); }},
      {"SWFShape_drawArc", [](SWFShape s) { SWFShape_drawArc(s, 6e7f, 0, 90); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The second shape gets the same setup but not the refused call. Comparing the two streams
    // shows that nothing was recorded, without spelling out bytes for each case.
    ShapePtr shape(newSWFShape()), untouched(newSWFShape());
    for (SWFShape s : {shape.get(), untouched.get()}) {
      SWFShape_moveScaledPenTo(s, 1000000000, -1000000000);
      SWFShape_drawScaledLine(s, 100, 0);
    }
    MessageCapture capture;
    c.apply(shape.get());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0],
              std::string(c.name) + ": a value is beyond the twip range; the call is ignored");
    EXPECT_EQ(recordStreamHex(shape.get()), recordStreamHex(untouched.get()));
  }
}

TEST_F(ShapeTest, RecordArrayGrowsPastManyRecords) {
  ShapePtr shape(newSWFShape());
  // One-twip edges keep each record at 10 bits, so the pattern repeats every 40 bits: C0 70 1C 07
  // 01 after the width byte.
  for (int i = 0; i < 100; ++i) SWFShape_drawScaledLine(shape.get(), 1, 0);
  EXPECT_EQ(shape->nRecords, 100);
  // 100 edges of 10 bits (11 0000 00 01) and the end record: 1006 bits
  const tulotest::Bytes stream = tulotest::fromHex(recordStreamHex(shape.get()));
  ASSERT_EQ(stream.size(), 1u + 126);
  EXPECT_EQ(tulotest::hex(stream.data(), 6), "00 C0 70 1C 07 01");
  // Encoding releases the records and clears their count, so anything that inspects them has to
  // run before the stream is taken.
  EXPECT_EQ(shape->records, nullptr);
  EXPECT_EQ(shape->nRecords, 0);
}

TEST_F(ShapeTest, FromBitmapTag) {
  // Creation order fixes the ids in the bytes below: the bitmap must come first to be 1. Its 2 by
  // 3 pixels become 40 by 60 twips.
  SWFBitmap bitmap = tulotest::makeBitmap(2, 3);  // id 1
  ShapePtr shape(newSWFShapeFromBitmap(bitmap));  // id 2
  SWFCharacter c = reinterpret_cast<SWFCharacter>(shape.get());
  // The fill refers to the bitmap by id, so the shape lists it as a dependency. The count is
  // asserted before the first entry is read.
  ASSERT_EQ(c->nDependencies, 1);
  EXPECT_EQ(c->dependencies[0], reinterpret_cast<SWFCharacter>(bitmap));
  // Body (30 bytes, header 32 << 6 | 30 = 0x081E):
  //  02 00                       id 2
  //  38 05 00 1E 00              RECT nBits 7: 00111 0 40 0 60
  //  01 40 01 00                 one tiled bitmap fill of bitmap 1
  //  D9 40 00 05 00 00 00        matrix: 1 10110 (22) 20.0 = 1310720 twice,
  //                              no rotate, translate width 0
  //  00                          no lines
  //  10                          index widths: fill 1, line 0
  //  000100 1                    right fill 1
  //  11 0101 00 0101000          (40, 0)
  //  11 0101 01 0111100          (0, 60)
  //  11 0101 00 1011000          (-40, 0)
  //  11 0101 01 1000100          (0, -60)
  //  000000                      end
  EXPECT_EQ(blockHex(asBlock(shape.get())),
            "1E 08 02 00 38 05 00 1E 00 01 40 01 00 D9 40 00 05 00 00 00 00 10 "
            "13 A8 A3 55 E6 A5 8D 58 80 00");
  destroySWFBitmap(bitmap);
}

TEST_F(ShapeTest, FromLargeBitmapDrawsWithoutReport) {
  // At 20 twips per pixel the width is 80000, beyond the 65535 that one edge can hold. A line of
  // that length drawn by a caller would be reported, but here the outline is made without an
  // error.
  SWFBitmap bitmap = tulotest::makeBitmap(4000, 10);  // 80000 twips wide
  MessageCapture capture;
  ShapePtr shape(newSWFShapeFromBitmap(bitmap));
  EXPECT_TRUE(capture.errors().empty());
  const Bounds b = boundsOf(shape.get());
  EXPECT_EQ(b.maxX, 80000);
  EXPECT_EQ(b.maxY, 200);
  // The outline returns to its starting corner even though its long sides do not fit one edge
  // each.
  EXPECT_EQ(SWFShape_getScaledPenX(shape.get()), 0);
  EXPECT_EQ(SWFShape_getScaledPenY(shape.get()), 0);
  destroySWFBitmap(bitmap);
}

TEST_F(ShapeTest, MoveBeyondThirtyOneBitsIsLeftOut) {
  ShapePtr shape(newSWFShape());
  // A move stores its width in 5 bits, so 31 is the largest. 1 << 30 needs 31 bits plus a sign,
  // which makes 32.
  SWFShape_moveScaledPenTo(shape.get(), 1 << 30, 0);
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  // With this block type the output holds just the index widths and records, with no id, RECT or
  // style tables, as the expected bytes show. It has to be set before the shape is ended, because
  // that is when the output is written.
  shape->character.block.type = static_cast<SWFBlocktype>(0);
  MessageCapture capture;
  SWFShape_end(shape.get());
  ASSERT_FALSE(capture.errors().empty());
  EXPECT_EQ(capture.errors()[0], "failed assertion");
  // only the edge: 00 | 11 0000 00 01 | 000000
  EXPECT_EQ(tulotest::outputHex(SWFShape_getOutput(shape.get())), "00 C0 40");
}

}  // namespace

// ---- shapes of many records ------------------------------------------------

namespace {

// A drawing step: 'L' line (a, b), 'C' curve (a, b, c, d), 'M' move to
// (a, b), 'F' right fill a (1-based), 'W' line style of width a.
struct Op {
  char kind;
  // Values a kind does not use are 0. A curve's c and d are measured from its control point, not
  // from its start.
  int a, b, c, d;
};

// A shape record as the stream holds it: type 0 state change (flags and
// move, fill 0, fill 1, line), 1 straight edge (dx, dy), 2 curve.
struct Rec {
  int type, flags;
  // A state change uses slots 0 and 1 for the move, 2 and 3 for the two fills and 4 for the line;
  // edges fill from slot 0. Unused slots must be 0 because equality compares all five, and the
  // flags tell a selected 0 from an absent one.
  int v[5];
  bool operator==(const Rec &o) const {
    return type == o.type && flags == o.flags && std::equal(v, v + 5, o.v);
  }
};

std::string describe(const Rec &r) {
  // Gives type/flags and then the five values: a horizontal edge of 1 reads "1/0 1 0 0 0 0".
  std::string s = std::to_string(r.type) + "/" + std::to_string(r.flags);
  for (int x : r.v) s += " " + std::to_string(x);
  return s;
}

// The records the format's rules make of the steps: successive moves and
// selections share one state change, and one after the last edge is left
// out.  *drawn counts it as a record all the same.
std::vector<Rec> recordsOf(const std::vector<Op> &ops, int *drawn) {
  std::vector<Rec> recs;
  // Stands in for the shape's line table: widths in order of first use, each index counting from
  // 1. Width alone identifies a style because the test draws every line in the same colour.
  std::vector<int> widths;
  bool open = false;
  Rec state{};
  for (const Op &op : ops) {
    if (op.kind == 'L' || op.kind == 'C') {
      // A pending state change is written just before the edge it applies to. If no edge follows
      // it stays out of the result, though the count returned through drawn includes it.
      if (open) recs.push_back(state);
      open = false;
      if (op.kind == 'L') recs.push_back({1, 0, {op.a, op.b, 0, 0, 0}});
      else recs.push_back({2, 0, {op.a, op.b, op.c, op.d, 0}});
      continue;
    }
    // Starts from zeros so that nothing carries over from the previous state change. While one is
    // open, a later move or selection of the same kind overwrites the earlier value.
    if (!open) state = Rec{0, 0, {0, 0, 0, 0, 0}};
    open = true;
    if (op.kind == 'M') {
      state.flags |= SWF_SHAPE_MOVETOFLAG;
      state.v[0] = op.a;
      state.v[1] = op.b;
    } else if (op.kind == 'F') {
      state.flags |= SWF_SHAPE_FILLSTYLE1FLAG;
      state.v[3] = op.a;
    } else {
      auto at = std::find(widths.begin(), widths.end(), op.a);
      if (at == widths.end()) at = widths.insert(widths.end(), op.a);
      state.flags |= SWF_SHAPE_LINESTYLEFLAG;
      state.v[4] = int(at - widths.begin()) + 1;
    }
  }
  *drawn = int(recs.size()) + (open ? 1 : 0);
  return recs;
}

// The records of a record stream (index-width byte, records, end record),
// read with the format's rules.
std::vector<Rec> decodeRecords(const tulotest::Bytes &stream) {
  size_t pos = 0;
  // Reads n bits, highest first. Past the end of the stream it supplies zeros, so a stream that is
  // cut short decodes to an end record instead of reading outside the buffer.
  auto bits = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos)
      v = v << 1 | (pos / 8 < stream.size() ? (stream[pos / 8] >> (7 - pos % 8)) & 1u : 0u);
    return v;
  };
  // Turns an n-bit two's-complement value into an int: with n = 2, binary 11 is 3, and 3 - 4 = -1.
  // The 64-bit arithmetic leaves room for the widest fields.
  auto sbits = [&](int n) {
    const uint32_t v = bits(n);
    return (v >> (n - 1)) & 1 ? int(int64_t(v) - (int64_t(1) << n)) : int(v);
  };
  const int fillBits = int(bits(4)), lineBits = int(bits(4));
  std::vector<Rec> recs;
  while (pos < stream.size() * 8) {
    if (bits(1) == 0) {
      // Five zero flags mark the end record. Leaving the loop here keeps the padding bits from
      // being read as further records.
      Rec r{0, int(bits(5)), {0, 0, 0, 0, 0}};
      if (r.flags == 0) break;
      if (r.flags & SWF_SHAPE_MOVETOFLAG) {
        // The move width is stored as it is, whereas both kinds of edge store theirs less 2. The
        // fields that follow must be read in the order move, fill 0, fill 1, line.
        const int n = int(bits(5));
        r.v[0] = sbits(n);
        r.v[1] = sbits(n);
      }
      if (r.flags & SWF_SHAPE_FILLSTYLE0FLAG) r.v[2] = int(bits(fillBits));
      if (r.flags & SWF_SHAPE_FILLSTYLE1FLAG) r.v[3] = int(bits(fillBits));
      if (r.flags & SWF_SHAPE_LINESTYLEFLAG) r.v[4] = int(bits(lineBits));
      recs.push_back(r);
    } else if (bits(1) == 1) {
      const int n = int(bits(4)) + 2;
      Rec r{1, 0, {0, 0, 0, 0, 0}};
      // A set bit means both deltas follow. Otherwise one more bit chooses vertical (1) or
      // horizontal (0), and the other delta keeps its 0.
      if (bits(1)) {
        r.v[0] = sbits(n);
        r.v[1] = sbits(n);
      } else if (bits(1)) {
        r.v[1] = sbits(n);
      } else {
        r.v[0] = sbits(n);
      }
      recs.push_back(r);
    } else {
      const int n = int(bits(4)) + 2;
      Rec r{2, 0, {0, 0, 0, 0, 0}};
      for (int k = 0; k < 4; ++k) r.v[k] = sbits(n);
      recs.push_back(r);
    }
  }
  return recs;
}

// Deltas of every width an edge takes: small, horizontal, vertical, and
// up to the largest that fits.
int delta(uint32_t &seed) {
  // Unsigned arithmetic wraps, so a given seed yields the same sequence on every run. From seed 3
  // the next value is 3310558080: its magnitude bits give 21275, shifted right by 8 to 83, and the
  // even value makes it +83. The magnitude cannot exceed 65535, so no edge is split and one step
  // stays one record.
  seed = seed * 1103515245u + 12345u;
  const int magnitude = int((seed >> 8) % 65536) >> int((seed >> 4) % 16);
  return (seed & 1) ? -magnitude : magnitude;
}

std::vector<Op> lines(int n, uint32_t seed) {
  std::vector<Op> ops;
  for (int i = 0; i < n; ++i) {
    int dx = delta(seed), dy = delta(seed);
    // Every seventh line is made horizontal and another vertical, to cover the short edge forms.
    // The check for a zero line comes last because these two can create one, and a zero line
    // leaves no record, which would shift the record counts the cases depend on.
    if (i % 7 == 3) dy = 0;
    if (i % 7 == 5) dx = 0;
    if (dx == 0 && dy == 0) dx = 1;
    ops.push_back({'L', dx, dy, 0, 0});
  }
  return ops;
}

std::vector<Op> mixed(int n) {
  std::vector<Op> ops;
  uint32_t seed = 11;
  for (int i = 0; i < n; ++i) {
    // Also true at i = 0, where the move, the fill and the line style below all come before the
    // first edge and share one state change.
    if (i % 997 == 0) {
      ops.push_back({'M', delta(seed), delta(seed), 0, 0});
      ops.push_back({'F', 1 + i % 3, 0, 0, 0});
    }
    if (i % 1503 == 0) ops.push_back({'W', 20 * (1 + i % 3), 0, 0, 0});
    // Setting the lowest bit makes a delta odd and therefore not zero, so no step vanishes. It
    // cannot push a magnitude beyond 65535.
    if (i % 3 == 0) ops.push_back({'C', delta(seed) | 1, delta(seed), delta(seed), delta(seed) | 1});
    else ops.push_back({'L', delta(seed) | 1, delta(seed), 0, 0});
  }
  ops.push_back({'M', 5, 5, 0, 0});  // trailing: left out
  return ops;
}

std::vector<Op> concat(std::initializer_list<std::vector<Op>> parts) {
  std::vector<Op> ops;
  for (const auto &p : parts) ops.insert(ops.end(), p.begin(), p.end());
  return ops;
}

}  // namespace

// Past 32768 records a shape packs them; its record stream holds what was
// drawn all the same, record for record.
TEST_F(ShapeTest, ManyRecordsEncodeAsDrawn) {
  struct Case {
    const char *name;
    std::vector<Op> ops;
  };
  // The last two cases place a state change at the packing limit. After 32767 lines the move opens
  // record 32768 and the fill must still join it; after 32768 lines the fill opens the first
  // record past the limit.
  const Case cases[] = {
      {"lines of every width", lines(40000, 3)},
      {"lines, curves, moves and selections", mixed(45000)},
      {"a selection merged across the 32768th record",
       concat({lines(32767, 5), {{'M', 100, -100, 0, 0}, {'F', 2, 0, 0, 0}}, lines(100, 6)})},
      {"the 32768th record an edge, a trailing selection",
       concat({lines(32768, 7), {{'F', 3, 0, 0, 0}}, lines(100, 8), {{'W', 40, 0, 0, 0}}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr shape(newSWFShape());
    SWFFillStyle fills[3];
    // Green values 0, 100 and 200 keep the three styles distinct, so they get indices 1 to 3, the
    // numbers that the F steps and the decoded records use.
    for (int i = 0; i < 3; ++i) fills[i] = SWFShape_addSolidFillStyle(shape.get(), 255, i * 100, 0, 255);
    for (const Op &op : c.ops) {
      switch (op.kind) {
        case 'L': SWFShape_drawScaledLine(shape.get(), op.a, op.b); break;
        case 'C': SWFShape_drawScaledCurve(shape.get(), op.a, op.b, op.c, op.d); break;
        case 'M': SWFShape_moveScaledPenTo(shape.get(), op.a, op.b); break;
        case 'F': SWFShape_setRightFillStyle(shape.get(), fills[op.a - 1]); break;
        default: SWFShape_setLineStyle(shape.get(), op.a, 0, 0, 0, 255); break;
      }
    }
    int drawn = 0;
    const std::vector<Rec> expected = recordsOf(c.ops, &drawn);
    // Compared before the stream is taken, because encoding sets the count back to 0. The drawn
    // count includes a trailing state change that the stream leaves out.
    EXPECT_EQ(shape->nRecords, drawn);
    const std::vector<Rec> got = decodeRecords(tulotest::fromHex(recordStreamHex(shape.get())));
    // Equal sizes are required first, since the search below walks the expected records without
    // checking for their end.
    ASSERT_EQ(got.size(), expected.size());
    const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
    // Reports just the first difference. Once one record is misread the bits after it may be out
    // of step, and listing them all would bury the cause.
    if (diff.first != got.end())
      ADD_FAILURE() << "record " << (diff.first - got.begin()) << ": " << describe(*diff.first) << ", drawn "
                    << describe(*diff.second);
  }
}
