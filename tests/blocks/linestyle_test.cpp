// Line styles: equality and the LINESTYLEARRAY / MORPHLINESTYLEARRAY records.
#include <gtest/gtest.h>

#include "blocks/linestyle.h"
#include "testutil.hpp"

using tulotest::MessageCapture;
using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Builds line styles, compares them and checks the exact bytes that the plain and morph style
// arrays put into a fresh output. Widths are kept to 16 bits and colour parts to 8, so larger
// arguments wrap around. Ownership stays with the tests, which destroy each style after the last
// write that uses it.
TEST(LineStyle, Equality) {
  SWFLineStyle line = newSWFLineStyle(20, 1, 2, 3, 4);
  EXPECT_EQ(SWFLineStyle_getWidth(line), 20);
  EXPECT_EQ(SWFLineStyle_equals(line, 20, 1, 2, 3, 4), 1);
  EXPECT_EQ(SWFLineStyle_equals(line, 20 + 65536, 257, 2, 3, 4), 1);  // 16 and 8 bits
  EXPECT_EQ(SWFLineStyle_equals(line, 21, 1, 2, 3, 4), 0);
  EXPECT_EQ(SWFLineStyle_equals(line, 20, 1, 2, 3, 5), 0);
  destroySWFLineStyle(line);
  SWFLineStyle wide = newSWFLineStyle(70000, 0, 0, 0, 0);
  EXPECT_EQ(SWFLineStyle_getWidth(wide), 70000 - 65536);
  destroySWFLineStyle(wide);
}

TEST(LineStyle, WritesArrays) {
  SWFLineStyle a = newSWFLineStyle(20, 1, 2, 3, 4), b = newSWFLineStyle(0x140, 5, 6, 7, 8);
  struct Case { const char *name; SWFBlocktype type; const char *hex; };
  // A count byte, then for each style a little-endian width and its colour. DefineShape2 has no
  // alpha, so 04 and 08 drop out and the array shrinks from 13 bytes to 11.
  const Case cases[] = {
      {"DefineShape3", SWF_DEFINESHAPE3, "02 14 00 01 02 03 04 40 01 05 06 07 08"},
      {"DefineShape2", SWF_DEFINESHAPE2, "02 14 00 01 02 03 40 01 05 06 07"},
  };
  SWFLineStyle lines[] = {a, b};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OutputPtr out(newSWFOutput());
    SWFOutput_writeLineStyles(out.get(), lines, 2, c.type);
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
  {
    OutputPtr out(newSWFOutput());
    // An empty list still writes its count byte.
    SWFOutput_writeLineStyles(out.get(), nullptr, 0, SWF_DEFINESHAPE3);
    EXPECT_EQ(outputHex(out.get()), "00");
  }
  // start width, end width, start RGBA, end RGBA
  OutputPtr out(newSWFOutput());
  MessageCapture capture;
  SWFOutput_writeMorphLineStyles(out.get(), &a, 1, &b, 1);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(outputHex(out.get()), "01 14 00 40 01 01 02 03 04 05 06 07 08");
  destroySWFLineStyle(a);
  destroySWFLineStyle(b);
}

TEST(LineStyle, ManyStylesUseTheEscape) {
  std::vector<SWFLineStyle> lines;
  for (int i = 0; i < 255; ++i) lines.push_back(newSWFLineStyle(i, 0, 0, 0, 0));
  OutputPtr out(newSWFOutput());
  // From 255 styles on, FF announces a 16-bit count, here FF 00. The 00 00 after it is the width
  // of style 0, and each style takes 2 + 4 bytes.
  SWFOutput_writeLineStyles(out.get(), lines.data(), 255, SWF_DEFINESHAPE3);
  EXPECT_EQ(outputHex(out.get()).substr(0, 14), "FF FF 00 00 00");
  EXPECT_EQ(tulotest::outputBytes(out.get()).size(), 3u + 255 * 6);
  for (SWFLineStyle l : lines) destroySWFLineStyle(l);
}

TEST(LineStyle, UnpairedMorphStyles) {
  SWFLineStyle a = newSWFLineStyle(20, 1, 2, 3, 4), b = newSWFLineStyle(40, 5, 6, 7, 8);
  SWFLineStyle start[] = {a, b};
  MessageCapture capture;
  OutputPtr out(newSWFOutput());
  // The end list is one short. That is reported once, yet the count stays 2 and both pairs are
  // written.
  SWFOutput_writeMorphLineStyles(out.get(), start, 2, &b, 1);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "failed assertion");
  // pair 1: a with b; pair 2: b stands for both ends
  EXPECT_EQ(outputHex(out.get()),
            "02 14 00 28 00 01 02 03 04 05 06 07 08 28 00 28 00 05 06 07 08 05 06 07 08");
  destroySWFLineStyle(a);
  destroySWFLineStyle(b);
}

}  // namespace
