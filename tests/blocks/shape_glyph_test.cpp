// Glyph outlines drawn into shapes: where the points land at each size,
// where the pen ends, and outlines the replay must not trust.
//
// The replay is a sequence of the twip-level drawing operations at mapped
// points.  Each row gives those points, worked out by hand from the glyph
// and the size; a reference shape makes the same calls with them, and the
// two shapes' whole DefineShape3 tags must agree.  Both shapes then draw one
// more line from wherever their pen is, which shows where the replay left
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "blocks/font.h"
#include "blocks/shape.h"
#include "fontfixtures.hpp"
#include "shapes.hpp"

using tulotest::blockHex;
using tulotest::Bytes;
using tulotest::MessageCapture;
using tulotest::ShapePtr;

namespace {

// Glyph outlines written bit by bit, most significant bit first, as font
// definition files hold them.  Every field is written 16 bits wide (moves 20
// bits), which the format allows for any value that fits.
class Glyph {
 public:
  Glyph(int fillBits = 1, int lineBits = 0) : fillBits_(fillBits), lineBits_(lineBits) {
    bits(fillBits, 4);
    bits(lineBits, 4);
  }
  // The first record: a style change with fill 1 (index 1) and a move.
  Glyph &start(int x, int y) { return first(kFill1, true, x, y); }
  // The first record with the given style flags (1 fill 0, 2 fill 1, 4
  // line), their values as the readers expect them, and an optional move.
  Glyph &first(int styles, bool move, int x = 0, int y = 0) {
    bits(0, 2);
    bits(styles, 3);
    bits(move, 1);
    if (move) {
      bits(kMoveBits, 5);
      sbits(x, kMoveBits);
      sbits(y, kMoveBits);
    }
    if (styles & kFill0) bits(0, fillBits_);
    if (styles & kFill1) bits(1, fillBits_);
    if (styles & kLine) bits(0, lineBits_);
    return *this;
  }
  Glyph &line(int dx, int dy) {
    bits(0x3, 2);  // edge, straight
    bits(kEdgeBits - 2, 4);
    bits(1, 1);  // general
    sbits(dx, kEdgeBits);
    sbits(dy, kEdgeBits);
    return *this;
  }
  Glyph &vertical(int dy) {
    bits(0x3, 2);
    bits(kEdgeBits - 2, 4);
    bits(0x1, 2);  // not general, vertical
    sbits(dy, kEdgeBits);
    return *this;
  }
  Glyph &curve(int cx, int cy, int ax, int ay) {
    bits(0x2, 2);  // edge, curved
    bits(kEdgeBits - 2, 4);
    for (int v : {cx, cy, ax, ay}) sbits(v, kEdgeBits);
    return *this;
  }
  // A later style change: taken for a move whatever its flags.
  Glyph &move(int x, int y) {
    bits(0, 1);
    bits(0x01, 5);
    bits(kMoveBits, 5);
    sbits(x, kMoveBits);
    sbits(y, kMoveBits);
    return *this;
  }
  Bytes end() {
    bits(0, 6);
    Bytes out = bytes_;
    if (nbits_ % 8) out.push_back(uint8_t(partial_ << (8 - nbits_ % 8)));
    return out;
  }

  static constexpr int kFill0 = 1, kFill1 = 2, kLine = 4;

 private:
  static constexpr int kEdgeBits = 16;
  static constexpr int kMoveBits = 20;
  void bits(unsigned v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      partial_ = (partial_ << 1) | ((v >> i) & 1);
      if (++nbits_ % 8 == 0) {
        bytes_.push_back(uint8_t(partial_));
        partial_ = 0;
      }
    }
  }
  void sbits(int v, int n) { bits(static_cast<unsigned>(v) & ((1u << n) - 1), n); }
  int fillBits_, lineBits_;
  Bytes bytes_;
  unsigned partial_ = 0;
  int nbits_ = 0;
};

using FontPtr = tulotest::OwnedFont;

// A font without layout whose glyphs carry the codes 'A', 'B', ... in order.
FontPtr loadFont(const std::vector<Bytes> &glyphs) {
  tulotest::FontSpec spec;
  spec.name = "G";
  spec.layout = false;
  for (size_t i = 0; i < glyphs.size(); ++i) spec.glyphs.push_back({unsigned('A' + i), tulotest::hex(glyphs[i])});
  return FontPtr(tulotest::loadFontBytes(tulotest::fontFile(spec)));
}

// One call the replay must make, in twips.
struct Op {
  enum Kind { Move, Line, Curve } kind;
  int x, y;          // a curve's control point
  int ax = 0, ay = 0;  // a curve's anchor
};

void apply(SWFShape shape, const Op &op) {
  switch (op.kind) {
    case Op::Move: SWFShape_moveScaledPenTo(shape, op.x, op.y); break;
    case Op::Line: SWFShape_drawScaledLineTo(shape, op.x, op.y); break;
    case Op::Curve: SWFShape_drawScaledCurveTo(shape, op.x, op.y, op.ax, op.ay); break;
  }
}

// A shape with a red fill selected, the pen at (x, y).
SWFShape shapeAt(int x, int y) {
  SWFShape shape = newSWFShape();
  SWFShape_setRightFillStyle(shape, SWFShape_addSolidFillStyle(shape, 255, 0, 0, 255));
  SWFShape_moveScaledPenTo(shape, x, y);
  return shape;
}

// The whole tag, but for the id (the shapes compared have ids of their own).
std::string tagOf(SWFShape shape) {
  SWFShape_drawScaledLine(shape, 50, 0);  // from wherever the pen is
  Bytes tag = tulotest::blockBytes(reinterpret_cast<SWFBlock>(shape));
  const size_t header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
  tag[header] = tag[header + 1] = 0;
  return tulotest::hex(tag);
}

class ShapeGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { Tulo_init(); }
};

TEST_F(ShapeGlyphTest, PointsLandAtThePenScaled) {
  struct Case {
    const char *name;
    Bytes glyph;
    int penX, penY;
    void (*draw)(SWFShape, SWFFont);
    std::vector<Op> expected;  // the closing move back to the pen included
  };
  const Case cases[] = {
      // Size 1024: glyph point (x, y) at the pen plus (x, y).
      {"drawGlyph, pen at (1000, 2000)", Glyph().start(0, -10).line(10, 0).curve(0, 10, -10, 0).end(), 1000, 2000,
       [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); },
       {{Op::Move, 1000, 1990}, {Op::Line, 1010, 1990}, {Op::Curve, 1010, 2000, 1000, 2000}, {Op::Move, 1000, 2000}}},
      // drawSizedGlyph 12 at scale 20: size 240.  (1024, -512) lands at the
      // pen plus (240, -120); (-5, 0) at plus (-1200 / 1024 = -1, 0).
      {"drawSizedGlyph 12", Glyph().start(1024, -512).line(-1029, 512).end(), 100, 100,
       [](SWFShape s, SWFFont f) { SWFShape_drawSizedGlyph(s, f, 'A', 12); },
       {{Op::Move, 340, -20}, {Op::Line, 99, 100}, {Op::Move, 100, 100}}},
      // Absolute glyph points are mapped, so truncation does not add up:
      // 3000, 6000 and 9000 units land at 292, 585 and 878 twips, where
      // adding the mapped step (292) would reach 876.
      {"absolute points, size 100", Glyph().start(0, 0).line(3000, 0).line(3000, 0).line(3000, 0).end(), 0, 0,
       [](SWFShape s, SWFFont f) { SWFShape_drawScaledGlyph(s, f, 'A', 100); },
       {{Op::Move, 0, 0}, {Op::Line, 292, 0}, {Op::Line, 585, 0}, {Op::Line, 878, 0}, {Op::Move, 0, 0}}},
      // A first record that selects the fill without moving starts at the
      // glyph origin, that is at the pen.
      {"no move in the first record", Glyph().first(Glyph::kFill1, false).line(100, 0).vertical(-50).end(), 500,
       500, [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); },
       {{Op::Move, 500, 500}, {Op::Line, 600, 500}, {Op::Line, 600, 450}, {Op::Move, 500, 500}}},
      // Later style changes are moves to absolute glyph points: two
      // contours.
      {"two contours", Glyph().start(0, 0).line(10, 0).move(20, 20).line(0, 10).end(), 0, 0,
       [](SWFShape s, SWFFont f) { SWFShape_drawScaledGlyph(s, f, 'A', 2048); },
       {{Op::Move, 0, 0}, {Op::Line, 20, 0}, {Op::Move, 40, 40}, {Op::Line, 40, 60}, {Op::Move, 0, 0}}},
      // A negative size mirrors the glyph through the pen.
      {"negative size", Glyph().start(10, -20).line(5, 0).end(), 100, 100,
       [](SWFShape s, SWFFont f) { SWFShape_drawScaledGlyph(s, f, 'A', -1024); },
       {{Op::Move, 90, 120}, {Op::Line, 85, 120}, {Op::Move, 100, 100}}},
      // The line index width 1 that some files have is accepted.
      {"line index width 1", Glyph(1, 1).first(Glyph::kFill1 | Glyph::kLine, true, 0, 0).line(8, 0).end(), 0, 0,
       [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); },
       {{Op::Move, 0, 0}, {Op::Line, 8, 0}, {Op::Move, 0, 0}}},
      // The code is taken as 16 bits: 'A' + 0x10000 is 'A'.
      {"code beyond 16 bits", Glyph().start(1, 2).line(3, 0).end(), 0, 0,
       [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A' + 0x10000); },
       {{Op::Move, 1, 2}, {Op::Line, 4, 2}, {Op::Move, 0, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    FontPtr font = loadFont({c.glyph});
    ASSERT_NE(font, nullptr);
    ShapePtr drawn(shapeAt(c.penX, c.penY));
    c.draw(drawn.get(), font.get());
    EXPECT_EQ(SWFShape_getScaledPenX(drawn.get()), c.penX);
    EXPECT_EQ(SWFShape_getScaledPenY(drawn.get()), c.penY);
    ShapePtr reference(shapeAt(c.penX, c.penY));
    for (const Op &op : c.expected) apply(reference.get(), op);
    EXPECT_EQ(tagOf(drawn.get()), tagOf(reference.get()));
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_TRUE(capture.warnings().empty());
  }
}

// drawSizedGlyph with size 0 is drawGlyph; a glyph drawn first in a shape
// starts its bounds at its first point, as any first move does.
TEST_F(ShapeGlyphTest, SizeZeroIsTheNominalSize) {
  FontPtr font = loadFont({Glyph().start(-300, -700).line(600, 0).line(0, 700).end()});
  ShapePtr sized(newSWFShape());
  ShapePtr plain(newSWFShape());
  SWFShape_drawSizedGlyph(sized.get(), font.get(), 'A', 0);
  SWFShape_drawGlyph(plain.get(), font.get(), 'A');
  ShapePtr reference(newSWFShape());
  for (const Op &op : std::vector<Op>{{Op::Move, -300, -700}, {Op::Line, 300, -700}, {Op::Line, 300, 0}, {Op::Move, 0, 0}})
    apply(reference.get(), op);
  int minX, maxX, minY, maxY;
  SWFRect_getBounds(SWFCharacter_getBounds(reinterpret_cast<SWFCharacter>(plain.get())), &minX, &maxX, &minY, &maxY);
  EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({-300, 300, -700, 0}));
  const std::string expected = tagOf(reference.get());
  EXPECT_EQ(tagOf(sized.get()), expected);
  EXPECT_EQ(tagOf(plain.get()), expected);
}

// Outlines and calls the replay must not trust: each is reported, reads
// nothing beyond the glyph's bytes, and leaves the shape as it was (or, for
// the format reports, draws the outline as read).
TEST_F(ShapeGlyphTest, FaultyOutlinesAndCalls) {
  const Bytes glyphA = Glyph().start(0, -10).line(10, 0).end();
  Bytes cut = glyphA;
  cut.resize(cut.size() - 2);  // ends inside the line record
  struct Case {
    const char *name;
    std::vector<Bytes> glyphs;
    void (*draw)(SWFShape, SWFFont);
    std::vector<Op> expected;  // what the shape holds afterwards
    const char *error;
    const char *warning;
  };
  const Case cases[] = {
      {"code without a glyph", {glyphA}, [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 300); }, {}, nullptr,
       "SWFShape_drawGlyph: the font has no glyph for code 300; nothing is drawn"},
      {"outline cut short", {cut}, [](SWFShape s, SWFFont f) { SWFShape_drawSizedGlyph(s, f, 'A', 10); }, {},
       "SWFShape_drawSizedGlyph: the outline of the glyph for code 65 ends without an end record; nothing is drawn",
       nullptr},
      // Only the index widths: the end of the bytes is the end of the outline.
      {"outline of one byte", {{0x10}}, [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); }, {},
       "SWFShape_drawGlyph: the outline of the glyph for code 65 ends without an end record; nothing is drawn",
       nullptr},
      // 100000 units at size 2^30 are beyond 2^31 twips.
      {"beyond the range of twips", {Glyph().start(0, 0).line(100000, 0).end()},
       [](SWFShape s, SWFFont f) { SWFShape_drawScaledGlyph(s, f, 'A', 1 << 30); }, {},
       "SWFShape_drawScaledGlyph: a value is beyond the twip range; the call is ignored", nullptr},
      {"size beyond the range of twips", {glyphA},
       [](SWFShape s, SWFFont f) { SWFShape_drawSizedGlyph(s, f, 'A', 2000000000); }, {},
       "SWFShape_drawSizedGlyph: a value is beyond the twip range; the call is ignored", nullptr},
      {"scale not finite", {glyphA},
       [](SWFShape s, SWFFont f) {
         Tulo_scale = INFINITY;
         SWFShape_drawSizedGlyph(s, f, 'A', 12);
         Tulo_scale = 20;
       },
       {}, "SWFShape_drawSizedGlyph: a value is not a finite number; the call is ignored", nullptr},
      // A fill index width of 2: reported, the style values read 2 bits
      // wide, the outline drawn as read.
      {"fill index width 2", {Glyph(2, 0).start(0, -10).line(10, 0).end()},
       [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); },
       {{Op::Move, 0, -10}, {Op::Line, 10, -10}, {Op::Move, 0, 0}},
       "SWFShape_drawGlyph: bad file format (was expecting fill bits = 1)", nullptr},
      // The glyph's own fill 0 selection (index 0) is only checked.
      {"fill 0 selected", {Glyph().first(Glyph::kFill0, true, 0, 0).line(4, 0).end()},
       [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); }, {{Op::Move, 0, 0}, {Op::Line, 4, 0}, {Op::Move, 0, 0}},
       nullptr, nullptr},
      {"an empty glyph", {{0x10, 0x00}}, [](SWFShape s, SWFFont f) { SWFShape_drawGlyph(s, f, 'A'); }, {}, nullptr,
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    FontPtr font = loadFont(c.glyphs);
    ASSERT_NE(font, nullptr);
    ShapePtr drawn(newSWFShape());
    c.draw(drawn.get(), font.get());
    ShapePtr reference(newSWFShape());
    for (const Op &op : c.expected) apply(reference.get(), op);
    EXPECT_EQ(tagOf(drawn.get()), tagOf(reference.get()));
    if (c.error) {
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], c.error);
    } else {
      EXPECT_TRUE(capture.errors().empty());
    }
    if (c.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], c.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
  }
}

TEST_F(ShapeGlyphTest, CompletedShapeIsLeftAlone) {
  MessageCapture capture;
  FontPtr font = loadFont({Glyph().start(0, 0).line(10, 0).end()});
  ShapePtr shape(newSWFShape());
  const std::string before = blockHex(reinterpret_cast<SWFBlock>(shape.get()));  // completes it
  SWFShape_drawGlyph(shape.get(), font.get(), 'A');
  EXPECT_EQ(blockHex(reinterpret_cast<SWFBlock>(shape.get())), before);
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "SWFShape_drawGlyph: the block was already written; the change is ignored");
}

}  // namespace
