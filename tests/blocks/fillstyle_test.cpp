// Fill styles: kinds, equality, FILLSTYLEARRAY and MORPHFILLSTYLEARRAY.
#include <gtest/gtest.h>

#include <functional>

#include "blocks/fillstyle.h"
#include "blocks/gradient.h"
#include "shapes.hpp"

using tulotest::MessageCapture;
using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Checks fill styles from creation through comparison to the bytes written for shape and morph
// tags. Each test builds styles over the fixture's gradient and bitmap, or its own, hands them to
// the library as an array of pointers, and compares the output with literal hex. Tests that
// provoke an error hold a MessageCapture while the call runs, so that the report lands in a list
// they can count. Expected bytes include the bitmap's character id, which is why every test starts
// from a reset library.
class FillStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come before makeBitmap: the expected hex of the bitmap rows spells the id as
    // 01 00, which holds only if this bitmap is the first character made.
    tulotest::resetLibrary();
    gradient = newSWFGradient();
    bitmap = tulotest::makeBitmap(4, 4);  // id 1
  }
  void TearDown() override {
    destroySWFGradient(gradient);
    destroySWFBitmap(bitmap);
  }
  SWFGradient gradient = nullptr;
  SWFBitmap bitmap = nullptr;
};

// Ties a style to a scope, so that it is freed even when a failed ASSERT leaves the test early.
// Give each style to one Owned only. The member is public because tests change its type and pass
// its address as an array of one style.
struct Owned {
  explicit Owned(SWFFillStyle f) : fill(f) {}
  ~Owned() { destroySWFFillStyle(fill); }
  SWFFillStyle fill;
};

// Gradient flags count by their low byte only: 0x112 gives 0x12, radial, while 0, 0x10 and 0x11
// all end up linear. For bitmaps 0x41 alone gives the clipped kind here; 0, 0x40 and 0x42 become
// tiled.
TEST_F(FillStyleTest, KindsFromFlags) {
  struct Case { const char *name; int flags; bool isGradient; int kind; };
  const Case cases[] = {
      {"gradient 0", 0, true, FILLSTYLE_LINEAR_GRADIENT},
      {"gradient 0x10", 0x10, true, FILLSTYLE_LINEAR_GRADIENT},
      {"gradient 0x11", 0x11, true, FILLSTYLE_LINEAR_GRADIENT},
      {"gradient 0x12", 0x12, true, FILLSTYLE_RADIAL_GRADIENT},
      {"gradient 0x112 (low byte)", 0x112, true, FILLSTYLE_RADIAL_GRADIENT},
      {"bitmap 0", 0, false, FILLSTYLE_TILED_BITMAP},
      {"bitmap 0x40", 0x40, false, FILLSTYLE_TILED_BITMAP},
      {"bitmap 0x41", 0x41, false, FILLSTYLE_CLIPPED_BITMAP},
      {"bitmap 0x42", 0x42, false, FILLSTYLE_TILED_BITMAP},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Owned f(c.isGradient ? newSWFGradientFillStyle(gradient, c.flags)
                         : newSWFBitmapFillStyle(bitmap, c.flags));
    EXPECT_EQ(f.fill->type, c.kind);
    ASSERT_NE(SWFFillStyle_getMatrix(f.fill), nullptr);
  }
  // A solid fill has no matrix, so the getter answers null; callers must expect that for this
  // kind.
  Owned solid(newSWFSolidFillStyle(1, 2, 3, 4));
  EXPECT_EQ(solid.fill->type, FILLSTYLE_SOLID);
  EXPECT_EQ(SWFFillStyle_getMatrix(solid.fill), nullptr);
}

// Colours compare by value after being cut to a byte (257 is 0x101, stored as 1), whereas
// gradients and bitmaps compare by identity: two gradients without any stops are still different
// fills.
TEST_F(FillStyleTest, Equality) {
  SWFGradient other = newSWFGradient();
  SWFBitmap otherBitmap = tulotest::makeBitmap(4, 4);
  struct Case {
    const char *name;
    // Factories rather than finished styles, so each row creates its pair inside the loop and
    // Owned frees it there. The lambdas capture by reference, so the other gradient and bitmap are
    // destroyed only after the loop.
    std::function<SWFFillStyle()> a, b;
    int equal;
  };
  const Case cases[] = {
      {"same colour", [] { return newSWFSolidFillStyle(1, 2, 3, 4); },
       [] { return newSWFSolidFillStyle(1, 2, 3, 4); }, 1},
      {"colour bytes", [] { return newSWFSolidFillStyle(1, 2, 3, 4); },
       [] { return newSWFSolidFillStyle(257, 2, 3, 4); }, 1},
      {"alpha differs", [] { return newSWFSolidFillStyle(1, 2, 3, 4); },
       [] { return newSWFSolidFillStyle(1, 2, 3, 5); }, 0},
      {"same gradient", [&] { return newSWFGradientFillStyle(gradient, 0x10); },
       [&] { return newSWFGradientFillStyle(gradient, 0x10); }, 1},
      {"linear and radial", [&] { return newSWFGradientFillStyle(gradient, 0x10); },
       [&] { return newSWFGradientFillStyle(gradient, 0x12); }, 0},
      {"equal contents, other gradient", [&] { return newSWFGradientFillStyle(gradient, 0x10); },
       [&] { return newSWFGradientFillStyle(other, 0x10); }, 0},
      {"same bitmap", [&] { return newSWFBitmapFillStyle(bitmap, 0x40); },
       [&] { return newSWFBitmapFillStyle(bitmap, 0x40); }, 1},
      {"tiled and clipped", [&] { return newSWFBitmapFillStyle(bitmap, 0x40); },
       [&] { return newSWFBitmapFillStyle(bitmap, 0x41); }, 0},
      {"other bitmap", [&] { return newSWFBitmapFillStyle(bitmap, 0x40); },
       [&] { return newSWFBitmapFillStyle(otherBitmap, 0x40); }, 0},
      {"solid and gradient", [] { return newSWFSolidFillStyle(0, 0, 0, 0); },
       [&] { return newSWFGradientFillStyle(gradient, 0); }, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Owned a(c.a()), b(c.b());
    EXPECT_EQ(SWFFillStyle_equals(a.fill, b.fill), c.equal);
  }
  destroySWFGradient(other);
  destroySWFBitmap(otherBitmap);
}

TEST_F(FillStyleTest, UnknownKindInEquality) {
  Owned a(newSWFSolidFillStyle(1, 2, 3, 4)), b(newSWFSolidFillStyle(1, 2, 3, 4));
  // Both styles get the same unknown kind and hold the same colour, so the answer 0 can come
  // neither from differing kinds nor from differing colours.
  a.fill->type = b.fill->type = 0x20;
  MessageCapture capture;
  EXPECT_EQ(SWFFillStyle_equals(a.fill, b.fill), 0);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Unknown fill type");
}

TEST_F(FillStyleTest, WritesArrays) {
  SWFGradient_addEntry(gradient, 0, 255, 0, 0, 255);
  // The ratio is cut, not rounded: 0.5 * 255 = 127.5 is written as 7F in the rows below.
  SWFGradient_addEntry(gradient, 0.5f, 0, 255, 0, 128);
  SWFGradient_addEntry(gradient, 1, 0, 0, 255, 0);
  SWFGradient empty = newSWFGradient();
  struct Case {
    const char *name;
    std::function<SWFFillStyle()> make;
    SWFBlocktype type;
    const char *hex;
  };
  // Alpha is written for DefineShape3 only: the same three stops take 5 bytes each there and 4 in
  // DefineShape2. The bitmap matrix scales by 20 in 16.16 fixed point, 20 * 65536 = 1310720, which
  // needs 21 bits and a sign bit, hence the width 22.
  const Case cases[] = {
      {"solid, DefineShape3", [] { return newSWFSolidFillStyle(0x11, 0x22, 0x33, 0x44); },
       SWF_DEFINESHAPE3, "01 00 11 22 33 44"},
      {"solid, DefineShape", [] { return newSWFSolidFillStyle(0x11, 0x22, 0x33, 0x44); },
       SWF_DEFINESHAPE, "01 00 11 22 33"},
      // kind 10, identity matrix 00, 3 stops of ratio r g b a
      {"linear, 3 stops", [&] { return newSWFGradientFillStyle(gradient, 0x10); },
       SWF_DEFINESHAPE3, "01 10 00 03 00 FF 00 00 FF 7F 00 FF 00 80 FF 00 00 FF 00"},
      {"linear, 3 stops, DefineShape2", [&] { return newSWFGradientFillStyle(gradient, 0x10); },
       SWF_DEFINESHAPE2, "01 10 00 03 00 FF 00 00 7F 00 FF 00 FF 00 00 FF"},
      {"radial, no stops", [&] { return newSWFGradientFillStyle(empty, 0x12); },
       SWF_DEFINESHAPE3, "01 12 00 00"},
      // kind 41, bitmap id 1, matrix 1 10110 (22) 1310720 x2, 0, 00000
      {"clipped bitmap", [&] { return newSWFBitmapFillStyle(bitmap, 0x41); },
       SWF_DEFINESHAPE3, "01 41 01 00 D9 40 00 05 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Owned f(c.make());
    OutputPtr out(newSWFOutput());
    SWFOutput_writeFillStyles(out.get(), &f.fill, 1, c.type);
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
  destroySWFGradient(empty);
}

TEST_F(FillStyleTest, CountEscape) {
  // The head covers the count and, if there is a style, its kind byte 00. For 300 = 0x012C that is
  // FF, then 2C 01 with the low byte first, then 00.
  struct Case { int n; const char *head; };
  // 254 fits the count byte; from 255 on, FF and a UI16.
  const Case cases[] = {{0, "00"}, {254, "FE 00"}, {255, "FF FF 00 00"}, {300, "FF 2C 01 00"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<SWFFillStyle> fills;
    for (int i = 0; i < c.n; ++i) fills.push_back(newSWFSolidFillStyle(0, 0, 0, 0));
    OutputPtr out(newSWFOutput());
    SWFOutput_writeFillStyles(out.get(), fills.data(), c.n, SWF_DEFINESHAPE3);
    const std::string hex = outputHex(out.get());
    EXPECT_EQ(hex.substr(0, std::string(c.head).size()), c.head);
    // A solid fill takes 5 bytes in DefineShape3, the kind and four colour bytes: 254 styles give
    // 1 + 1270 = 1271 bytes, 300 give 3 + 1500 = 1503.
    EXPECT_EQ(tulotest::outputBytes(out.get()).size(),
              static_cast<size_t>((c.n > 254 ? 3 : 1) + 5 * c.n));
    for (SWFFillStyle f : fills) destroySWFFillStyle(f);
  }
}

// The count is still 1, so a style must follow it: the writer reports the kind (0x20 is 32) and
// puts a solid fill of four zero bytes in its place, not the colour 1 2 3 4.
TEST_F(FillStyleTest, UnknownKindIsWrittenAsEmptySolid) {
  Owned f(newSWFSolidFillStyle(1, 2, 3, 4));
  f.fill->type = 0x20;
  MessageCapture capture;
  OutputPtr out(newSWFOutput());
  SWFOutput_writeFillStyles(out.get(), &f.fill, 1, SWF_DEFINESHAPE3);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Unknown fill type: 32");
  EXPECT_EQ(outputHex(out.get()), "01 00 00 00 00 00");
}

TEST_F(FillStyleTest, MorphArrays) {
  SWFGradient four = newSWFGradient(), two = newSWFGradient();
  // Dividing by 4.0f keeps the ratios apart: 0, 0.25, 0.5, 0.75. The second is written as 3F,
  // since 0.25 * 255 = 63.75 is cut to 63.
  for (int i = 0; i < 4; ++i) SWFGradient_addEntry(four, i / 4.0f, i, i, i, 255);
  SWFGradient_addEntry(two, 0, 9, 9, 9, 9);
  SWFGradient_addEntry(two, 1, 8, 8, 8, 8);
  struct Case {
    const char *name;
    std::function<SWFFillStyle()> start, end;
    const char *hex;
  };
  // With 4 stops against 2, the smaller count is written and the first two stops of each gradient
  // are paired; the start's last two are dropped without a report. A bitmap pair writes its id
  // once, then both matrices.
  const Case cases[] = {
      {"solid pair", [] { return newSWFSolidFillStyle(1, 2, 3, 4); },
       [] { return newSWFSolidFillStyle(5, 6, 7, 8); }, "01 00 01 02 03 04 05 06 07 08"},
      // start matrix 00, end matrix 00, then two stop pairs of 4 and 2
      {"gradients of 4 and 2 stops", [&] { return newSWFGradientFillStyle(four, 0x10); },
       [&] { return newSWFGradientFillStyle(two, 0x10); },
       "01 10 00 00 02 00 00 00 00 FF 00 09 09 09 09 3F 01 01 01 FF FF 08 08 08 08"},
      {"bitmap pair", [&] { return newSWFBitmapFillStyle(bitmap, 0x40); },
       [&] { return newSWFBitmapFillStyle(bitmap, 0x40); },
       "01 40 01 00 D9 40 00 05 00 00 00 D9 40 00 05 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Owned a(c.start()), b(c.end());
    OutputPtr out(newSWFOutput());
    MessageCapture capture;
    SWFOutput_writeMorphFillStyles(out.get(), &a.fill, 1, &b.fill, 1);
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
  destroySWFGradient(four);
  destroySWFGradient(two);
}

// The start array sets the count written. A start style whose partner is missing or of another
// kind is written as both ends, and surplus end styles are dropped, so each entry keeps its full
// length. Every row reports one failed assertion.
TEST_F(FillStyleTest, UnpairedMorphStylesStayReadable) {
  Owned solid1(newSWFSolidFillStyle(1, 2, 3, 4)), solid2(newSWFSolidFillStyle(5, 6, 7, 8));
  Owned grad(newSWFGradientFillStyle(gradient, 0x10));
  struct Case {
    const char *name;
    std::vector<SWFFillStyle> start, end;
    const char *hex;
  };
  const Case cases[] = {
      // the end shape lacks style 2: reported, style 2 is its own end
      {"counts differ", {solid1.fill, solid2.fill}, {solid2.fill},
       "02 00 01 02 03 04 05 06 07 08 00 05 06 07 08 05 06 07 08"},
      {"end has more", {solid1.fill}, {solid2.fill, solid1.fill}, "01 00 01 02 03 04 05 06 07 08"},
      {"kinds differ", {solid1.fill}, {grad.fill}, "01 00 01 02 03 04 01 02 03 04"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each row, so the count of one error below belongs to this row alone.
    MessageCapture capture;
    OutputPtr out(newSWFOutput());
    SWFOutput_writeMorphFillStyles(out.get(), const_cast<SWFFillStyle *>(c.start.data()),
                                   static_cast<int>(c.start.size()),
                                   const_cast<SWFFillStyle *>(c.end.data()),
                                   static_cast<int>(c.end.size()));
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "failed assertion");
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
}

// A morph fill has room for one bitmap id, so two different bitmaps cannot be expressed: the
// mismatch is reported and the start style serves as its own end.
TEST_F(FillStyleTest, MorphBitmapsMustMatch) {
  SWFBitmap other = tulotest::makeBitmap(1, 1);  // id 2
  Owned a(newSWFBitmapFillStyle(bitmap, 0x40)), b(newSWFBitmapFillStyle(other, 0x40));
  MessageCapture capture;
  OutputPtr out(newSWFOutput());
  SWFOutput_writeMorphFillStyles(out.get(), &a.fill, 1, &b.fill, 1);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "failed assertion");
  // bitmap 1 at both ends
  EXPECT_EQ(outputHex(out.get()), "01 40 01 00 D9 40 00 05 00 00 00 D9 40 00 05 00 00 00");
  destroySWFBitmap(other);
}

}  // namespace
