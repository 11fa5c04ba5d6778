// Rectangles and the RECT record.
#include <gtest/gtest.h>

#include <climits>

#include "blocks/rect.h"
#include "blocks/output.h"
#include "testutil.hpp"

using tulotest::MessageCapture;
using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Builds rectangles through the C calls, then checks their bounds, sizes and encoded bits. The
// helper reads the four sides back in the order the constructor and setter take them: min x, max
// x, min y, max y. Encoding tests write a rectangle into a fresh output and compare its hex and
// bit count. Rectangles are destroyed by hand at the end of each test, while OutputPtr holds the
// outputs.
void expectRect(SWFRect r, int minX, int maxX, int minY, int maxY) {
  int a, b, c, d;
  SWFRect_getBounds(r, &a, &b, &c, &d);
  EXPECT_EQ(a, minX);
  EXPECT_EQ(b, maxX);
  EXPECT_EQ(c, minY);
  EXPECT_EQ(d, maxY);
}

TEST(Rect, ConstructorNormalisesSetterDoesNot) {
  SWFRect r = newSWFRect(10, 0, 5, -5);
  expectRect(r, 0, 10, -5, 5);
  SWFRect_setBounds(r, 10, 0, 5, -5);
  expectRect(r, 10, 0, 5, -5);
  // The setter kept the sides reversed, so the width is 0 - 10 = -10.
  EXPECT_EQ(SWFRect_getWidth(r), -10);
  EXPECT_EQ(SWFRect_getHeight(r), -10);
  SWFRect copy = SWFRect_copy(r);  // copies go through the constructor
  expectRect(copy, 0, 10, -5, 5);
  EXPECT_EQ(SWFRect_getWidth(copy), 10);
  destroySWFRect(copy);
  destroySWFRect(r);
}

TEST(Rect, IncludeRectAndPoint) {
  SWFRect a = newSWFRect(0, 10, 0, 10);
  SWFRect b = newSWFRect(-5, 5, 20, 30);
  SWFRect_includeRect(a, b);
  expectRect(a, -5, 10, 0, 30);
  SWFRect p = newSWFRect(0, 0, 0, 0);
  // The last argument is a margin around the point: x reaches 90 to 110 and y 190 to 210, and the
  // minimums stay 0.
  SWFRect_includePoint(p, 100, 200, 10);
  expectRect(p, 0, 110, 0, 210);
  // Only min x moves, to -3 - 2 = -5.
  SWFRect_includePoint(p, -3, 50, 2);
  expectRect(p, -5, 110, 0, 210);
  destroySWFRect(a);
  destroySWFRect(b);
  destroySWFRect(p);
}

// Near the end of the int range the grown sides stop there instead of
// overflowing; so do widths and heights that no int holds.
TEST(Rect, IncludePointAndSizesAtTheIntRange) {
  SWFRect r = newSWFRect(0, 0, 0, 0);
  SWFRect_includePoint(r, INT_MAX, INT_MIN, 100);
  expectRect(r, 0, INT_MAX, INT_MIN, 0);
  SWFRect_includePoint(r, INT_MIN + 5, INT_MAX - 5, 10);
  expectRect(r, INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  // The true width is 2^32 - 1.
  EXPECT_EQ(SWFRect_getWidth(r), INT_MAX);
  EXPECT_EQ(SWFRect_getHeight(r), INT_MAX);
  SWFRect_setBounds(r, INT_MAX, INT_MIN, INT_MAX, INT_MIN);
  EXPECT_EQ(SWFRect_getWidth(r), INT_MIN);
  destroySWFRect(r);
}

TEST(Rect, Encodes) {
  struct Case { const char *name; int minX, maxX, minY, maxY; int numBits; const char *hex; };
  // The bit count is 5 + 4 × the width of a side, so 14 bits a side give 61. A null hex leaves
  // only the length checked.
  const Case cases[] = {
      // 01110 | 0 x14 | 6400 = 01100100000000 | 0 x14 | 4800 = 01001011000000 -> 61 bits
      {"default frame", 0, 6400, 0, 4800, 61, "70 00 0C 80 00 00 96 00"},
      // 00001 0 0 0 0
      {"empty", 0, 0, 0, 0, 9, "08 00"},
      // 00010 11 01 11 01: -1 takes two bits
      {"unit square", -1, 1, -1, 1, 13, "16 E8"},
      // 01111 | 0 x15 | 11000 = 000001010111111000 ... (width 15 from 11000)
      {"550x400", 0, 11000, 0, 8000, 65, "78 00 05 5F 00 00 0F A0 00"},
      // width 31 is the largest that fits: (2^30 - 1) needs 31 signed bits
      {"largest", 0, (1 << 30) - 1, 0, 0, 129, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SWFRect r = newSWFRect(c.minX, c.maxX, c.minY, c.maxY);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeRect(out.get(), r);
    EXPECT_EQ(SWFRect_numBits(r), c.numBits);
    // Whole bytes plus the bits used in the current one, 7 × 8 + 5 for 61, must match the
    // predicted size.
    EXPECT_EQ((out->pos - out->buffer) * 8 + out->bitpos, c.numBits);
    if (c.hex) {
      EXPECT_EQ(outputHex(out.get()), c.hex);
    }
    destroySWFRect(r);
  }
}

TEST(Rect, RecordDoesNotAlign) {
  SWFRect r = newSWFRect(0, 0, 0, 0);
  OutputPtr out(newSWFOutput());
  // One bit leaves the output inside a byte; an aligned record would give 80 08 00 instead.
  SWFOutput_writeBits(out.get(), 1, 1);
  SWFOutput_writeRect(out.get(), r);  // 1 | 00001 0000
  EXPECT_EQ(outputHex(out.get()), "84 00");
  destroySWFRect(r);
}

TEST(Rect, TooLargeIsReportedAndWrittenEmpty) {
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    MessageCapture capture;
    // Magnitude bits plus a sign bit make 32 for either sign, one more than the 5-bit width field
    // can hold.
    SWFRect r = newSWFRect(0, sign * (1 << 30), 0, 0);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeRect(out.get(), r);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "SWFRect too large for file format");
    // The record left behind is the empty rectangle: a 5-bit zero width.
    EXPECT_EQ(outputHex(out.get()), "00");
    // No side values follow the zero width, unlike the 9 bits of a rectangle whose sides are all
    // 0.
    EXPECT_EQ(SWFRect_numBits(r), 5);
    destroySWFRect(r);
  }
}

}  // namespace
