// Movie clips: frames, labels, dependencies, dropped tags, and clips inside
// movies.
#include <gtest/gtest.h>

#include <vector>

#include "blocks/character.h"
#include "blocks/sprite.h"
#include "fakecharacter.hpp"
#include "movieclip.h"
#include "shapes.hpp"
#include "swfcheck.hpp"

using tulotest::blockHex;
using tulotest::codesOf;
using tulotest::MoviePtr;
using tulotest::MessageCapture;
using tulotest::ShapePtr;

namespace {

class MovieClipTest : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
};

SWFBlock asBlock(SWFMovieClip c) { return reinterpret_cast<SWFBlock>(c); }
SWFBlock asBlock(SWFShape s) { return reinterpret_cast<SWFBlock>(s); }

std::vector<int> spriteTagCodes(SWFMovieClip clip) {
  const tulotest::Bytes tag = tulotest::blockBytes(asBlock(clip));
  const size_t header = ((tag[0] & 0x3F) == 0x3F) ? 6 : 2;
  return codesOf(tulotest::tagsIn(tag.data() + header + 4, tag.size() - header - 4));
}

TEST_F(MovieClipTest, EmptyClip) {
  SWFMovieClip clip = newSWFMovieClip();
  // body 8: id, count 1, show-frame, end
  EXPECT_EQ(blockHex(asBlock(clip)), "C8 09 01 00 01 00 40 00 00 00");
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, ShapePlacedInsideIsNotDefinedThere) {
  ShapePtr shape(newSWFShape());  // id 1
  SWFMovieClip clip = newSWFMovieClip();  // id 2
  SWFDisplayItem item = SWFMovieClip_add(clip, asBlock(shape.get()));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(SWFDisplayItem_getDepth(item), 1);
  EXPECT_TRUE(SWFCharacter_isFinished(reinterpret_cast<SWFCharacter>(shape.get())));
  SWFMovieClip_nextFrame(clip);
  // 39 << 6 | 16; id 2, 1 frame; PlaceObject2 (26 << 6 | 6): flags 06
  // (character, matrix), depth 1, id 1, identity matrix 00; show-frame; end
  EXPECT_EQ(blockHex(asBlock(clip)), "D0 09 02 00 01 00 86 06 06 01 00 01 00 00 40 00 00 00");
  SWFCharacter self = reinterpret_cast<SWFCharacter>(clip);
  ASSERT_EQ(self->nDependencies, 1);
  EXPECT_EQ(self->dependencies[0], reinterpret_cast<SWFCharacter>(shape.get()));
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, TwoFramesWithAMove) {
  ShapePtr shape(newSWFShape());
  SWFMovieClip clip = newSWFMovieClip();
  SWFDisplayItem item = SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_nextFrame(clip);
  SWFDisplayItem_moveTo(item, 1, 0);
  SWFMovieClip_nextFrame(clip);
  // PlaceObject2 at depth 1 with the move flag and translation (20, 0):
  // flags 05, depth 01 00, matrix 0 (no scale) 0 (no rotate) 00110 (6)
  // 010100 000000 -> 0C A0 00; body 26 bytes: 39 << 6 | 26 = 0x09DA
  EXPECT_EQ(blockHex(asBlock(clip)),
            "DA 09 02 00 02 00 86 06 06 01 00 01 00 00 40 00 "
            "86 06 05 01 00 0C A0 00 40 00 00 00");
  destroySWFMovieClip(clip);
}

// The sprite's frame count is UI16: the frames beyond the 65535th are not
// closed, and what changed in them is never written.
TEST_F(MovieClipTest, FramesEndAt65535) {
  tulotest::MessageCapture capture;
  ShapePtr shape(newSWFShape());
  SWFMovieClip clip = newSWFMovieClip();
  for (int i = 0; i < 65535; ++i) SWFMovieClip_nextFrame(clip);
  EXPECT_TRUE(capture.errors().empty());
  SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_nextFrame(clip);
  // 39 << 6 | 63, length 4 + 65535 * 2 + 2 = 0x20004; id 2, count 65535
  const tulotest::Bytes tag = tulotest::blockBytes(asBlock(clip));
  EXPECT_EQ(tulotest::hex(tulotest::Bytes(tag.begin(), tag.begin() + 10)), "FF 09 04 00 02 00 02 00 FF FF");
  EXPECT_EQ(tag.size(), 6u + 0x20004);
  EXPECT_EQ(codesOf(tulotest::tagsIn(tag.data() + 10, tag.size() - 10)).size(), 65536u);  // frames and end
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "SWFMovieClip_nextFrame: a sprite holds at most 65535 frames; the frame is not added");
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, LabelPrecedesTheFramePlacements) {
  ShapePtr shape(newSWFShape());
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_labelFrame(clip, "start");
  SWFMovieClip_nextFrame(clip);
  EXPECT_EQ(spriteTagCodes(clip), (std::vector<int>{SWF_FRAMELABEL, SWF_PLACEOBJECT2,
                                                    SWF_SHOWFRAME, SWF_END}));
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, RemovedItem) {
  ShapePtr shape(newSWFShape());
  SWFMovieClip clip = newSWFMovieClip();
  SWFDisplayItem item = SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_nextFrame(clip);
  SWFMovieClip_remove(clip, item);
  SWFMovieClip_nextFrame(clip);
  EXPECT_EQ(spriteTagCodes(clip), (std::vector<int>{SWF_PLACEOBJECT2, SWF_SHOWFRAME,
                                                    SWF_REMOVEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, TagsASpriteCannotHoldAreDropped) {
  SWFMovieClip clip = newSWFMovieClip();
  // A protect tag and a button's sound tag: not control tags.  The clip's
  // list owns them and releases them (the sanitizer build shows no leak).
  EXPECT_EQ(SWFMovieClip_add(clip, newSWFProtectBlock()), nullptr);
  EXPECT_EQ(SWFMovieClip_add(clip, newEmptySWFBlock(SWF_DEFINEBUTTONSOUND)), nullptr);
  SWFBlock action = newEmptySWFBlock(SWF_DOACTION);
  EXPECT_EQ(SWFMovieClip_add(clip, action), nullptr);
  SWFMovieClip_nextFrame(clip);
  SWFMovieClip_nextFrame(clip);
  EXPECT_EQ(spriteTagCodes(clip),
            (std::vector<int>{SWF_DOACTION, SWF_SHOWFRAME, SWF_SHOWFRAME, SWF_END}));
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, NullBlock) {
  SWFMovieClip clip = newSWFMovieClip();
  EXPECT_EQ(SWFMovieClip_add(clip, nullptr), nullptr);
  destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, DestroyedThroughTheBlockHook) {
  ShapePtr shape(newSWFShape());
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_nextFrame(clip);
  SWFMovieClip_add(clip, asBlock(shape.get()));  // pending at the end
  destroySWFBlock(asBlock(clip));                // lists go with it
}

TEST_F(MovieClipTest, MovieDefinesTheClipsCharactersFirst) {
  MoviePtr movie(newSWFMovie());
  SWFBitmap bitmap = tulotest::makeBitmap(2, 2);  // id 1
  ShapePtr shape(newSWFShape());                  // id 2
  SWFShape_addBitmapFillStyle(shape.get(), bitmap, 0x40);
  SWFMovieClip clip = newSWFMovieClip();          // id 3
  SWFMovieClip_add(clip, asBlock(shape.get()));
  SWFMovieClip_nextFrame(clip);
  SWFDisplayItem first = SWFMovie_add(movie.get(), asBlock(clip));
  SWFDisplayItem second = SWFMovie_add(movie.get(), asBlock(clip));
  SWFDisplayItem_moveTo(second, 100, 0);
  EXPECT_EQ(SWFDisplayItem_getDepth(first), 1);
  EXPECT_EQ(SWFDisplayItem_getDepth(second), 2);
  SWFMovie_nextFrame(movie.get());
  const auto tags = tulotest::fileTags(tulotest::movieBytes(movie.get()));
  EXPECT_EQ(codesOf(tags),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3,
                              SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_PLACEOBJECT2,
                              SWF_SHOWFRAME, SWF_END}));
  // the sprite body: id 3, one frame, its own placement of shape 2
  ASSERT_GE(tags.size(), 4u);
  EXPECT_EQ(tulotest::hex(tags[3].body), "03 00 01 00 86 06 06 01 00 02 00 00 40 00 00 00");
  movie.reset();
  destroySWFMovieClip(clip);
  destroySWFBitmap(bitmap);
}

TEST_F(MovieClipTest, BitmapAddedDirectly) {
  MoviePtr movie(newSWFMovie());
  SWFBitmap bitmap = tulotest::makeBitmap(2, 3);  // id 1
  SWFMovieClip clip = newSWFMovieClip();          // id 2
  SWFDisplayItem item = SWFMovieClip_add(clip, reinterpret_cast<SWFBlock>(bitmap));  // shape 3
  ASSERT_NE(item, nullptr);
  SWFCharacter shape = SWFDisplayItem_getCharacter(item);
  EXPECT_EQ(SWFBlock_getType(&shape->block), SWF_DEFINESHAPE3);
  EXPECT_EQ(SWFCharacter_getScaledWidth(shape), 40);
  EXPECT_EQ(SWFCharacter_getScaledHeight(shape), 60);
  SWFMovieClip_nextFrame(clip);
  SWFMovie_add(movie.get(), asBlock(clip));
  SWFMovie_nextFrame(movie.get());
  EXPECT_EQ(codesOf(tulotest::fileTags(tulotest::movieBytes(movie.get()))),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3,
                              SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  movie.reset();
  destroySWFMovieClip(clip);  // releases the shape it made
  destroySWFBitmap(bitmap);
}

TEST_F(MovieClipTest, SoundInstanceSeam) {
  MoviePtr movie(newSWFMovie());
  SWFCharacter sound = tulotest::newFakeCharacter(SWF_DEFINESOUND);
  SWFMovieClip clip = newSWFMovieClip();
  SWFBlock start = newEmptySWFBlock(SWF_STARTSOUND);
  SWFMovieClip_addSoundInstance(clip, reinterpret_cast<SWFSound>(sound), start, "SWFMovieClip_startSound");
  SWFMovieClip_nextFrame(clip);
  EXPECT_EQ(spriteTagCodes(clip), (std::vector<int>{SWF_STARTSOUND, SWF_SHOWFRAME, SWF_END}));
  SWFMovie_add(movie.get(), asBlock(clip));
  SWFMovie_nextFrame(movie.get());
  // the sound's definition (a fake with the DefineShape body) precedes the clip
  const auto codes = codesOf(tulotest::fileTags(tulotest::movieBytes(movie.get())));
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[1], SWF_DEFINESOUND);
  EXPECT_EQ(codes[2], SWF_DEFINESPRITE);
  movie.reset();  // the movie's list owns the sound once it holds it
  destroySWFMovieClip(clip);
}

// ---- after the clip was written --------------------------------------------

// The DefineSprite tag of a file (the first one).
tulotest::Bytes spriteBody(const tulotest::Bytes &file) {
  for (const tulotest::Tag &t : tulotest::fileTags(file))
    if (t.code == SWF_DEFINESPRITE) return t.body;
  return {};
}

// Completion froze the clip: every change afterwards is reported and
// ignored, and the movie saved again carries the same DefineSprite.  The
// clip's last frame has a pending move, which a refused frame boundary
// leaves in the clip (released with it).
TEST_F(MovieClipTest, ChangesAfterTheClipWasWrittenAreIgnored) {
  struct Case {
    const char *name;
    const char *operation;
    void (*change)(SWFMovieClip clip, SWFShape shape, SWFDisplayItem item);
  };
  const Case cases[] = {
      {"next frame", "SWFMovieClip_nextFrame", [](SWFMovieClip c, SWFShape, SWFDisplayItem) { SWFMovieClip_nextFrame(c); }},
      {"label", "SWFMovieClip_labelFrame",
       [](SWFMovieClip c, SWFShape, SWFDisplayItem) { SWFMovieClip_labelFrame(c, "late"); }},
      {"add a shape", "SWFMovieClip_add",
       [](SWFMovieClip c, SWFShape s, SWFDisplayItem) { EXPECT_EQ(SWFMovieClip_add(c, asBlock(s)), nullptr); }},
      {"add an action", "SWFMovieClip_add",
       [](SWFMovieClip c, SWFShape, SWFDisplayItem) {
         SWFAction action = newSWFAction();
         EXPECT_EQ(SWFMovieClip_add(c, SWFBLOCK(action)), nullptr);
         destroySWFAction(action);  // refused: still the caller's
       }},
      {"frame count", "SWFMovieClip_setNumberOfFrames",
       [](SWFMovieClip c, SWFShape, SWFDisplayItem) { SWFMovieClip_setNumberOfFrames(c, 5); }},
      {"remove", "SWFMovieClip_remove", [](SWFMovieClip c, SWFShape, SWFDisplayItem i) { SWFMovieClip_remove(c, i); }},
      {"sprite tag", "SWFSprite_addBlock",
       [](SWFMovieClip c, SWFShape, SWFDisplayItem) {
         SWFBlock frame = newSWFShowFrameBlock();
         SWFSprite_addBlock(c, frame);
         destroySWFBlock(frame);  // not taken
       }},
      {"sprite frame count", "SWFSprite_setNumberOfFrames",
       [](SWFMovieClip c, SWFShape, SWFDisplayItem) { SWFSprite_setNumberOfFrames(c, 5); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    ShapePtr shape(newSWFShape());
    SWFMovieClip clip = newSWFMovieClip();
    SWFDisplayItem item = SWFMovieClip_add(clip, asBlock(shape.get()));
    SWFMovieClip_nextFrame(clip);
    SWFDisplayItem_moveTo(item, 1, 1);  // pending in the open frame
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), asBlock(clip));
    SWFMovie_nextFrame(movie.get());
    const tulotest::Bytes first = tulotest::movieBytes(movie.get());
    MessageCapture capture;
    c.change(clip, shape.get(), item);
    ASSERT_EQ(capture.warnings().size(), 1u);
    EXPECT_EQ(capture.warnings()[0], std::string(c.operation) + ": the block was already written; the change is ignored");
    EXPECT_TRUE(capture.errors().empty());
    const tulotest::Bytes second = tulotest::movieBytes(movie.get());
    EXPECT_TRUE(tulotest::wellFormedMovie(second));
    EXPECT_EQ(tulotest::hex(spriteBody(second)), tulotest::hex(spriteBody(first)));
    movie.reset();
    destroySWFMovieClip(clip);
  }
}

// SWFMovieClip and SWFSprite are one C type; a plain sprite has none of a
// clip's lists.  Each clip operation reports it and leaves the sprite alone.
TEST_F(MovieClipTest, PlainSpriteIsNotAMovieClip) {
  struct Case {
    const char *operation;
    void (*call)(SWFMovieClip sprite, SWFShape shape);
  };
  const Case cases[] = {
      {"SWFMovieClip_add", [](SWFMovieClip s, SWFShape shape) { EXPECT_EQ(SWFMovieClip_add(s, asBlock(shape)), nullptr); }},
      {"SWFMovieClip_nextFrame", [](SWFMovieClip s, SWFShape) { SWFMovieClip_nextFrame(s); }},
      {"SWFMovieClip_labelFrame", [](SWFMovieClip s, SWFShape) { SWFMovieClip_labelFrame(s, "a"); }},
      {"SWFMovieClip_setNumberOfFrames", [](SWFMovieClip s, SWFShape) { SWFMovieClip_setNumberOfFrames(s, 3); }},
      {"SWFMovieClip_remove", [](SWFMovieClip s, SWFShape) { SWFMovieClip_remove(s, nullptr); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    tulotest::resetLibrary();
    ShapePtr shape(newSWFShape());      // id 1
    SWFSprite sprite = newSWFSprite();  // id 2
    MessageCapture capture;
    c.call(sprite, shape.get());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], std::string(c.operation) + ": the sprite is not a movie clip (made by newSWFMovieClip)");
    EXPECT_EQ(sprite->nBlocks, 0);
    EXPECT_EQ(sprite->totalFrames, 0);
    EXPECT_EQ(blockHex(asBlock(sprite)), "C8 09 02 00 01 00 40 00 00 00");  // still the empty sprite
    destroySWFSprite(sprite);
  }
  // Destroyed as what it is, after the report.
  MessageCapture capture;
  destroySWFMovieClip(newSWFSprite());
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "destroySWFMovieClip: the sprite is not a movie clip (made by newSWFMovieClip)");
}

// A clip that shows itself, directly or through other clips, would make the
// player expand it without end.
TEST_F(MovieClipTest, ClipCannotContainItself) {
  struct Case {
    const char *name;
    int nClips;
    std::vector<std::pair<int, int>> adds;  // (container, member); the last one closes the cycle
  };
  const Case cases[] = {
      {"itself", 1, {{0, 0}}},
      {"each other", 2, {{1, 0}, {0, 1}}},
      {"through a third", 3, {{1, 0}, {2, 1}, {0, 2}}},
      {"added before its inner clip was filled", 3, {{1, 0}, {0, 2}, {2, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    ShapePtr shape(newSWFShape());
    std::vector<SWFMovieClip> clips;
    for (int i = 0; i < c.nClips; ++i) clips.push_back(newSWFMovieClip());
    SWFMovieClip_add(clips[0], asBlock(shape.get()));
    MessageCapture capture;
    for (size_t i = 0; i + 1 < c.adds.size(); ++i)
      EXPECT_NE(SWFMovieClip_add(clips[c.adds[i].first], asBlock(clips[c.adds[i].second])), nullptr);
    EXPECT_TRUE(capture.errors().empty());
    const auto last = c.adds.back();
    EXPECT_EQ(SWFMovieClip_add(clips[last.first], asBlock(clips[last.second])), nullptr);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "SWFMovieClip_add: the clip would contain itself; the character is not added");
    // What was accepted makes a valid file.
    for (SWFMovieClip clip : clips) SWFMovieClip_nextFrame(clip);
    MoviePtr movie(newSWFMovie());
    for (SWFMovieClip clip : clips) SWFMovie_add(movie.get(), asBlock(clip));
    SWFMovie_nextFrame(movie.get());
    EXPECT_TRUE(tulotest::wellFormedMovie(tulotest::movieBytes(movie.get())));
    movie.reset();
    for (SWFMovieClip clip : clips) destroySWFMovieClip(clip);
  }
}

// Each movie that shows a clip defines what the clip shows (and what that
// depends on) before the clip, in dependency order, also when the clip was
// given more after it was added to the movie.
// Clips may nest as deep as there are ids: the movie defines the innermost
// first and every clip after the one it shows, whatever the depth (the
// sanitizer build's frames are large; the walk keeps its own stack).
TEST_F(MovieClipTest, ClipsNestedAsDeepAsThereAreIds) {
  constexpr int kDepth = 65000;
  ShapePtr shape(newSWFShape());
  SWFShape_drawScaledLine(shape.get(), 20, 0);
  std::vector<SWFMovieClip> clips;
  clips.reserve(kDepth);
  SWFBlock shown = reinterpret_cast<SWFBlock>(shape.get());
  for (int i = 0; i < kDepth; ++i) {
    SWFMovieClip clip = newSWFMovieClip();
    ASSERT_NE(SWFMovieClip_add(clip, shown), nullptr);
    SWFMovieClip_nextFrame(clip);
    clips.push_back(clip);
    shown = reinterpret_cast<SWFBlock>(clip);
  }
  {
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), shown);
    SWFMovie_nextFrame(movie.get());
    const std::vector<tulotest::Tag> tags = tulotest::fileTags(tulotest::movieBytes(movie.get()));
    ASSERT_EQ(tags.size(), size_t{kDepth} + 5);  // background, shape, clips, placement, frame, end
    EXPECT_EQ(tags[1].code, SWF_DEFINESHAPE3);
    for (int i = 0; i < kDepth; ++i) {
      ASSERT_EQ(tags[2 + i].code, SWF_DEFINESPRITE);
      const int id = tags[2 + i].body[0] | (tags[2 + i].body[1] << 8);
      ASSERT_EQ(id, SWFCharacter_getID(reinterpret_cast<SWFCharacter>(clips[i])));
    }
  }
  for (SWFMovieClip clip : clips) destroySWFMovieClip(clip);
}

TEST_F(MovieClipTest, WhatAClipShowsIsDefinedInEveryMovie) {
  struct Case {
    const char *name;
    std::vector<int> codes;  // the tags of each file
    void (*build)(SWFMovie first, SWFMovie second, SWFMovieClip outer, SWFMovieClip inner, SWFShape a, SWFShape b);
  };
  const Case cases[] = {
      {"one clip in two movies",
       {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END},
       [](SWFMovie m1, SWFMovie m2, SWFMovieClip outer, SWFMovieClip, SWFShape a, SWFShape) {
         SWFMovieClip_add(outer, asBlock(a));
         SWFMovieClip_nextFrame(outer);
         SWFMovie_add(m1, asBlock(outer));
         SWFMovie_add(m2, asBlock(outer));
       }},
      {"a clip in a clip",
       {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_DEFINESPRITE, SWF_PLACEOBJECT2,
        SWF_SHOWFRAME, SWF_END},
       [](SWFMovie m1, SWFMovie m2, SWFMovieClip outer, SWFMovieClip inner, SWFShape a, SWFShape) {
         SWFMovieClip_add(inner, asBlock(a));
         SWFMovieClip_nextFrame(inner);
         SWFMovieClip_add(outer, asBlock(inner));
         SWFMovieClip_nextFrame(outer);
         SWFMovie_add(m1, asBlock(outer));
         SWFMovie_add(m2, asBlock(outer));
       }},
      {"the inner clip filled after it was added to the outer one",
       {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_DEFINESPRITE, SWF_PLACEOBJECT2,
        SWF_SHOWFRAME, SWF_END},
       [](SWFMovie m1, SWFMovie m2, SWFMovieClip outer, SWFMovieClip inner, SWFShape a, SWFShape) {
         SWFMovieClip_add(outer, asBlock(inner));
         SWFMovieClip_nextFrame(outer);
         SWFMovieClip_add(inner, asBlock(a));
         SWFMovieClip_nextFrame(inner);
         SWFMovie_add(m1, asBlock(outer));
         SWFMovie_add(m2, asBlock(outer));
       }},
      {"the clip given a shape after it was added to the movies",
       {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_PLACEOBJECT2,
        SWF_SHOWFRAME, SWF_END},
       [](SWFMovie m1, SWFMovie m2, SWFMovieClip outer, SWFMovieClip, SWFShape a, SWFShape b) {
         SWFMovieClip_add(outer, asBlock(a));
         SWFMovie_add(m1, asBlock(outer));
         SWFMovie_add(m2, asBlock(outer));
         SWFMovieClip_add(outer, asBlock(b));  // before the movies' frame boundary
         SWFMovieClip_nextFrame(outer);
       }},
      {"the clip given a shape after the frame that defined it",
       {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_PLACEOBJECT2,
        SWF_SHOWFRAME, SWF_SHOWFRAME, SWF_END},
       [](SWFMovie m1, SWFMovie m2, SWFMovieClip outer, SWFMovieClip, SWFShape a, SWFShape b) {
         SWFMovieClip_add(outer, asBlock(a));
         for (SWFMovie m : {m1, m2}) {
           SWFMovie_add(m, asBlock(outer));
           SWFMovie_nextFrame(m);  // the clip's definition is in the list now
         }
         SWFMovieClip_add(outer, asBlock(b));
         SWFMovieClip_nextFrame(outer);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    ShapePtr a(newSWFShape());
    ShapePtr b(newSWFShape());
    SWFMovieClip outer = newSWFMovieClip();
    SWFMovieClip inner = newSWFMovieClip();
    MoviePtr first(newSWFMovie());
    MoviePtr second(newSWFMovie());
    c.build(first.get(), second.get(), outer, inner, a.get(), b.get());
    for (SWFMovie m : {first.get(), second.get()}) {
      SWFMovie_nextFrame(m);
      const tulotest::Bytes file = tulotest::movieBytes(m);
      EXPECT_TRUE(tulotest::wellFormedMovie(file));
      EXPECT_EQ(codesOf(tulotest::fileTags(file)), c.codes);
    }
    first.reset();
    second.reset();
    destroySWFMovieClip(outer);
    destroySWFMovieClip(inner);
  }
}

}  // namespace
