// Blocks: bare tags, the short and long tag header, completion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "blocks/block.h"
#include "blocks/character.h"
#include "blocks/outputblock.h"
#include "testutil.hpp"

using tulotest::BlockPtr;
using tulotest::blockHex;

namespace {

// An output block of `type` whose body is `n` bytes 0, 1, 2, ...
SWFBlock bodyBlock(SWFBlocktype type, int n) {
  SWFOutput out = newSWFOutput();
  for (int i = 0; i < n; ++i) SWFOutput_writeUInt8(out, i);
  // The cast treats the output block as its generic base, so the caller holds it as a BlockPtr
  // like the blocks of the other tests.
  return reinterpret_cast<SWFBlock>(newSWFOutputBlock(out, type));
}

// Each byte gets a leading space, so the result can be appended straight to a header string, and n
// = 0 gives an empty string. The masks keep the low 8 bits of i: in the 300-byte case the last
// value, 299 = 0x12B, prints as 2B.
std::string bodyHex(int n) {
  std::string s;
  static const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += digits[(i >> 4) & 15];
    s += digits[i & 15];
  }
  return s;
}

TEST(Block, BareTags) {
  struct Case { const char *name; SWFBlock (*make)(); const char *hex; };
  const Case cases[] = {
      {"show frame", newSWFShowFrameBlock, "40 00"},  // 1 << 6
      {"end", newSWFEndBlock, "00 00"},
      {"protect", newSWFProtectBlock, "00 06"},       // 24 << 6 = 0x600
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BlockPtr b(c.make());
    // Completion returns the size of the whole tag, header included, while SWFBlock_getLength
    // counts the body alone: 2 against 0 for a bare tag.
    EXPECT_EQ(completeSWFBlock(b.get()), 2);
    EXPECT_EQ(blockHex(b.get()), c.hex);
    EXPECT_EQ(SWFBlock_getLength(b.get()), 0);
  }
}

TEST(Block, WriteReturnsBytesWritten) {
  BlockPtr b(newSWFShowFrameBlock());
  tulotest::Bytes sink;
  // The lambda captures nothing, so it converts to a plain function pointer; the sink reaches it
  // through the data argument.
  EXPECT_EQ(writeSWFBlockToMethod(
                b.get(), [](int v, void *d) { static_cast<tulotest::Bytes *>(d)->push_back(uint8_t(v)); }, &sink),
            2);
  EXPECT_EQ(sink.size(), 2u);
}

TEST(Block, HeaderForm) {
  // total is the header plus bodyLength: 2 + 62 = 64 in the short form, 6 + 63 = 69 in the long
  // one, whose header is a UI16 followed by a UI32.
  struct Case { const char *name; SWFBlocktype type; int bodyLength; const char *header; int total; };
  const Case cases[] = {
      // 12 << 6 = 0x300; + 62 = 0x33E
      {"62 bytes stay short", SWF_DOACTION, 62, "3E 03", 64},
      // 0x300 + 63, then the length 63 as UI32
      {"63 bytes go long", SWF_DOACTION, 63, "3F 03 3F 00 00 00", 69},
      {"empty body short", SWF_DOACTION, 0, "00 03", 2},
      // 20 << 6 = 0x500; + 63 = 0x53F
      {"lossless is always long", SWF_DEFINELOSSLESS, 10, "3F 05 0A 00 00 00", 16},
      // 36 << 6 = 0x900; + 63 = 0x93F
      {"lossless2 is always long", SWF_DEFINELOSSLESS2, 0, "3F 09 00 00 00 00", 6},
      // 32 << 6 = 0x800; + 63, length 300 = 0x12C
      {"long shape", SWF_DEFINESHAPE3, 300, "3F 08 2C 01 00 00", 306},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BlockPtr b(bodyBlock(c.type, c.bodyLength));
    EXPECT_EQ(completeSWFBlock(b.get()), c.total);
    EXPECT_EQ(blockHex(b.get()), std::string(c.header) + bodyHex(c.bodyLength));
    EXPECT_EQ(SWFBlock_getLength(b.get()), c.bodyLength);
  }
}

TEST(Block, UnusedBlockWritesNothing) {
  BlockPtr b(newEmptySWFBlock(SWF_UNUSEDBLOCK));
  EXPECT_EQ(completeSWFBlock(b.get()), 0);
  EXPECT_EQ(blockHex(b.get()), "");
}

// The block must stay the first member: the hooks receive a pointer to it and cast that back to
// the whole CountingBlock.
struct CountingBlock {
  SWFBlock_s block;
  int completions;
  int bodyLength;
};

int countingComplete(SWFBlock b) {
  auto *cb = reinterpret_cast<CountingBlock *>(b);
  ++cb->completions;
  return cb->bodyLength;
}

// This reads the current bodyLength, not the length frozen at completion. A test that changes
// bodyLength after completing would get a body that disagrees with its header if it then wrote the
// block.
void countingWrite(SWFBlock b, SWFByteOutputMethod method, void *data) {
  auto *cb = reinterpret_cast<CountingBlock *>(b);
  for (int i = 0; i < cb->bodyLength; ++i) method(0xEE, data);
}

TEST(Block, CompletionRunsOnceAndFreezesLength) {
  CountingBlock cb{};
  // Init has to come before the assignments below, because it clears the type and the hooks. The
  // counter lies outside the block and starts at 0 through the braces.
  SWFBlockInit(&cb.block);
  cb.block.type = SWF_DOACTION;
  cb.block.complete = countingComplete;
  cb.block.writeBlock = countingWrite;
  cb.bodyLength = 2;
  EXPECT_EQ(completeSWFBlock(&cb.block), 4);
  cb.bodyLength = 70;  // too late: the length is frozen
  EXPECT_EQ(completeSWFBlock(&cb.block), 4);
  EXPECT_EQ(cb.completions, 1);
  EXPECT_EQ(SWFBlock_getLength(&cb.block), 2);
}

TEST(Block, WriteCompletesFirst) {
  CountingBlock cb{};
  SWFBlockInit(&cb.block);
  cb.block.type = SWF_DOACTION;
  cb.block.complete = countingComplete;
  cb.block.writeBlock = countingWrite;
  cb.bodyLength = 1;
  // No explicit completion comes first, so the write must run the hook to learn the length: 0x300
  // + 1 gives 01 03, then one EE.
  EXPECT_EQ(blockHex(&cb.block), "01 03 EE");
  EXPECT_EQ(blockHex(&cb.block), "01 03 EE");  // the same bytes every time
  EXPECT_EQ(cb.completions, 1);
}

// A hook may turn its block into an unused one (as an import placeholder,
// a character, does); it then counts 0 and writes nothing.
int vanish(SWFBlock b) {
  b->type = SWF_UNUSEDBLOCK;
  // Added to the 2 bytes of a short header, -2 gives the total of 0 that the test expects.
  return -2;
}

TEST(Block, HookMayTurnBlockUnused) {
  SWFCharacter_s b;
  SWFCharacterInit(&b);
  b.block.type = SWF_DEFINESPRITE;
  b.block.complete = vanish;
  b.id = 1;
  EXPECT_EQ(completeSWFBlock(&b.block), 0);
  EXPECT_EQ(blockHex(&b.block), "");
  // A second, fresh character is needed because b is already completed and its hook would not run
  // again.
  SWFCharacter_s w;
  SWFCharacterInit(&w);
  w.block.type = SWF_DEFINESPRITE;
  w.block.complete = vanish;
  w.id = 2;
  EXPECT_EQ(blockHex(&w.block), "");  // completed by the write itself
}

TEST(Block, InitClearsEverything) {
  SWFBlock_s b;
  // The nonzero fill makes a field that init skips show up in the checks below; zeroed memory
  // would hide it.
  std::memset(&b, 0xA5, sizeof b);
  SWFBlockInit(&b);
  EXPECT_EQ(SWFBlock_getType(&b), 0);
  EXPECT_EQ(b.writeBlock, nullptr);
  EXPECT_EQ(b.complete, nullptr);
  EXPECT_EQ(b.dtor, nullptr);
  EXPECT_EQ(b.length, 0);
  EXPECT_EQ(SWFBlock_isDefined(&b), 0);
  EXPECT_EQ(b.completed, 0);
  SWFBlock_setDefined(&b);
  EXPECT_EQ(SWFBlock_isDefined(&b), 1);
}

}  // namespace
