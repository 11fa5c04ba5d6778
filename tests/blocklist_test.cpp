// Block lists: order, one place per block, ownership on destruction.
#include <gtest/gtest.h>

#include <cstdlib>

#include "blocklist.h"
#include "blocks/character.h"
#include "blocks/placeobject.h"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;

namespace {

// A character whose destroy hook counts instead of freeing, so the test can
// see whether the list destroyed it.
struct Probe {
  // Must stay the first member: the list is given &character.block, and probeDestroy casts that
  // pointer straight back to a Probe. With anything in front of it, the hook would read
  // `destroyed` from the wrong place.
  SWFCharacter_s character;
  int *destroyed;
};

void probeDestroy(SWFBlock b) { ++*reinterpret_cast<Probe *>(b)->destroyed; }

// The type and the hook are written after SWFCharacterInit so that nothing it sets can replace
// them. The counter must outlive each list that may call the hook; the Probe itself can sit on the
// stack, because the hook frees nothing.
Probe makeProbe(SWFBlocktype type, int *counter) {
  Probe p{};
  SWFCharacterInit(&p.character);
  p.character.block.type = type;
  p.character.block.dtor = probeDestroy;
  p.destroyed = counter;
  return p;
}

// Has the signature of a byte-output method: one byte per call, with the Bytes to extend passed
// through the untyped data pointer.
void append(int b, void *data) { static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b)); }

TEST(BlockList, BlockIsAppendedOncePerList) {
  SWFBlockList first = newSWFBlockList();
  SWFBlockList second = newSWFBlockList();
  SWFBlock frame = newSWFShowFrameBlock();
  SWFBlockList_addBlock(first, frame);
  // The repeated add leaves the count at 1. A second entry would make the list destroy the same
  // block twice.
  SWFBlockList_addBlock(first, frame);
  EXPECT_EQ(first->nBlocks, 1);
  EXPECT_TRUE(SWFBlock_isDefined(frame));
  // The first list owns the block; the second one takes its own copy, so
  // that each list destroys one block (the sanitizer build sees no double
  // free).
  SWFBlockList_addBlock(second, frame);
  ASSERT_EQ(second->nBlocks, 1);
  // A different address with the same tag type is what shows that a copy was made.
  EXPECT_NE(second->blocks[0].block, frame);
  EXPECT_EQ(SWFBlock_getType(second->blocks[0].block), SWF_SHOWFRAME);
  EXPECT_TRUE(SWFBlockList_holds(first, frame));
  EXPECT_FALSE(SWFBlockList_holds(second, frame));
  destroySWFBlockList(first);  // destroys the show-frame block
  destroySWFBlockList(second); // destroys its copy
}

TEST(BlockList, CharacterIsDefinedOncePerList) {
  int destroyed = 0;
  Probe shape = makeProbe(SWF_DEFINESHAPE, &destroyed);
  SWFBlockList first = newSWFBlockList();
  SWFBlockList second = newSWFBlockList();
  // Each list gets the shape twice, with an add to the other list in between, so remembering only
  // the list last added to would not catch the duplicates. Unlike the show-frame block, the
  // character is not copied: both lists hold the same pointer.
  for (SWFBlockList list : {first, second, first, second}) SWFBlockList_addBlock(list, &shape.character.block);
  ASSERT_EQ(first->nBlocks, 1);
  ASSERT_EQ(second->nBlocks, 1);
  EXPECT_EQ(first->blocks[0].block, &shape.character.block);
  EXPECT_EQ(second->blocks[0].block, &shape.character.block);
  destroySWFBlockList(first);
  destroySWFBlockList(second);
  EXPECT_EQ(destroyed, 0);  // the caller's
}

TEST(BlockList, BlockOfAnotherListThatCannotBeCopiedIsLeftOut) {
  tulotest::MessageCapture capture;
  SWFBlockList first = newSWFBlockList();
  SWFBlockList second = newSWFBlockList();
  // A PlaceObject2 block has tag type 26, the number in the expected warning. Adding it to
  // `second` must leave that list empty, since the same pointer in two owning lists would be
  // destroyed twice.
  SWFPlaceObject2Block place = newSWFPlaceObject2Block(1);
  SWFBlockList_addBlock(first, &place->block);
  SWFBlockList_addBlock(second, &place->block);
  EXPECT_EQ(second->nBlocks, 0);
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "SWFBlockList_addBlock: a tag of type 26 belongs to another movie or clip and cannot be "
            "copied; it is left out");
  destroySWFBlockList(second);
  destroySWFBlockList(first);
}

TEST(BlockList, GrowsInStepsOf16) {
  SWFBlockList list = newSWFBlockList();
  // 33 is 2 * 16 + 1, so storage growing by 16 goes 16, 32, 48, and the last add lands in the
  // first slot of the third step. Reading the entries back afterwards shows that the earlier ones
  // survived the growth.
  for (int i = 0; i < 33; ++i) SWFBlockList_addBlock(list, newSWFShowFrameBlock());
  EXPECT_EQ(list->nBlocks, 33);
  for (int i = 0; i < 33; ++i) {
    EXPECT_EQ(SWFBlock_getType(list->blocks[i].block), SWF_SHOWFRAME);
    EXPECT_FALSE(list->blocks[i].isCharacter);
  }
  destroySWFBlockList(list);
}

TEST(BlockList, CompletesAndWritesInOrder) {
  SWFBlockList list = newSWFBlockList();
  SWFBlockList_addBlock(list, reinterpret_cast<SWFBlock>(newSWFFrameLabelBlock("a")));
  SWFBlockList_addBlock(list, newSWFShowFrameBlock());
  SWFBlockList_addBlock(list, newEmptySWFBlock(SWF_UNUSEDBLOCK));
  SWFBlockList_addBlock(list, newSWFEndBlock());
  // The label tag takes 4 bytes, show-frame and end 2 each, and the unused block none: 4 + 2 + 0 +
  // 2 = 8. The total given here has to match what writing then returns.
  EXPECT_EQ(SWFBlockList_completeBlocks(list), 8);
  Bytes bytes;
  EXPECT_EQ(SWFBlockList_writeBlocksToMethod(list, append, &bytes), 8);
  // The label is tag 43 with the 2-byte body 61 00: (43 << 6) | 2 = 0x0AC2, low byte first. Then
  // 40 00 is show-frame (1 << 6), and 00 00 is end.
  EXPECT_EQ(hex(bytes), "C2 0A 61 00 40 00 00 00");
  destroySWFBlockList(list);
}

TEST(BlockList, DestroysOnlyWhatItOwns) {
  int shapeDestroyed = 0, fontDestroyed = 0, font2Destroyed = 0, soundDestroyed = 0;
  Probe shape = makeProbe(SWF_DEFINESHAPE, &shapeDestroyed);
  Probe font = makeProbe(SWF_DEFINEFONT, &fontDestroyed);
  Probe font2 = makeProbe(SWF_DEFINEFONT2, &font2Destroyed);
  Probe sound = makeProbe(SWF_DEFINESOUND, &soundDestroyed);  // not a character: owned by the list
  SWFBlockList list = newSWFBlockList();
  SWFBlockList_addBlock(list, &shape.character.block);
  SWFBlockList_addBlock(list, newSWFShowFrameBlock());
  SWFBlockList_addBlock(list, &font.character.block);
  SWFBlockList_addBlock(list, &font2.character.block);
  SWFBlockList_addBlock(list, &sound.character.block);
  SWFBlockList_addBlock(list, reinterpret_cast<SWFBlock>(newSWFFrameLabelBlock("x")));
  // Entry 1 is the show-frame block, so 2, 3 and 4 are font, font2 and sound. Both font probes are
  // built on a character struct, yet the flag is false for them, in step with the counters below:
  // of the four probes only the flagged shape is left undestroyed.
  EXPECT_TRUE(list->blocks[0].isCharacter);
  EXPECT_FALSE(list->blocks[2].isCharacter);
  EXPECT_FALSE(list->blocks[3].isCharacter);
  EXPECT_FALSE(list->blocks[4].isCharacter);
  destroySWFBlockList(list);
  EXPECT_EQ(shapeDestroyed, 0);
  EXPECT_EQ(fontDestroyed, 1);
  EXPECT_EQ(font2Destroyed, 1);
  EXPECT_EQ(soundDestroyed, 1);
}

// A character that comes to depend on more after the movie defined it:
// what it names is defined before it in the file, whether the movie held
// that already (standing after the character) or not.  Each row shows its
// first character in frame 1, then changes things; rows give the tags of
// the whole file.
TEST(BlockList, LateDependenciesAreDefinedBeforeTheirCharacter) {
  struct Things {
    SWFBitmap bitmap;
    SWFBrowserFont font;
    SWFShape shape, other;
    SWFTextField field, otherField;
    SWFMovieClip clip;
    std::vector<SWFFill> fills;
    // Draws an edge of `shape` filled with the bitmap.
    void fill(SWFShape s) {
      // The handle is kept in `fills` because the test destroys it itself, once the movie is gone.
      fills.push_back(SWFShape_addBitmapFill(s, bitmap, 0));
      SWFShape_setRightFill(s, fills.back());
      SWFShape_drawLine(s, 10, 0);
    }
  };
  struct Row {
    const char *name;
    // Takes the Things as an argument because a fresh set is made for each row, after this table
    // is filled. Lambdas without captures convert to these plain function pointers.
    SWFBlock (*first)(Things &);
    // Runs once frame 1 has been closed, and may close a further frame itself. The loop closes one
    // more after it, so a row that calls SWFMovie_nextFrame ends up with three show-frame tags and
    // the others with two.
    void (*build)(SWFMovie, Things &);
    std::vector<int> codes;
  };
  auto shape = [](Things &t) { return reinterpret_cast<SWFBlock>(t.shape); };
  auto field = [](Things &t) { return reinterpret_cast<SWFBlock>(t.field); };
  const Row rows[] = {
    {"a shape given a bitmap fill", shape, [](SWFMovie, Things &t) { t.fill(t.shape); },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_SHOWFRAME, SWF_END}},
    {"a shape given a bitmap fill, then placed again", shape,
     [](SWFMovie m, Things &t) {
       // Placing the shape again adds just a PlaceObject2 to frame 2; the definition from frame 1
       // serves both placements.
       t.fill(t.shape);
       SWFMovie_add(m, reinterpret_cast<SWFBlock>(t.shape));
     },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}},
    {"a shape given the bitmap of a shape placed later", shape,
     [](SWFMovie m, Things &t) {
       t.fill(t.other);
       SWFMovie_add(m, reinterpret_cast<SWFBlock>(t.other));
       SWFMovie_nextFrame(m);
       // By now the bitmap has entered the movie through `other`, behind `shape`. The expected
       // codes still hold one bitmap tag, ahead of both shapes, so it has to move forward instead
       // of being defined again.
       t.fill(t.shape);
     },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_DEFINESHAPE3, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_SHOWFRAME, SWF_END}},
    {"a field given the browser font of a field placed later", field,
     [](SWFMovie m, Things &t) {
       SWFTextField_setFont(t.otherField, reinterpret_cast<SWFBlock>(t.font));
       SWFMovie_add(m, reinterpret_cast<SWFBlock>(t.otherField));
       SWFMovie_nextFrame(m);
       // The same move for a font: the single DefineFont2 must precede the first field, although
       // `otherField` brought it in a frame later.
       SWFTextField_setFont(t.field, reinterpret_cast<SWFBlock>(t.font));
     },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_SHOWFRAME, SWF_END}},
    {"a clip given a shape placed later", [](Things &t) { return reinterpret_cast<SWFBlock>(t.clip); },
     [](SWFMovie m, Things &t) {
       SWFMovie_add(m, reinterpret_cast<SWFBlock>(t.other));
       SWFMovie_nextFrame(m);
       // The clip gains `other` after that shape was placed in frame 2. The shape's definition
       // therefore goes before the sprite, and frame 2 keeps only the placement.
       SWFMovieClip_add(t.clip, reinterpret_cast<SWFBlock>(t.other));
       SWFMovieClip_nextFrame(t.clip);
     },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_SHOWFRAME, SWF_END}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    tulotest::resetLibrary();
    tulotest::MessageCapture capture;
    // The values follow the member order of Things; the last {} is the empty fill list.
    Things t{tulotest::makeSolidBitmap(2, 2, 0xff00ff00), newSWFBrowserFont("_sans"), newSWFShape(),
             newSWFShape(), newSWFTextField(), newSWFTextField(), newSWFMovieClip(), {}};
    SWFShape_drawLine(t.shape, 10, 10);
    SWFShape_drawLine(t.other, 10, 10);
    SWFTextField_addString(t.field, "a");
    SWFTextField_addString(t.otherField, "b");
    {
      // The inner scope destroys the movie before the characters, fills and font it refers to,
      // which stay with the test and are freed below.
      tulotest::MoviePtr movie(newSWFMovie());
      SWFMovie_add(movie.get(), row.first(t));
      SWFMovie_nextFrame(movie.get());
      row.build(movie.get(), t);
      SWFMovie_nextFrame(movie.get());
      const Bytes file = tulotest::movieBytes(movie.get());
      EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(file)), row.codes);
      EXPECT_TRUE(tulotest::wellFormedMovie(file));
    }
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_TRUE(capture.warnings().empty());
    // Users go before what they use: the clip before the shapes, the fields before the font, and
    // the bitmap last.
    for (SWFFill fill : t.fills) destroySWFFill(fill);
    destroySWFMovieClip(t.clip);
    destroySWFShape(t.shape);
    destroySWFShape(t.other);
    destroySWFTextField(t.field);
    destroySWFTextField(t.otherField);
    destroySWFBrowserFont(t.font);
    destroySWFBitmap(t.bitmap);
  }
}

}  // namespace
