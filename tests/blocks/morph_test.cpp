// Morph shapes: the DefineMorphShape body, style pairing, ids, ownership.
#include <gtest/gtest.h>

#include <string>

#include "blocks/morph.h"
#include "blocks/shape.h"
#include "refusals.hpp"
#include "shapes.hpp"

using tulotest::blockHex;
using tulotest::MessageCapture;

namespace {

class MorphTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
};

SWFBlock asBlock(SWFMorph m) { return reinterpret_cast<SWFBlock>(m); }

void drawSquare(SWFShape s, int side) {
  SWFShape_moveScaledPenTo(s, 0, 0);
  SWFShape_drawScaledLine(s, side, 0);
  SWFShape_drawScaledLine(s, 0, side);
  SWFShape_drawScaledLine(s, -side, 0);
  SWFShape_drawScaledLine(s, 0, -side);
}

TEST_F(MorphTest, SquareToLargerSquareTag) {
  SWFMorph morph = newSWFMorphShape();  // id 1; the shapes take 2 and 3
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  SWFShape_setLineStyle(start, 20, 0, 0, 0, 255);
  SWFShape_setRightFillStyle(start, SWFShape_addSolidFillStyle(start, 255, 0, 0, 255));
  drawSquare(start, 100);
  SWFShape_setLineStyle(end, 40, 0, 0, 255, 255);
  SWFShape_setRightFillStyle(end, SWFShape_addSolidFillStyle(end, 0, 0, 255, 128));
  drawSquare(end, 200);
  // 64-byte body, long header: 46 << 6 | 63 = 0x0BBF, length 0x40.
  //  01 00                         id 1
  //  47 B3 77 B3 70                start bounds (-10, 110, -10, 110): 01000 and
  //                                11110110 01101110 11110110 01101110
  //  4F B1 B9 EC 6E 00             end bounds (-20, 220, -20, 220), width 9
  //  23 00 00 00                   offset: 23 style bytes + 12 start bytes
  //  01 00 FF 00 00 FF 00 00 FF 80 one solid pair
  //  01 14 00 28 00 00 00 00 FF 00 00 FF FF   widths 20, 40, then both RGBA
  //  11 34 27 ...                  start: index widths 1/1; 001101 00001 0 0
  //                                1 1; 11 0110 00/01 and +-100 in 8 bits
  //  11 04 26 ...                  end: 000001 00001 0 0 (the move alone);
  //                                11 0111 00/01 and +-200 in 9 bits
  EXPECT_EQ(blockHex(asBlock(morph)),
            "BF 0B 40 00 00 00 01 00 47 B3 77 B3 70 4F B1 B9 EC 6E 00 23 00 00 00 "
            "01 00 FF 00 00 FF 00 00 FF 80 01 14 00 28 00 00 00 00 FF 00 00 FF FF "
            "11 34 27 B0 C9 B2 C9 B1 39 B3 38 00 "
            "11 04 26 E3 23 75 91 B9 38 DD 9C 00");
  EXPECT_EQ(completeSWFBlock(asBlock(morph)), 6 + 64);
  destroySWFMorph(morph);
}

TEST_F(MorphTest, NextCharacterSkipsTheInnerShapes) {
  SWFMorph morph = newSWFMorphShape();
  tulotest::ShapePtr next(newSWFShape());
  EXPECT_EQ(SWFCharacter_getID(reinterpret_cast<SWFCharacter>(morph)), 1);
  EXPECT_EQ(SWFCharacter_getID(reinterpret_cast<SWFCharacter>(next.get())), 4);
  destroySWFMorph(morph);
}

// The inner shapes' ids are never written: a morph that gets the last id
// (or the one before it) is made without a report, and the id space is
// then used up as usual.
TEST_F(MorphTest, MorphTakesOneOfTheLastIds) {
  for (int counter : {65533, 65534}) {
    SCOPED_TRACE(counter);
    SWF_gNumCharacters = counter;
    MessageCapture capture;
    SWFMorph morph = newSWFMorphShape();
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(morph->character.id, counter + 1);
    EXPECT_EQ(SWF_gNumCharacters, 65535);
    drawSquare(SWFMorph_getShape1(morph), 100);
    drawSquare(SWFMorph_getShape2(morph), 200);
    EXPECT_GT(completeSWFBlock(asBlock(morph)), 0);
    destroySWFMorph(morph);
  }
  Tulo_init();
}

TEST_F(MorphTest, EndShapeRecordsNoSelections) {
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  SWFShape_setLineStyle(start, 20, 1, 1, 1, 255);
  SWFShape_setLeftFillStyle(start, SWFShape_addSolidFillStyle(start, 1, 2, 3, 4));
  SWFShape_drawScaledLine(start, 2, 0);
  SWFShape_setLineStyle(end, 20, 1, 1, 1, 255);
  SWFShape_setLeftFillStyle(end, SWFShape_addSolidFillStyle(end, 1, 2, 3, 4));
  SWFShape_drawScaledLine(end, 1, 0);
  completeSWFBlock(asBlock(morph));
  // index widths 11 (the styles are in the tables), then the edge alone
  EXPECT_EQ(tulotest::outputHex(SWFShape_getOutput(end)), "11 C0 40");
  SWFFillStyle *fills;
  int n;
  SWFShape_getFills(end, &fills, &n);
  EXPECT_EQ(n, 1);
  destroySWFMorph(morph);
}

// A morph whose shapes differ in their number of edges is reported, and the
// shorter edge list is filled up with edges of length 0 of the kinds they
// pair with, so that readers still pair the edges one to one.
TEST_F(MorphTest, DifferentEdgeCountsAreReportedAndPadded) {
  struct Case {
    const char *name;
    void (*drawStart)(SWFShape);
    void (*drawEnd)(SWFShape);
    const char *message;
    const char *startEdges, *endEdges;  // the record streams after completion
  };
  const Case cases[] = {
      {"end shape shorter",
       [](SWFShape s) {
         SWFShape_drawScaledLine(s, 1, 0);
         SWFShape_drawScaledCurve(s, 1, 0, 0, 1);
       },
       [](SWFShape s) {
         SWFShape_drawScaledLine(s, 0, 1);
         SWFShape_moveScaledPenTo(s, 5, 5);  // trailing: dropped, not padded over
       },
       "Morph shapes have different edge counts: 2 in the start shape, 1 in the end shape",
       // 11 0000 00 01 | 10 0000 01 00 00 01 | 000000
       "00 C0 60 41 00",
       // 11 0000 01 01 | 10 0000 00 00 00 00 (curve of length 0) | 000000
       "00 C1 60 00 00"},
      {"start shape shorter",
       [](SWFShape) {},
       [](SWFShape s) {
         SWFShape_drawScaledLine(s, 1, 0);
         SWFShape_drawScaledLine(s, 0, 1);
       },
       "Morph shapes have different edge counts: 0 in the start shape, 2 in the end shape",
       // 11 0000 01 00 twice (straight edges of length 0) | 000000
       "00 C1 30 40 00",
       // 11 0000 00 01 | 11 0000 01 01 | 000000
       "00 C0 70 50 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SWFMorph morph = newSWFMorphShape();
    c.drawStart(SWFMorph_getShape1(morph));
    c.drawEnd(SWFMorph_getShape2(morph));
    MessageCapture capture;
    const int size = completeSWFBlock(asBlock(morph));
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], c.message);
    EXPECT_EQ(tulotest::outputHex(SWFShape_getOutput(SWFMorph_getShape1(morph))), c.startEdges);
    EXPECT_EQ(tulotest::outputHex(SWFShape_getOutput(SWFMorph_getShape2(morph))), c.endEdges);
    EXPECT_EQ(int(tulotest::blockBytes(asBlock(morph)).size()), size);
    destroySWFMorph(morph);
  }
}

// Shapes past 32768 records keep them packed: padding reads the kinds of
// the longer shape's edges from there and packs the padding of the shorter
// one, which may cross the 32768th record while it is padded.
TEST_F(MorphTest, PaddingOfShapesOfManyRecords) {
  struct Case {
    const char *name;
    int startLines, endLines;
  };
  const Case cases[] = {
      {"both packed", 40000, 40000},
      {"the start shape packed while padded", 100, 40000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SWFMorph morph = newSWFMorphShape();
    SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
    for (int i = 0; i < c.startLines; ++i) SWFShape_drawScaledLine(start, 10, i % 2);
    SWFShape_moveScaledPenTo(start, 7, 7);  // trailing: dropped, not padded over
    for (int i = 0; i < c.endLines; ++i) SWFShape_drawScaledLine(end, 20, -(i % 2));
    // Ten edges more, a curve every third.
    for (int i = 0; i < 10; ++i) {
      if (i % 3 == 0) SWFShape_drawScaledCurve(end, 5, 5, 5, -5);
      else SWFShape_drawScaledLine(end, 0, 3);
    }
    MessageCapture capture;
    completeSWFBlock(asBlock(morph));
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "Morph shapes have different edge counts: " + std::to_string(c.startLines) +
                                       " in the start shape, " + std::to_string(c.endLines + 10) + " in the end shape");
    const auto startEdges = tulotest::decodeEdges(tulotest::outputBytes(SWFShape_getOutput(start)));
    const auto endEdges = tulotest::decodeEdges(tulotest::outputBytes(SWFShape_getOutput(end)));
    ASSERT_EQ(startEdges.size(), size_t(c.endLines + 10));
    ASSERT_EQ(endEdges.size(), startEdges.size());
    // The start shape's own edges, then edges of length 0 at its last pen
    // position, each of the kind of its partner.
    const int64_t lastX = 10 * c.startLines, lastY = c.startLines / 2;
    EXPECT_EQ(startEdges[size_t(c.startLines) - 1].x1, lastX);
    EXPECT_EQ(startEdges[size_t(c.startLines) - 1].y1, lastY);
    for (size_t i = size_t(c.startLines); i < startEdges.size(); ++i) {
      const tulotest::Edge &e = startEdges[i];
      ASSERT_EQ(e.curve, endEdges[i].curve) << "edge " << i;
      ASSERT_TRUE(e.x0 == lastX && e.y0 == lastY && e.x1 == lastX && e.y1 == lastY) << "edge " << i;
    }
    EXPECT_EQ(endEdges.back().x1, 20 * c.endLines + 4 * 10);  // four curves of 10 across
    destroySWFMorph(morph);
  }
}

// Equal cubic calls in the two shapes give the same number of pieces, and
// zero-length edges stay, whatever the two curves look like: the edges pair
// up and nothing is reported.
TEST_F(MorphTest, CubicsAndEmptyEdgesPairUp) {
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  SWFShape_moveScaledPenTo(start, 0, 0);
  SWFShape_moveScaledPenTo(end, 0, 0);
  // A quarter circle against an S-curve, a tiny curve against a large one.
  const int startPieces = SWFShape_drawScaledCubicTo(start, 1000, 552, 552, 1000, 0, 1000);
  const int endPieces = SWFShape_drawScaledCubicTo(end, 4000, -3000, -1000, 5000, 3000, 2000);
  EXPECT_EQ(startPieces, 8);
  EXPECT_EQ(endPieces, 8);
  EXPECT_EQ(SWFShape_drawScaledCubicTo(start, 1, 1001, 2, 1001, 3, 1000), 8);
  EXPECT_EQ(SWFShape_drawScaledCubicTo(end, 6000, 0, 6000, 4000, 3000, 4000), 8);
  SWFShape_drawScaledLine(start, 0, 0);  // an edge that shrinks to nothing
  SWFShape_drawScaledLine(end, 100, 0);
  EXPECT_EQ(start->nRecords, 1 + 8 + 8 + 1);
  EXPECT_EQ(end->nRecords, 1 + 8 + 8 + 1);
  MessageCapture capture;
  completeSWFBlock(asBlock(morph));
  EXPECT_TRUE(capture.errors().empty());
  const auto startEdges = tulotest::decodeEdges(tulotest::outputBytes(SWFShape_getOutput(start)));
  const auto endEdges = tulotest::decodeEdges(tulotest::outputBytes(SWFShape_getOutput(end)));
  ASSERT_EQ(startEdges.size(), 17u);
  ASSERT_EQ(endEdges.size(), 17u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(startEdges[i].curve);
    EXPECT_TRUE(endEdges[i].curve);
  }
  EXPECT_EQ(startEdges[7].x1, 0);  // the first cubic ends where it was asked to
  EXPECT_EQ(startEdges[7].y1, 1000);
  EXPECT_EQ(endEdges[15].x1, 3000);
  EXPECT_EQ(endEdges[15].y1, 4000);
  destroySWFMorph(morph);
}

// Completing the morph completes its shapes: drawing into either afterwards
// warns and the morph's bytes stay those written.  Ending one of them
// earlier only closes it for drawing; the morph still pairs and encodes it.
TEST_F(MorphTest, ShapesCloseWithTheMorph) {
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  drawSquare(start, 100);
  SWFShape_drawScaledLine(end, 50, 0);
  SWFShape_end(end);
  MessageCapture capture;
  SWFShape_drawScaledLine(end, 0, 50);
  EXPECT_EQ(SWFFill_getIdx(SWFShape_addSolidFillStyle(end, 1, 2, 3, 4)), 0);
  ASSERT_EQ(capture.warnings().size(), 2u);
  EXPECT_EQ(capture.warnings()[0], tulotest::frozenWarning("SWFShape_drawScaledLine"));
  EXPECT_EQ(capture.warnings()[1], tulotest::frozenWarning("SWFShape_addSolidFillStyle"));
  completeSWFBlock(asBlock(morph));
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "Morph shapes have different edge counts: 4 in the start shape, 1 in the end shape");
  const std::string written = blockHex(asBlock(morph));
  capture.clear();
  for (SWFShape s : {start, end}) {
    SWFShape_drawScaledLine(s, 10, 10);
    SWFShape_setRightFillStyle(s, nullptr);
    SWFShape_drawCubic(s, 1, 1, 1, 1, 1, 1);
  }
  EXPECT_EQ(capture.warnings().size(), 6u);
  EXPECT_EQ(capture.warnings()[5], tulotest::frozenWarning("SWFShape_drawCubic"));
  EXPECT_EQ(blockHex(asBlock(morph)), written);
  destroySWFMorph(morph);
}

TEST_F(MorphTest, UnpairedFillStylesAreReported) {
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  SWFShape_setRightFillStyle(start, SWFShape_addSolidFillStyle(start, 1, 1, 1, 255));
  SWFShape_drawScaledLine(start, 10, 0);
  SWFShape_addSolidFillStyle(end, 2, 2, 2, 255);
  SWFShape_addSolidFillStyle(end, 3, 3, 3, 255);
  SWFShape_drawScaledLine(end, 20, 0);
  MessageCapture capture;
  completeSWFBlock(asBlock(morph));
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "failed assertion");
  // The body still holds one fill pair for the start shape's one index.
  const tulotest::Bytes tag = tulotest::blockBytes(asBlock(morph));
  // header 2, id 2, RECT (0,10,0,0) and (0,20,0,0) 4 bytes each, offset 4
  EXPECT_EQ(tulotest::hex(tag.data() + 2 + 2 + 4 + 4 + 4, 10), "01 00 01 01 01 FF 02 02 02 FF");
  destroySWFMorph(morph);
}

TEST_F(MorphTest, DependenciesComeFromTheStartShape) {
  SWFBitmap bitmap = tulotest::makeBitmap(2, 2);
  SWFMorph morph = newSWFMorphShape();
  SWFShape_addBitmapFillStyle(SWFMorph_getShape1(morph), bitmap, 0x40);
  SWFShape_addBitmapFillStyle(SWFMorph_getShape2(morph), bitmap, 0x40);
  SWFCharacter *deps = nullptr;
  int n = 0;
  ASSERT_TRUE(SWFCharacter_getDependencies(reinterpret_cast<SWFCharacter>(morph), &deps, &n));
  ASSERT_EQ(n, 1);
  EXPECT_EQ(deps[0], reinterpret_cast<SWFCharacter>(bitmap));
  free(deps);
  destroySWFMorph(morph);
  destroySWFBitmap(bitmap);
}

TEST_F(MorphTest, DestroyedThroughTheBlockHook) {
  // Releases the shapes with the morph; the sanitizer build shows no leak.
  SWFMorph morph = newSWFMorphShape();
  SWFShape_drawScaledLine(SWFMorph_getShape1(morph), 5, 5);
  destroySWFBlock(asBlock(morph));
}

}  // namespace
