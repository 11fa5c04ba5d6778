// Sprites: accepted control tags, frame counting, the DefineSprite body.
#include <gtest/gtest.h>

#include <algorithm>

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

// The frame count is UI16.  A requested count beyond is pinned with a
// warning; a show-frame tag beyond the 65535th is reported and dropped, and
// completion adds no closing frame then.  Each row gives the count written
// and the number of show-frame tags in the body.
TEST_F(SpriteTest, FramesEndAt65535) {
  struct Case {
    const char *name;
    int closed;       // show-frame tags added
    bool openFrame;   // a tag after the last of them
    int requested;
    int frames;       // the count written
    const char *warning;
    const char *error;
  };
  const Case cases[] = {
      {"65534 closed, open frame", 65534, true, 0, 65535, nullptr, nullptr},
      {"65535 closed", 65535, false, 0, 65535, nullptr, nullptr},
      {"65535 closed, open frame", 65535, true, 0, 65535, nullptr,
       "completeSWFSprite: a sprite holds at most 65535 frames; the frame is not added"},
      {"65536 closed", 65536, false, 0, 65535, nullptr,
       "SWFSprite_addBlock: a sprite holds at most 65535 frames; the frame is not added"},
      {"65535 requested", 1, false, 65535, 2, nullptr, nullptr},
      {"65536 requested", 1, false, 65536, 2,
       "SWFSprite_setNumberOfFrames: 65536 frames is outside 0 to 65535; 65535 is used", nullptr},
      {"-1 requested", 1, false, -1, 1,
       "SWFSprite_setNumberOfFrames: -1 frames is outside 0 to 65535; 0 is used", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::MessageCapture capture;
    SWFSprite sprite = newSWFSprite();
    for (int i = 0; i < c.closed; ++i) {
      SWFBlock frame = newSWFShowFrameBlock();
      SWFSprite_addBlock(sprite, frame);
      if (i >= 65535) destroySWFBlock(frame);  // dropped: still the caller's
    }
    if (c.openFrame) SWFSprite_addBlock(sprite, reinterpret_cast<SWFBlock>(newSWFRemoveObject2Block(1)));
    SWFSprite_setNumberOfFrames(sprite, c.requested);
    const tulotest::Bytes tag = tulotest::blockBytes(asBlock(sprite));
    const size_t header = ((tag[0] & 0x3F) == 0x3F) ? 6 : 2;
    ASSERT_GT(tag.size(), header + 4);
    EXPECT_EQ(tag[header + 2] | (tag[header + 3] << 8), c.frames);
    const std::vector<int> codes =
        tulotest::codesOf(tulotest::tagsIn(tag.data() + header + 4, tag.size() - header - 4));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SWF_SHOWFRAME), c.frames);
    EXPECT_EQ(codes.back(), SWF_END);
    EXPECT_EQ(capture.warnings(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    EXPECT_EQ(capture.errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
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
