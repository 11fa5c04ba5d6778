// Output blocks and the simple tags built on them.
#include <gtest/gtest.h>

#include <cstring>

#include "blocks/character.h"
#include "blocks/outputblock.h"
#include "blocks/output.h"
#include "testutil.hpp"

using tulotest::BlockPtr;
using tulotest::blockHex;

namespace {

// The cast holds only as long as the common block part sits at the very start of the output block.
SWFBlock asBlock(SWFOutputBlock b) { return reinterpret_cast<SWFBlock>(b); }

// Each tag opens with a 16-bit word, low byte first, that holds the tag code shifted left by 6
// plus the body length. Code 9 with 3 bytes is 0x243, written 43 02.
TEST(OutputBlock, SimpleTags) {
  SWFCharacter_s shape;
  SWFCharacterInit(&shape);
  shape.block.type = SWF_DEFINESHAPE;
  shape.id = 7;

  // The empty name still takes its terminating zero, so the body is 2 for the count, 2 + 3 for the
  // first entry and 2 + 1 for the second: 10 bytes.
  SWFExport_s exports[2] = {{&shape.block, const_cast<char *>("ab")}, {&shape.block, const_cast<char *>("")}};

  struct Case { const char *name; SWFOutputBlock block; const char *hex; };
  // The blocks are created while this table is built; the loop below takes ownership of them one
  // by one.
  const Case cases[] = {
      // 9 << 6 = 0x240, + 3
      {"background white", newSWFSetBackgroundBlock(255, 255, 255), "43 02 FF FF FF"},
      {"background low bits", newSWFSetBackgroundBlock(0x101, 2, -1), "43 02 01 02 FF"},
      // 28 << 6 = 0x700, + 2
      {"remove object 2", newSWFRemoveObject2Block(1), "02 07 01 00"},
      // 43 << 6 = 0xAC0, + 2
      {"frame label a", newSWFFrameLabelBlock("a"), "C2 0A 61 00"},
      {"empty label", newSWFFrameLabelBlock(""), "C1 0A 00"},
      // 5 << 6 = 0x140, + 4
      {"remove object", newSWFRemoveObjectBlock(&shape, 2), "44 01 07 00 02 00"},
      // 56 << 6 = 0xE00, + 10: count 2, id 7 "ab", id 7 ""
      {"export", newSWFExportBlock(exports, 2), "0A 0E 02 00 07 00 61 62 00 07 00 00"},
      {"export none", newSWFExportBlock(nullptr, 0), "02 0E 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BlockPtr b(asBlock(c.block));
    EXPECT_EQ(blockHex(b.get()), c.hex);
    // completeSWFBlock returns the size of the whole tag, the body plus the two header bytes: 5
    // for a background. The block was already written by blockHex, so this also shows that
    // completing it again gives the same size.
    EXPECT_EQ(SWFOutputBlock_getLength(c.block) + 2, completeSWFBlock(b.get()));
  }
}

TEST(OutputBlock, PresizedBodiesNeverGrow) {
  SWFOutputBlock bg = newSWFSetBackgroundBlock(1, 2, 3);
  // Three colour bytes and the spare one. A single growth would have added 1024.
  EXPECT_EQ(SWFOutputBlock_getOutput(bg)->buffersize, 4);
  destroySWFBlock(asBlock(bg));
  SWFOutputBlock label = newSWFFrameLabelBlock("frame");
  // The text takes 5 bytes and its terminator 1, so up to 8 leaves room for spare bytes but not
  // for a growth step.
  EXPECT_LE(SWFOutputBlock_getOutput(label)->buffersize, 8);
  destroySWFBlock(asBlock(label));
}

TEST(OutputBlock, LengthAlignsOnCompletionOnly) {
  SWFOutput out = newSWFOutput();
  SWFOutput_writeBits(out, 1, 1);
  SWFOutputBlock b = newSWFOutputBlock(out, SWF_DOACTION);
  // This getter counts the started byte but leaves the bit position alone, so bits could still be
  // added to it. getSWFOutputBlockLength below closes the byte.
  EXPECT_EQ(SWFOutputBlock_getLength(b), 1);
  EXPECT_EQ(out->bitpos, 1);
  EXPECT_EQ(getSWFOutputBlockLength(asBlock(b)), 1);
  EXPECT_EQ(out->bitpos, 0);
  EXPECT_EQ(blockHex(asBlock(b)), "01 03 80");
  destroySWFOutputBlock(b);
}

// The body's second node ends in a partly filled byte: the header counts
// it (length 2) and the tag carries it.
TEST(OutputBlock, ChainedBodyWritesTheBytesItsHeaderCounts) {
  SWFOutput head = newSWFOutput();
  SWFOutput tail = newSWFOutput();
  SWFOutput_writeUInt8(head, 0x12);
  SWFOutput_writeBits(tail, 5, 3);
  // The nodes are linked before the head goes into the block, which then covers both and releases
  // both.
  SWFOutput_setNext(head, tail);
  BlockPtr b(asBlock(newSWFOutputBlock(head, SWF_DOACTION)));
  EXPECT_EQ(completeSWFBlock(b.get()), 4);
  EXPECT_EQ(blockHex(b.get()), "02 03 12 A0");
}

TEST(OutputBlock, DestroyWithoutOutput) {
  // A block may have no output at all. Its length is then 0 and the tag is the header alone.
  SWFOutputBlock b = newSWFOutputBlock(nullptr, SWF_DOACTION);
  EXPECT_EQ(blockHex(asBlock(b)), "00 03");
  destroySWFBlock(asBlock(b));
}

}  // namespace

namespace {

// The host still holds an action's output buffer after the movie wrote it;
// bytes added then stay out of the tag, whose length was fixed.
TEST(OutputBlock, BytesAddedAfterCompletionStayOut) {
  // The block takes over the buffer, but this pointer stays usable for as long as the block lives,
  // which is what the late write relies on.
  SWFOutput out = newSWFOutput();
  SWFOutput_writeUInt8(out, 0x07);
  SWFOutput_writeUInt8(out, 0x00);
  BlockPtr action(SWFBLOCK(newSWFOutputBlock(out, SWF_DOACTION)));
  EXPECT_EQ(blockHex(action.get()), "02 03 07 00");
  // Installed after the first writing and kept through the second, so the single warning can come
  // only from the late byte.
  tulotest::MessageCapture capture;
  SWFOutput_writeUInt8(out, 0x06);
  EXPECT_EQ(blockHex(action.get()), "02 03 07 00");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "SWFOutputBlock_getOutput: the block's bytes changed after it was written; the change is ignored");
}

}  // namespace
