// Display lists: what each frame boundary writes into the block list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "blocklist.h"
#include "blocks/matrix.h"
#include "blocks/outputblock.h"
#include "displaylist.h"
#include "fakecharacter.hpp"
#include "refusals.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;
using tulotest::MessageCapture;
using tulotest::newFakeCharacter;

namespace {

void append(int b, void *data) { static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b)); }

// A main or clip display list with its block list; each frame() closes a
// frame and returns the hex of the tags written for it.
class DisplayListTest : public testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    list_ = newSWFDisplayList();
    blocks_ = newSWFBlockList();
  }
  void TearDown() override {
    destroySWFDisplayList(list_);
    destroySWFBlockList(blocks_);  // the fake characters are caller-owned
    for (SWFCharacter c : characters_) destroySWFBlock(&c->block);
    Tulo_init();
  }
  SWFCharacter character() {
    characters_.push_back(newFakeCharacter());
    return characters_.back();
  }
  std::string frame() {
    const int before = blocks_->nBlocks;
    SWFDisplayList_writeBlocks(list_, blocks_);
    Bytes bytes;
    for (int i = before; i < blocks_->nBlocks; ++i) writeSWFBlockToMethod(blocks_->blocks[i].block, append, &bytes);
    return hex(bytes);
  }
  SWFDisplayList list_;
  SWFBlockList blocks_;
  std::vector<SWFCharacter> characters_;
};

// Placements: 26 << 6 = 0x680 plus the body length.  A fake character's
// definition is "83 00 <id> AB".

TEST_F(DisplayListTest, NewItemIsDefinedThenPlacedWithIdentity) {
  SWFCharacter c = character();
  SWFDisplayItem item = SWFDisplayList_add(list_, c);
  EXPECT_EQ(SWFDisplayItem_getDepth(item), 1);
  EXPECT_EQ(SWFDisplayItem_getCharacter(item), c);
  // flags 06: character and matrix; depth 1; id 1; matrix 00
  EXPECT_EQ(frame(), "83 00 01 00 AB 86 06 06 01 00 01 00 00");
  EXPECT_EQ(frame(), "");  // untouched items write nothing
}

TEST_F(DisplayListTest, DepthsCountPerList) {
  SWFCharacter c = character();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(SWFDisplayItem_getDepth(SWFDisplayList_add(list_, c)), i);
  SWFDisplayList clip = newSWFSpriteDisplayList();
  EXPECT_EQ(SWFDisplayItem_getDepth(SWFDisplayList_add(clip, c)), 1);
  destroySWFDisplayList(clip);
  // one definition for the shared character, then three placements
  EXPECT_EQ(frame(),
            "83 00 01 00 AB 86 06 06 01 00 01 00 00 86 06 06 02 00 01 00 00 86 06 06 03 00 01 00 00");
}

TEST_F(DisplayListTest, SpriteListNeverDefinesCharacters) {
  destroySWFDisplayList(list_);
  list_ = newSWFSpriteDisplayList();
  SWFDisplayList_add(list_, character());
  EXPECT_EQ(frame(), "86 06 06 01 00 01 00 00");
}

TEST_F(DisplayListTest, MovesInOneFrameGiveOnePlacement) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFDisplayItem_moveTo(item, 1, 1);
  SWFDisplayItem_moveTo(item, 10, 20);
  // translation (200, 400) twips: 0 0 01010 | 0011001000 | 0110010000
  EXPECT_EQ(frame(), "83 00 01 00 AB 89 06 06 01 00 01 00 14 64 32 00");
}

TEST_F(DisplayListTest, LaterChangeIsAMoveWithTheWholeMatrix) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  frame();
  EXPECT_EQ(frame(), "");
  SWFDisplayItem_moveTo(item, 0.125f, -0.125f);  // (2.5, -2.5) twips round to (3, -2)
  // flags 05: move and matrix; 0 0 00011 | 011 | 110
  EXPECT_EQ(frame(), "85 06 05 01 00 06 F0");
}

TEST_F(DisplayListTest, NameAndMaskOnlyWhenNew) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFDisplayItem_setName(item, "a");
  // flags 26: name, matrix, character
  EXPECT_EQ(frame(), "83 00 01 00 AB 88 06 26 01 00 01 00 00 61 00");
  SWFDisplayItem_setName(item, "b");
  SWFDisplayItem_setMaskLevel(item, 3);
  EXPECT_EQ(frame(), "83 06 01 01 00");  // an empty move is left behind
}

TEST_F(DisplayListTest, EndMaskUsesHighestDepth) {
  SWFCharacter c = character();
  SWFDisplayItem mask = SWFDisplayList_add(list_, c);
  for (int i = 0; i < 4; ++i) SWFDisplayList_add(list_, c);
  frame();
  SWFDisplayItem_endMask(mask);
  // flags 41: clip depth and move; depth 1; clip depth 5
  EXPECT_EQ(frame(), "85 06 41 01 00 05 00");
}

TEST_F(DisplayListTest, RatioAndColour) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  frame();
  SWFDisplayItem_setRatio(item, 0.5f);  // floor(32767.5 + 0.5)
  EXPECT_EQ(frame(), "85 06 11 01 00 00 80");
  SWFDisplayItem_setColorAdd(item, 255, 0, 0, 0);
  EXPECT_EQ(frame(), "89 06 09 01 00 A5 FE 00 00 00 00");
  SWFDisplayItem_setCXform(item, newSWFAddCXform(255, 0, 0, 0));
  SWFDisplayItem_setCXform(item, newSWFMultCXform(1, 1, 1, 1));  // the block owns and replaces
  EXPECT_EQ(frame(), "84 06 09 01 00 00");
}

TEST_F(DisplayListTest, RemovedItemLeavesAndTailFollows) {
  SWFCharacter c = character();
  SWFDisplayItem a = SWFDisplayList_add(list_, c);
  SWFDisplayItem b = SWFDisplayList_add(list_, c);
  frame();
  SWFDisplayItem_moveTo(b, 1, 0);  // pending change dropped with the item
  SWFDisplayItem_remove(b);
  // 28 << 6 = 0x700 + 2: depth 2
  EXPECT_EQ(frame(), "02 07 02 00");
  EXPECT_EQ(list_->tail, a);
  SWFDisplayItem later = SWFDisplayList_add(list_, c);
  EXPECT_EQ(a->next, later);
  EXPECT_EQ(SWFDisplayItem_getDepth(later), 3);
  EXPECT_EQ(frame(), "86 06 06 03 00 01 00 00");
  SWFDisplayItem_remove(a);
  SWFDisplayItem_remove(later);
  EXPECT_EQ(frame(), "02 07 01 00 02 07 03 00");
  EXPECT_EQ(list_->head, nullptr);
  EXPECT_EQ(list_->tail, nullptr);
}

TEST_F(DisplayListTest, RemovedInItsOwnFrameOnlyRemoves) {
  SWFCharacter c = character();
  SWFDisplayItem item = SWFDisplayList_add(list_, c);
  SWFDisplayItem_remove(item);
  EXPECT_EQ(frame(), "02 07 01 00");
  EXPECT_FALSE(SWFBlock_isDefined(&c->block));
}

TEST_F(DisplayListTest, PointerGettersLeaveAnEmptyMove) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFDisplayItem_moveTo(item, 2, 3);
  frame();
  EXPECT_EQ(SWFDisplayItem_get_x(item), 2);
  EXPECT_EQ(SWFDisplayItem_get_y(item), 3);
  EXPECT_EQ(SWFDisplayItem_get_xScale(item), 1);
  EXPECT_EQ(SWFDisplayItem_get_rot(item), 0);
  EXPECT_EQ(frame(), "");
  float x = 0, y = 0;
  SWFDisplayItem_getPosition(item, &x, nullptr);
  SWFDisplayItem_getPosition(item, nullptr, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(frame(), "83 06 01 01 00");
}

TEST_F(DisplayListTest, SetDepthOfPlacedItem) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFDisplayItem_setDepth(item, 9);  // new: the placing block follows
  EXPECT_EQ(frame(), "83 00 01 00 AB 86 06 06 09 00 01 00 00");
  SWFDisplayItem_setDepth(item, 4);  // placed: the pending block keeps 9
  EXPECT_EQ(frame(), "83 06 01 09 00");
  SWFDisplayItem_remove(item);
  EXPECT_EQ(frame(), "02 07 04 00");
}

TEST_F(DisplayListTest, ClipActionsOnlyWhenNew) {
  SWFOutput code = newSWFOutput();
  SWFOutput_writeUInt8(code, 0);
  SWFAction action = newSWFOutputBlock(code, SWF_DOACTION);
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  frame();
  SWFDisplayItem_addAction(item, action, 1);
  EXPECT_EQ(frame(), "83 06 01 01 00");
  destroySWFBlock(&action->block);
}

// Depths and clip depths are UI16 in the tag: a value outside 0..65535 is
// pinned to the nearer end with a warning instead of wrapping onto another
// depth.  Each row places a new item (id 1) after setting one value.
TEST_F(DisplayListTest, DepthsOutsideTheTagArePinned) {
  struct Case {
    const char *name;
    void (*set)(SWFDisplayItem, int);
    int value;
    const char *placement;
    const char *warning;
  };
  auto depth = [](SWFDisplayItem i, int v) { SWFDisplayItem_setDepth(i, v); };
  auto clip = [](SWFDisplayItem i, int v) { SWFDisplayItem_setMaskLevel(i, v); };
  const Case cases[] = {
      {"depth 65535", depth, 65535, "86 06 06 FF FF 01 00 00", nullptr},
      {"depth 65536", depth, 65536, "86 06 06 FF FF 01 00 00",
       "SWFDisplayItem_setDepth: depth 65536 is outside 0 to 65535; 65535 is used"},
      {"depth 0", depth, 0, "86 06 06 00 00 01 00 00", nullptr},
      {"depth -1", depth, -1, "86 06 06 00 00 01 00 00",
       "SWFDisplayItem_setDepth: depth -1 is outside 0 to 65535; 0 is used"},
      // flags 46: clip depth, matrix, character; depth 1; clip depth last
      {"clip depth 65535", clip, 65535, "88 06 46 01 00 01 00 00 FF FF", nullptr},
      {"clip depth 65536", clip, 65536, "88 06 46 01 00 01 00 00 FF FF",
       "SWFDisplayItem_setMaskLevel: clip depth 65536 is outside 0 to 65535; 65535 is used"},
      {"clip depth -1", clip, -1, "88 06 46 01 00 01 00 00 00 00",
       "SWFDisplayItem_setMaskLevel: clip depth -1 is outside 0 to 65535; 0 is used"},
  };
  SWFCharacter c = character();
  SWFBlockList_addBlock(blocks_, &c->block);  // defined: the rows show placements only
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    MessageCapture capture;
    SWFDisplayItem item = SWFDisplayList_add(list_, c);
    k.set(item, k.value);
    EXPECT_EQ(frame(), k.placement);
    if (k.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], k.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
    SWFDisplayItem_remove(item);
    frame();
    list_->depth = 0;  // every row's item at depth 1
  }
}

// The last depth the counter hands out is 65535; later items share it.
TEST_F(DisplayListTest, DepthCounterEndsAt65535) {
  MessageCapture capture;
  SWFCharacter c = character();
  list_->depth = 65534;
  SWFDisplayItem last = SWFDisplayList_add(list_, c);
  EXPECT_TRUE(capture.warnings().empty());
  SWFDisplayItem beyond = SWFDisplayList_add(list_, c);
  EXPECT_EQ(SWFDisplayItem_getDepth(last), 65535);
  EXPECT_EQ(SWFDisplayItem_getDepth(beyond), 65535);
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "SWFDisplayList_add: no depth above 65535 is left; the item shares depth 65535");
  EXPECT_EQ(frame(), "83 00 01 00 AB 86 06 06 FF FF 01 00 00 86 06 06 FF FF 01 00 00");
  SWFDisplayItem_endMask(last);
  EXPECT_EQ(frame(), "85 06 41 FF FF FF FF");  // the clip depth is the last depth, 65535
}

// The ratio's UI16 holds 0.0 to 1.0; 1.01 would come out as 654.
TEST_F(DisplayListTest, RatioOutsideZeroToOneIsPinned) {
  struct Case { float ratio; const char *placement; const char *warning; };
  const Case cases[] = {
      {1.0f, "85 06 11 01 00 FF FF", nullptr},
      {1.01f, "85 06 11 01 00 FF FF", "SWFDisplayItem_setRatio: ratio 1.01 is outside 0 to 1; 1 is used"},
      {0.0f, "85 06 11 01 00 00 00", nullptr},
      {-0.5f, "85 06 11 01 00 00 00", "SWFDisplayItem_setRatio: ratio -0.5 is outside 0 to 1; 0 is used"},
  };
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  frame();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratio);
    MessageCapture capture;
    SWFDisplayItem_setRatio(item, c.ratio);
    EXPECT_EQ(frame(), c.placement);
    if (c.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], c.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
  }
  MessageCapture capture;
  SWFDisplayItem_setRatio(item, NAN);
  EXPECT_EQ(frame(), "");  // nothing changed, so nothing is written
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "SWFDisplayItem_setRatio: a value is not a finite number; the call is ignored");
}

// A character made after the ids ran out is never placed; its item takes
// every change and writes none, and uses up no depth.
TEST_F(DisplayListTest, CharacterWithoutAnIdIsNotPlaced) {
  MessageCapture capture;
  SWF_gNumCharacters = 65535;
  SWFCharacter none = character();
  Tulo_init();
  SWFDisplayItem item = SWFDisplayList_add(list_, none);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(SWFDisplayItem_getDepth(item), 0);
  SWFDisplayItem_moveTo(item, 1, 2);
  SWFDisplayItem_setName(item, "x");
  EXPECT_EQ(frame(), "");
  SWFDisplayItem_endMask(item);
  SWFDisplayItem_remove(item);
  EXPECT_EQ(frame(), "");
  EXPECT_EQ(SWFDisplayItem_getDepth(SWFDisplayList_add(list_, character())), 1);
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[1], "SWFDisplayList_add: the character has no id; it is not placed");
}

// The item's matrix, rebuilt from the position after each change.
TEST_F(DisplayListTest, TransformsRebuildTheMatrix) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFMatrix m = item->matrix;
  EXPECT_EQ(m->scaleX, 0);  // untouched: the all-zero matrix
  SWFDisplayItem_rotateTo(item, 90);
  EXPECT_NEAR(m->scaleX, 0, 1e-6);
  EXPECT_NEAR(m->scaleY, 0, 1e-6);
  EXPECT_FLOAT_EQ(m->rotate0, -1);
  EXPECT_FLOAT_EQ(m->rotate1, 1);
  SWFDisplayItem_scaleTo(item, 2, 3);
  SWFDisplayItem_rotateTo(item, 0);
  EXPECT_EQ(m->scaleX, 2);
  EXPECT_EQ(m->scaleY, 3);
  EXPECT_EQ(m->rotate0, 0);
  EXPECT_EQ(m->rotate1, 0);
  SWFDisplayItem_scale(item, 0.5f, 2);
  EXPECT_EQ(m->scaleX, 1);
  EXPECT_EQ(m->scaleY, 6);
  SWFDisplayItem_move(item, 1, -1);
  SWFDisplayItem_move(item, 1, -1);
  EXPECT_EQ(m->translateX, 40);
  EXPECT_EQ(m->translateY, -40);
  SWFDisplayItem_rotate(item, 45);
  SWFDisplayItem_rotate(item, 45);
  EXPECT_EQ(SWFDisplayItem_get_rot(item), 90);
  float s = 0;
  SWFDisplayItem_getRotation(item, &s);
  EXPECT_EQ(s, 90);

  SWFDisplayItem fresh = SWFDisplayList_add(list_, character());
  SWFDisplayItem_skewXTo(fresh, 1);
  EXPECT_EQ(fresh->matrix->scaleX, 1);
  EXPECT_EQ(fresh->matrix->rotate0, 0);
  EXPECT_EQ(fresh->matrix->rotate1, 1);
  EXPECT_EQ(fresh->matrix->scaleY, 1);
  SWFDisplayItem_skewX(fresh, 1);
  SWFDisplayItem_skewYTo(fresh, 0.5f);
  SWFDisplayItem_skewY(fresh, 0.5f);
  float xs = 0, ys = 0;
  SWFDisplayItem_getSkew(fresh, &xs, &ys);
  EXPECT_EQ(xs, 2);
  EXPECT_EQ(ys, 1);
  // xS 2, yS 1, no rotation: (1, 1, 2, 1 + 2) by the rows of S*R*Kx*Ky
  EXPECT_EQ(fresh->matrix->scaleX, 1);
  EXPECT_EQ(fresh->matrix->rotate0, 1);
  EXPECT_EQ(fresh->matrix->rotate1, 2);
  EXPECT_EQ(fresh->matrix->scaleY, 3);
  float xsc = 0, ysc = 0;
  SWFDisplayItem_getScale(fresh, &xsc, &ysc);
  EXPECT_EQ(xsc, 1);

  // setMatrix sets the terms directly; the next change rebuilds them.
  SWFDisplayItem_setMatrix(fresh, 2, 0, 0, 2, 1.5f, 0);
  EXPECT_EQ(fresh->matrix->scaleX, 2);
  EXPECT_EQ(fresh->matrix->translateX, 30);
  SWFDisplayItem_skewYTo(fresh, 0);
  EXPECT_EQ(fresh->matrix->scaleX, 1);
  EXPECT_EQ(fresh->matrix->translateX, 0);
}

TEST_F(DisplayListTest, PlacementCarriesTheTransformedMatrix) {
  SWFDisplayItem item = SWFDisplayList_add(list_, character());
  SWFDisplayItem_scaleTo(item, 2, 2);
  // 1 10011 | 131072 x2 in 19 bits | 0 | 00000
  EXPECT_EQ(frame(), "83 00 01 00 AB 8C 06 06 01 00 01 00 CD 00 00 20 00 00 00");
}

}  // namespace

namespace {

// The placement keeps its own copy of a clip action's code: the host may
// destroy the action as soon as it is attached, and the file is still
// whole (the sanitizer build sees no use after free).
TEST(DisplayItemAction, ActionDestroyedBeforeTheMovieIsWritten) {
  tulotest::resetLibrary();
  SWFMovie movie = newSWFMovie();
  SWFMovieClip clip = newSWFMovieClip();  // id 1
  SWFMovieClip_nextFrame(clip);
  SWFAction action = newSWFAction();
  SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0);
  SWFDisplayItem_addAction(SWFMovie_add(movie, SWFBLOCK(clip)), action, 0x01);
  destroySWFAction(action);
  SWFMovie_nextFrame(movie);
  // the empty clip; PlaceObject2 (26 << 6 | 19): flags 86, depth 1, id 1,
  // identity, then reserved, events 0x0001 twice, size 1, the code 00, end
  EXPECT_EQ(hex(tulotest::movieBytes(movie)),
            "46 57 53 05 3C 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
            "C8 09 01 00 01 00 40 00 00 00 "
            "93 06 86 01 00 01 00 00 00 00 01 00 01 00 01 00 00 00 00 00 00 "
            "40 00 00 00");
  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
}

constexpr char kBeyondMatrix[] = "the transform does not fit the matrix record";
constexpr char kBeyondAngle[] = "an angle is beyond 16777216 degrees";

struct TransformCase {
  const char *name;
  void (*apply)(SWFDisplayItem, float);
  const char *beyondRange;
};

const TransformCase kTransforms[] = {
    {"SWFDisplayItem_moveTo", [](SWFDisplayItem i, float v) { SWFDisplayItem_moveTo(i, v, 0); }, tulotest::kBeyondTwips},
    {"SWFDisplayItem_move", [](SWFDisplayItem i, float v) { SWFDisplayItem_move(i, 0, v); }, tulotest::kBeyondTwips},
    {"SWFDisplayItem_rotate", [](SWFDisplayItem i, float v) { SWFDisplayItem_rotate(i, v); }, kBeyondAngle},
    {"SWFDisplayItem_rotateTo", [](SWFDisplayItem i, float v) { SWFDisplayItem_rotateTo(i, v); }, kBeyondAngle},
    {"SWFDisplayItem_scale", [](SWFDisplayItem i, float v) { SWFDisplayItem_scale(i, v, 1); }, kBeyondMatrix},
    {"SWFDisplayItem_scaleTo", [](SWFDisplayItem i, float v) { SWFDisplayItem_scaleTo(i, 1, v); }, kBeyondMatrix},
    {"SWFDisplayItem_skewX", [](SWFDisplayItem i, float v) { SWFDisplayItem_skewX(i, v); }, kBeyondMatrix},
    {"SWFDisplayItem_skewXTo", [](SWFDisplayItem i, float v) { SWFDisplayItem_skewXTo(i, v); }, kBeyondMatrix},
    {"SWFDisplayItem_skewY", [](SWFDisplayItem i, float v) { SWFDisplayItem_skewY(i, v); }, kBeyondMatrix},
    {"SWFDisplayItem_skewYTo", [](SWFDisplayItem i, float v) { SWFDisplayItem_skewYTo(i, v); }, kBeyondMatrix},
    {"SWFDisplayItem_setMatrix",
     [](SWFDisplayItem i, float v) { SWFDisplayItem_setMatrix(i, v, 0, 0, 1, 0, 0); }, kBeyondMatrix},
    {"SWFDisplayItem_setMatrix",
     [](SWFDisplayItem i, float v) { SWFDisplayItem_setMatrix(i, 1, 0, 0, 1, 0, v); }, tulotest::kBeyondTwips},
};

// A transform that would leave a value without a matrix field (not finite,
// beyond the record's range) is reported and leaves the item as it was: a
// new item is placed as if it had not been called, a placed one gets no
// placement at all.
TEST_F(DisplayListTest, TransformsWithoutAMatrixAreRefused) {
  for (const TransformCase &c : kTransforms) {
    for (const tulotest::BadValue &v : tulotest::kBadValues) {
      SCOPED_TRACE(std::string(c.name) + " with " + v.name);
      destroySWFDisplayList(list_);
      list_ = newSWFDisplayList();
      SWFDisplayItem item = SWFDisplayList_add(list_, character());
      SWFDisplayItem_moveTo(item, 1, 2);
      tulotest::MessageCapture capture;
      c.apply(item, v.value);
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], tulotest::refusal(c.name, v, c.beyondRange));
      const std::string id = hex(Bytes{uint8_t(characters_.back()->id), 0});
      // matrix 0 0 00111 0010100 0101000 (20, 40 in 7 bits), padded: 0E 51 40
      EXPECT_EQ(frame(), "83 00 " + id + " AB 88 06 06 01 00 " + id + " 0E 51 40");
      capture.clear();
      c.apply(item, v.value);
      EXPECT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(frame(), "");
      EXPECT_EQ(SWFDisplayItem_get_x(item), 1);
      EXPECT_EQ(SWFDisplayItem_get_rot(item), 0);
      EXPECT_EQ(SWFDisplayItem_get_xScale(item), 1);
    }
  }
}

}  // namespace
