// Block lists: order, one place per block, ownership on destruction.
#include <gtest/gtest.h>

#include <cstdlib>

#include "blocklist.h"
#include "blocks/character.h"
#include "blocks/placeobject.h"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;

namespace {

// A character whose destroy hook counts instead of freeing, so the test can
// see whether the list destroyed it.
struct Probe {
  SWFCharacter_s character;
  int *destroyed;
};

void probeDestroy(SWFBlock b) { ++*reinterpret_cast<Probe *>(b)->destroyed; }

Probe makeProbe(SWFBlocktype type, int *counter) {
  Probe p{};
  SWFCharacterInit(&p.character);
  p.character.block.type = type;
  p.character.block.dtor = probeDestroy;
  p.destroyed = counter;
  return p;
}

void append(int b, void *data) { static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b)); }

TEST(BlockList, BlockIsAppendedOncePerList) {
  SWFBlockList first = newSWFBlockList();
  SWFBlockList second = newSWFBlockList();
  SWFBlock frame = newSWFShowFrameBlock();
  SWFBlockList_addBlock(first, frame);
  SWFBlockList_addBlock(first, frame);
  EXPECT_EQ(first->nBlocks, 1);
  EXPECT_TRUE(SWFBlock_isDefined(frame));
  // The first list owns the block; the second one takes its own copy, so
  // that each list destroys one block (the sanitizer build sees no double
  // free).
  SWFBlockList_addBlock(second, frame);
  ASSERT_EQ(second->nBlocks, 1);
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
  EXPECT_EQ(SWFBlockList_completeBlocks(list), 8);
  Bytes bytes;
  EXPECT_EQ(SWFBlockList_writeBlocksToMethod(list, append, &bytes), 8);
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

}  // namespace
