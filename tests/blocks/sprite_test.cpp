// Sprites: accepted control tags, frame counting, the DefineSprite body.
#include <gtest/gtest.h>

#include "blocks/sprite.h"
#include "shapes.hpp"

using tulotest::blockHex;

namespace {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
};

SWFBlock asBlock(SWFSprite s) { return reinterpret_cast<SWFBlock>(s); }

TEST_F(SpriteTest, EmptySpriteTag) {
  SWFSprite sprite = newSWFSprite();
  // 39 << 6 | 8 = 0x09C8; id 1, one frame, show-frame 40 00, end 00 00
  EXPECT_EQ(blockHex(asBlock(sprite)), "C8 09 01 00 01 00 40 00 00 00");
  EXPECT_EQ(sprite->frames, 1);
  destroySWFSprite(sprite);
}

TEST_F(SpriteTest, KeepsOnlyControlTags) {
  struct Case { SWFBlocktype type; bool kept; };
  const Case cases[] = {
      {SWF_SHOWFRAME, true},        {SWF_PLACEOBJECT, true},       {SWF_PLACEOBJECT2, true},
      {SWF_REMOVEOBJECT, true},     {SWF_REMOVEOBJECT2, true},     {SWF_DOACTION, true},
      {SWF_STARTSOUND, true},       {SWF_FRAMELABEL, true},        {SWF_SOUNDSTREAMHEAD, true},
      {SWF_SOUNDSTREAMBLOCK, true}, {SWF_END, true},               {SWF_PROTECT, false},
      {SWF_DEFINEBUTTONSOUND, false}, {SWF_DEFINESOUND, false},    {SWF_DEFINESHAPE3, false},
      {SWF_SOUNDSTREAMHEAD2, false}, {SWF_SETBACKGROUNDCOLOR, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    SWFSprite sprite = newSWFSprite();
    SWFBlock block = newEmptySWFBlock(c.type);
    SWFSprite_addBlock(sprite, block);
    EXPECT_EQ(sprite->nBlocks, c.kept ? 1 : 0);
    EXPECT_EQ(sprite->frames, c.type == SWF_SHOWFRAME ? 1 : 0);
    if (!c.kept) destroySWFBlock(block);  // a dropped block stays its owner's
    destroySWFSprite(sprite);
  }
}

TEST_F(SpriteTest, FrameCountRules) {
  struct Case { const char *name; int closed; int requested; const char *hex; };
  const Case cases[] = {
      // two closed frames, no request: no extra frame
      {"closed, none requested", 2, 0, "CA 09 01 00 02 00 40 00 40 00 00 00"},
      // a request the closed frames do not exceed: exactly one more
      {"closed, 2 requested", 2, 2, "CC 09 01 00 03 00 40 00 40 00 40 00 00 00"},
      {"closed, 10 requested", 2, 10, "CC 09 01 00 03 00 40 00 40 00 40 00 00 00"},
      {"closed, 1 requested", 2, 1, "CA 09 01 00 02 00 40 00 40 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    SWFSprite sprite = newSWFSprite();
    for (int i = 0; i < c.closed; ++i) SWFSprite_addBlock(sprite, newSWFShowFrameBlock());
    SWFSprite_setNumberOfFrames(sprite, c.requested);
    EXPECT_EQ(blockHex(asBlock(sprite)), c.hex);
    destroySWFSprite(sprite);
  }
}

TEST_F(SpriteTest, OpenFrameIsClosed) {
  SWFSprite sprite = newSWFSprite();
  SWFSprite_addBlock(sprite, newSWFShowFrameBlock());
  SWFSprite_addBlock(sprite, reinterpret_cast<SWFBlock>(newSWFRemoveObject2Block(1)));
  // frames 2: show-frame, RemoveObject2 02 07 01 00, show-frame, end
  EXPECT_EQ(blockHex(asBlock(sprite)), "CE 09 01 00 02 00 40 00 02 07 01 00 40 00 00 00");
  // Completion froze the body: a later tag is refused, with a warning, and
  // stays the caller's.
  tulotest::MessageCapture capture;
  SWFBlock late = newSWFShowFrameBlock();
  SWFSprite_addBlock(sprite, late);
  EXPECT_EQ(completeSWFBlock(asBlock(sprite)), 2 + 14);
  EXPECT_EQ(sprite->nBlocks, 4);
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "SWFSprite_addBlock: the block was already written; the change is ignored");
  destroySWFBlock(late);
  destroySWFSprite(sprite);
}

TEST_F(SpriteTest, DependenciesAreLeftAlone) {
  SWFSprite sprite = newSWFSprite();
  SWFCharacter *deps = nullptr;
  int n = 7;
  SWFSprite_getDependencies(sprite, &deps, &n);
  EXPECT_EQ(deps, nullptr);
  EXPECT_EQ(n, 7);
  destroySWFBlock(asBlock(sprite));
}

}  // namespace
