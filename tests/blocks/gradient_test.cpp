// Gradients: stops, ratios and the GRADIENT / MORPHGRADIENT records.
#include <gtest/gtest.h>

#include "blocks/gradient.h"
#include "refusals.hpp"
#include "testutil.hpp"

using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Every case gets a fresh gradient, so entries[0] is the stop under test. The stored ratio is the
// low byte of floor(ratio * 255): 0.5 gives 127.5, then 127, and -1.0 gives -255, whose low byte
// is 256 - 255 = 1. Values outside 0 to 1 wrap and are not clamped.
TEST(Gradient, Ratios) {
  struct Case { float ratio; int stored; };
  const Case cases[] = {
      {0.0f, 0}, {0.5f, 127}, {1.0f, 255},
      {1.01f, 1},     // floor(257.55) = 257, low byte 1
      {-0.1f, 230},   // floor(-25.5) = -26, low byte 230
      {-1.0f, 1},     // -255
      {8.4e6f, 128},  // 2142000000, near the end of the int range: low byte 128
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratio);
    SWFGradient g = newSWFGradient();
    SWFGradient_addEntry(g, c.ratio, 1, 2, 3, 4);
    ASSERT_EQ(g->nGrads, 1);
    EXPECT_EQ(g->entries[0].ratio, c.stored);
    destroySWFGradient(g);
  }
}

// A ratio without an int value of floor(ratio * 255) is reported and adds no
// stop.
TEST(Gradient, RatiosWithoutAByteAreRefused) {
  for (const tulotest::BadValue &v : tulotest::kBadValues) {
    SCOPED_TRACE(v.name);
    SWFGradient g = newSWFGradient();
    // A valid stop goes in first, so that the count and the written record can show that the
    // refused call left it unchanged: 0.5 is still stored as 7F with colour 01 02 03 04.
    SWFGradient_addEntry(g, 0.5f, 1, 2, 3, 4);
    tulotest::MessageCapture capture;
    SWFGradient_addEntry(g, v.value, 5, 6, 7, 8);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0],
              tulotest::refusal("SWFGradient_addEntry", v, "a ratio is beyond the int range"));
    EXPECT_EQ(g->nGrads, 1);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeGradient(out.get(), g, SWF_DEFINESHAPE3);
    EXPECT_EQ(outputHex(out.get()), "01 7F 01 02 03 04");
    destroySWFGradient(g);
  }
}

TEST(Gradient, NinthStopIsIgnored) {
  SWFGradient g = newSWFGradient();
  // The ratios are multiples of 1/8. The ninth stop would carry colour 8, so finding 7 in the last
  // entry shows that it neither replaced nor shifted an earlier one.
  for (int i = 0; i < 9; ++i) SWFGradient_addEntry(g, i / 8.0f, i, i, i, i);
  EXPECT_EQ(g->nGrads, 8);
  EXPECT_EQ(g->entries[7].r, 7);
  OutputPtr out(newSWFOutput());
  SWFOutput_writeGradient(out.get(), g, SWF_DEFINESHAPE3);
  // One count byte, then 5 bytes for a stop: the ratio and four colour bytes, 41 in all.
  EXPECT_EQ(tulotest::outputBytes(out.get()).size(), 1u + 8 * 5);
  destroySWFGradient(g);
}

TEST(Gradient, Records) {
  SWFGradient g = newSWFGradient();
  SWFGradient_addEntry(g, 0, 0x11, 0x22, 0x33, 0x44);
  SWFGradient_addEntry(g, 1, 0x55, 0x66, 0x77, 0x88);
  struct Case { const char *name; SWFBlocktype type; const char *hex; };
  const Case cases[] = {
      {"with alpha", SWF_DEFINESHAPE3, "02 00 11 22 33 44 FF 55 66 77 88"},
      {"without alpha", SWF_DEFINESHAPE, "02 00 11 22 33 FF 55 66 77"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeGradient(out.get(), g, c.type);
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
  SWFGradient empty = newSWFGradient();
  OutputPtr out(newSWFOutput());
  SWFOutput_writeGradient(out.get(), empty, SWF_DEFINESHAPE3);
  EXPECT_EQ(outputHex(out.get()), "00");
  OutputPtr morph(newSWFOutput());
  // Two stops against none: the morph record shrinks to a zero count and carries no stops of the
  // longer gradient.
  SWFOutput_writeMorphGradient(morph.get(), g, empty);
  EXPECT_EQ(outputHex(morph.get()), "00");
  OutputPtr pair(newSWFOutput());
  // Stops are interleaved, start then end for the same index, so the record takes 1 + 2 * 10 = 21
  // bytes.
  SWFOutput_writeMorphGradient(pair.get(), g, g);
  EXPECT_EQ(outputHex(pair.get()),
            "02 00 11 22 33 44 00 11 22 33 44 FF 55 66 77 88 FF 55 66 77 88");
  destroySWFGradient(g);
  destroySWFGradient(empty);
}

}  // namespace
