// Colour transforms and the CXFORM / CXFORMWITHALPHA records.
#include <gtest/gtest.h>

#include <limits>

#include "blocks/cxform.h"
#include "testutil.hpp"

using tulotest::MessageCapture;
using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// One row of the encoding table: add and mult are in red, green, blue, alpha order, and tag picks
// the record form, since SWF_PLACEOBJECT writes no alpha values and SWF_PLACEOBJECT2 does.
struct CXformCase {
  const char *name;
  SWFBlocktype tag;
  int add[4];
  float mult[4];
  const char *hex;
};

// The bit patterns beside the rows read: offset flag, multiplier flag, four bits of width, then
// the multipliers if flagged, then the offsets if flagged, with zero bits filling the last byte.
// One signed width serves all the values, so 255 needs 9 bits and widens the zeros next to it.
// Where alpha is not written it does not count for the width either: an alpha offset of 10 leaves
// width 1.
const CXformCase kCXformCases[] = {
    // name                      tag               rAdd gAdd bAdd aAdd  multipliers         expected
    {"identity",                 SWF_PLACEOBJECT2, {0, 0, 0, 0},       {1, 1, 1, 1},      "00"},
    {"identity, no alpha",       SWF_PLACEOBJECT,  {0, 0, 0, 0},       {1, 1, 1, 1},      "00"},
    // 1 0 1001 | 011111111 000000000 x3
    {"red offset",               SWF_PLACEOBJECT2, {255, 0, 0, 0},     {1, 1, 1, 1},      "A5 FE 00 00 00 00"},
    {"red offset, no alpha",     SWF_PLACEOBJECT,  {255, 0, 0, 0},     {1, 1, 1, 1},      "A5 FE 00 00 00"},
    // 1 0 0001 | 0 0 0 : the alpha offset sets the flag without being written
    {"alpha offset, no alpha",   SWF_PLACEOBJECT,  {0, 0, 0, 10},      {1, 1, 1, 1},      "84 00"},
    // 1 0 0101 | 00000 00000 00000 01010
    {"alpha offset",             SWF_PLACEOBJECT2, {0, 0, 0, 10},      {1, 1, 1, 1},      "94 00 02 80"},
    // 0 1 1010 | 0010000000 0100000000 x3 : mult flag alone, width 10 from 1.0 = 256
    {"half red, mult only",      SWF_PLACEOBJECT2, {0, 0, 0, 0},       {0.5, 1, 1, 1},    "68 80 40 10 04 00"},
    // mults 0.0 -> 0, offsets -1 -> width 2: 1 1 0010 | 00 00 00 | 11 11 11 | pad
    {"black, minus one",         SWF_PLACEOBJECT,  {-1, -1, -1, 0},    {0, 0, 0, 1},      "C8 0F C0"},
    // alpha 0.999 -> 255: 0 1 1010 | 0100000000 x3 | 0011111111
    {"alpha mult 0.999",         SWF_PLACEOBJECT2, {0, 0, 0, 0},       {1, 1, 1, 0.999f}, "69 00 40 10 03 FC"},
};

TEST(CXform, EncodesRecord) {
  for (const auto &c : kCXformCases) {
    SCOPED_TRACE(c.name);
    OutputPtr out(newSWFOutput());
    SWFCXform cx = newSWFCXform(c.add[0], c.add[1], c.add[2], c.add[3], c.mult[0], c.mult[1], c.mult[2], c.mult[3]);
    SWFOutput_writeCXform(out.get(), cx, c.tag);
    EXPECT_EQ(outputHex(out.get()), c.hex);
    destroySWFCXform(cx);
  }
}

// Multipliers are stored as 256ths, rounded down: 0.999 × 256 = 255.74 gives 255, not 256. Offsets
// are stored as given.
TEST(CXform, MultipliersAreFloored) {
  SWFCXform cx = newSWFMultCXform(1.0f, 0.5f, -1.0f, 0.999f);
  EXPECT_EQ(cx->rMult, 256);
  EXPECT_EQ(cx->gMult, 128);
  EXPECT_EQ(cx->bMult, -256);
  EXPECT_EQ(cx->aMult, 255);
  EXPECT_EQ(cx->rAdd, 0);
  SWFCXform_setColorAdd(cx, 1, 2, 3, 4);
  EXPECT_EQ(cx->aAdd, 4);
  // Each setter replaces its own half only: the red offset 1 set above is still there afterwards.
  SWFCXform_setColorMult(cx, 2, 2, 2, 2);
  EXPECT_EQ(cx->aMult, 512);
  EXPECT_EQ(cx->rAdd, 1);
  destroySWFCXform(cx);
  // The half that a short constructor does not take stays neutral: multiplier 256 here, offset 0
  // above.
  SWFCXform add = newSWFAddCXform(5, 6, 7, 8);
  EXPECT_EQ(add->gAdd, 6);
  EXPECT_EQ(add->bMult, 256);
  destroySWFCXform(add);
}

TEST(CXform, RecordStartsOnAByte) {
  SWFCXform cx = newSWFAddCXform(0, 0, 0, 0);
  OutputPtr out(newSWFOutput());
  // A single 1 bit leaves the output in mid-byte. The record must first pad that byte to 80 and
  // then start its own 00; packed straight on, the seven bits would give just 80.
  SWFOutput_writeBits(out.get(), 1, 1);
  SWFOutput_writeCXform(out.get(), cx, SWF_PLACEOBJECT2);
  EXPECT_EQ(outputHex(out.get()), "80 00");
  destroySWFCXform(cx);
}

// The width field has four bits, so a value may take 15 signed bits at most, up to 16383. An
// offset reaches 16384 directly, a multiplier at 64.0 × 256.
TEST(CXform, OutOfScaleIsReportedAndWrittenNeutral) {
  struct Case { const char *name; int aAdd; float rMult; };
  const Case cases[] = {
      {"multiplier 64.0", 0, 64.0f},  // 16384: 16 signed bits
      {"offset 16384", 16384, 1.0f},
      {"multiplier 1e30", 0, 1e30f},  // beyond int: pinned, then reported
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Opened before the transform is made, so the single error expected covers making and writing
    // together.
    MessageCapture capture;
    SWFCXform cx = newSWFCXform(0, 0, 0, c.aAdd, c.rMult, 1, 1, 1);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeCXform(out.get(), cx, SWF_PLACEOBJECT2);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "color transform data out of scale");
    EXPECT_EQ(outputHex(out.get()), "00");
    destroySWFCXform(cx);
  }
  // Just below the limit: 63.99 -> 16381, 15 bits, no report.
  MessageCapture capture;
  SWFCXform cx = newSWFMultCXform(63.99f, 1, 1, 1);
  OutputPtr out(newSWFOutput());
  SWFOutput_writeCXform(out.get(), cx, SWF_PLACEOBJECT2);
  EXPECT_TRUE(capture.errors().empty());
  destroySWFCXform(cx);
}

// A multiplier that is not a number has no 8.8 value: refused, and the
// transform keeps the multipliers it had (identity for a new one).
TEST(CXform, NonFiniteMultipliersAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    MessageCapture capture;
    SWFCXform fresh = newSWFCXform(0, 0, 0, 0, bad, 1, 1, 1);
    SWFCXform kept = newSWFMultCXform(0.5f, 1, 1, 1);
    // Only green is bad, but the whole call is dropped: red stays 0.5 (128 in the bytes below) and
    // does not become the valid 1 passed here.
    SWFCXform_setColorMult(kept, 1, bad, 1, 1);
    // One report from the constructor and one from the setter; the assert also guards the index
    // below.
    ASSERT_EQ(capture.errors().size(), 2u);
    EXPECT_EQ(capture.errors()[1], "SWFCXform_setColorMult: a value is not a finite number; the call is ignored");
    OutputPtr out(newSWFOutput());
    SWFOutput_writeCXform(out.get(), fresh, SWF_PLACEOBJECT2);
    // Both records go to one output; the second starts on a new byte after the first one's 00.
    SWFOutput_writeCXform(out.get(), kept, SWF_PLACEOBJECT2);
    // identity: 00; half red as before: 68 80 40 10 04 00
    EXPECT_EQ(outputHex(out.get()), "00 68 80 40 10 04 00");
    destroySWFCXform(fresh);
    destroySWFCXform(kept);
  }
}

}  // namespace
