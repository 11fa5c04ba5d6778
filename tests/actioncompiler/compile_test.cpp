// The bytecode buffer: growth, push merging, the constant pool, contexts,
// jump resolution and the property tables.
#include <gtest/gtest.h>

#include <string>

#include "actioncompiler/compile.h"
#include "testutil.hpp"

using tulotest::MessageCapture;
using tulotest::hex;

namespace {

// Checks the bytecode buffer by writing small actions and comparing its bytes, as hex, with the
// expected ones. Many cases turn on the open push: pushloc points at its length field, further
// values join it and raise that length, and an opcode or a branch target closes it. The string
// pool, the context stack and the version setting live outside the buffer, so they carry over from
// one buffer to the next unless reset. Later cases feed in hand-made code to check jump
// resolution, then the property tables.
std::string bufHex(Buffer b) { return hex(b->buffer, static_cast<size_t>(bufferLength(b))); }

// The pool, the contexts and the settings are shared by the whole process, so they are reset both
// before and after a case; neither the order of the tests nor an early failure then matters.
class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    compilerResetState();
    // Pooling is switched on explicitly because some cases turn it off.
    Tulo_useConstants(1);
    b = newBuffer();
  }
  void TearDown() override {
    destroyBuffer(b);
    compilerResetState();
    Tulo_useConstants(1);
    tulotest::resetLibrary();
  }
  Buffer b = nullptr;
};

TEST_F(BufferTest, GrowsInSteps) {
  EXPECT_EQ(b->buffersize, 128);
  EXPECT_EQ(b->free, 128);
  // The first 128 bytes fill the buffer and the 129th makes it grow by one step: 256 - 129 leaves
  // 127 free.
  for (int i = 0; i < 129; ++i) bufferWriteU8(b, i);
  EXPECT_EQ(b->buffersize, 256);
  EXPECT_EQ(b->free, 127);
  EXPECT_EQ(bufferLength(b), 129);
  EXPECT_EQ(b->buffer[128], 128);
  // A large request grows by the smallest multiple of 128 that covers it.
  bufferCheckSize(b, 127 + 300);
  EXPECT_EQ(b->buffersize, 256 + 384);
}

// pushloc points into the buffer's memory, so growing must move it along with the bytes; a stale
// pointer would patch the length in the old block.
TEST_F(BufferTest, GrowingKeepsTheOpenPush) {
  bufferWriteInt(b, 1);
  for (int i = 0; i < 40; ++i) bufferWriteInt(b, i);  // 205 bytes of values
  EXPECT_GT(b->buffersize, 128);
  EXPECT_EQ(b->pushloc, b->buffer + 1);
  // The length field counts values only, not the opcode or itself: 41 ints of 5 bytes (type and 32
  // bits) make 205.
  EXPECT_EQ(b->buffer[1] | (b->buffer[2] << 8), 41 * 5);
}

TEST_F(BufferTest, RawWriters) {
  EXPECT_EQ(bufferWriteS16(b, -2), 2);
  EXPECT_EQ(bufferWriteS16(b, 0x1234), 2);
  const byte data[] = {1, 2, 3};
  EXPECT_EQ(bufferWriteData(b, data, 3), 3);
  // The length includes the terminating zero, so "ab" is written with 3.
  EXPECT_EQ(bufferWriteHardString(b, reinterpret_cast<const byte *>("ab"), 3), 3);
  // Only the low byte is kept: 0x1FF is written as FF.
  EXPECT_EQ(bufferWriteU8(b, 0x1FF), 1);
  EXPECT_EQ(bufHex(b), "FE FF 34 12 01 02 03 61 62 00 FF");
  EXPECT_EQ(bufferLength(nullptr), 0);
}

TEST_F(BufferTest, ConsecutiveIntsShareOnePushUnderSWF5) {
  // The first int pays for opening the push: opcode 1, length 2, type 1 and value 4 make 8. The
  // second adds only its type and value, 5.
  EXPECT_EQ(bufferWriteInt(b, 1), 8);
  EXPECT_EQ(bufferWriteInt(b, 2), 5);
  // push, length 10: type 7 and 1, type 7 and 2
  EXPECT_EQ(bufHex(b), "96 0A 00 07 01 00 00 00 07 02 00 00 00");
}

TEST_F(BufferTest, SWF4KeepsEveryPushApart) {
  SWF_versionNum = 4;
  EXPECT_EQ(bufferWriteInt(b, 1), 8);
  EXPECT_EQ(bufferWriteInt(b, 2), 8);
  EXPECT_EQ(bufHex(b), "96 05 00 07 01 00 00 00 96 05 00 07 02 00 00 00");
}

TEST_F(BufferTest, DoubleJoinsTheOpenPush) {
  bufferWriteInt(b, 1);
  // Type byte and 8 bytes of value: the push's length goes from 5 to 14, 0E.
  EXPECT_EQ(bufferWriteDouble(b, 1.5), 9);
  // 1.5 = 3FF8 0000 0000 0000: high word 3FF80000 little-endian, then the low word.
  EXPECT_EQ(bufHex(b), "96 0E 00 07 01 00 00 00 06 00 00 F8 3F 00 00 00 00");
}

// The names mislead: bufferWriteNullValue writes type 2, null in the SWF format, while
// bufferWriteNull writes type 3, undefined. Neither type has data after it.
TEST_F(BufferTest, NullValueAndUndefined) {
  bufferWriteNullValue(b);
  bufferWriteNull(b);
  EXPECT_EQ(bufHex(b), "96 02 00 02 03");
}

TEST_F(BufferTest, OtherValueTypes) {
  bufferWriteNull(b);
  // Any nonzero value is stored as 1, and a register number keeps only its low byte, so 0x105
  // below becomes 05.
  bufferWriteBoolean(b, 7);
  bufferWriteBoolean(b, 0);
  bufferWriteRegister(b, 0x105);
  EXPECT_EQ(bufHex(b), "96 07 00 03 05 01 05 00 04 05");
}

// The push must end at the opcode: joining 2 to the earlier push would place it before the Pop.
TEST_F(BufferTest, AnOpcodeEndsThePush) {
  bufferWriteInt(b, 1);
  EXPECT_EQ(bufferWriteOp(b, SWFACTION_POP), 1);
  EXPECT_EQ(b->pushloc, nullptr);
  bufferWriteInt(b, 2);
  EXPECT_EQ(bufHex(b), "96 05 00 07 01 00 00 00 17 96 05 00 07 02 00 00 00");
}

TEST_F(BufferTest, SetRegisterLeavesThePushOpen) {
  bufferWriteInt(b, 1);
  EXPECT_EQ(bufferWriteSetRegister(b, 3), 4);
  EXPECT_NE(b->pushloc, nullptr);
  EXPECT_EQ(bufHex(b), "96 05 00 07 01 00 00 00 87 01 00 03");
}

// A jump has to land on the start of an action. Were 2 to join the earlier push, code jumping to
// this point would miss it.
TEST_F(BufferTest, BranchTargetClosesThePush) {
  bufferWriteInt(b, 1);
  bufferMarkBranchTarget(b);
  bufferWriteInt(b, 2);
  EXPECT_EQ(bufHex(b), "96 05 00 07 01 00 00 00 96 05 00 07 02 00 00 00");
}

TEST_F(BufferTest, StringsArePooledOnce) {
  const byte *a = reinterpret_cast<const byte *>("a");
  // The result counts the type and the index only, even for the string that opens the push; its
  // opcode and length are not included, whereas bufferWriteInt does include them.
  EXPECT_EQ(bufferWriteString(b, a, 2), 2);
  EXPECT_EQ(bufferWriteString(b, a, 2), 2);
  EXPECT_EQ(bufHex(b), "96 04 00 08 00 08 00");
  EXPECT_EQ(compilerConstantCount(), 1);
  Buffer pool = newBuffer();
  // 0x88, length 4 (count and "a\0"), count 1, "a\0"
  EXPECT_EQ(bufferWriteConstants(pool), 7);
  EXPECT_EQ(bufHex(pool), "88 04 00 01 00 61 00");
  // Writing the pool also empties it, so a second call writes nothing and returns 0.
  EXPECT_EQ(compilerConstantCount(), 0);
  EXPECT_EQ(bufferWriteConstants(pool), 0);
  EXPECT_EQ(bufferLength(pool), 7);
  destroyBuffer(pool);
}

// Entries taken back from the end of a large pool: every other entry is
// still found at its index, and a string taken back comes back last.
TEST_F(BufferTest, PoolFindsItsEntriesAfterTheLastAreTakenBack) {
  constexpr int kEntries = 4000, kTakenBack = 1000;
  char name[16];
  for (int i = 0; i < kEntries; ++i) {
    snprintf(name, sizeof name, "n%d", i);
    ASSERT_EQ(addConstant(name), i);
  }
  // Taken back from the highest index down, 3999 to 3000, so that the entry removed is the last
  // one each time and the remaining indices stay as they are.
  for (int i = kEntries - 1; i >= kEntries - kTakenBack; --i) compilerUnuseConstant(i);
  EXPECT_EQ(compilerConstantCount(), kEntries - kTakenBack);
  for (int i = 0; i < kEntries - kTakenBack; ++i) {
    snprintf(name, sizeof name, "n%d", i);
    ASSERT_EQ(addConstant(name), i) << name;
  }
  // Its old index was 3999; added again, it takes the first free one, 3000.
  EXPECT_EQ(addConstant("n3999"), kEntries - kTakenBack);
  EXPECT_EQ(compilerConstantCount(), kEntries - kTakenBack + 1);
}

TEST_F(BufferTest, PoolingOffWritesStringsInline) {
  Tulo_useConstants(0);
  const byte *a = reinterpret_cast<const byte *>("a");
  EXPECT_EQ(bufferWriteString(b, a, 2), 3);
  EXPECT_EQ(bufferWriteString(b, a, 2), 3);
  EXPECT_EQ(bufHex(b), "96 06 00 00 61 00 00 61 00");
  EXPECT_EQ(compilerConstantCount(), 0);
}

TEST_F(BufferTest, SWF4StringsArePlainPushes) {
  SWF_versionNum = 4;
  const byte *a = reinterpret_cast<const byte *>("a");
  EXPECT_EQ(bufferWriteString(b, a, 2), 6);  // opcode, length and the value
  // Under version 4 there is no pool: -1 says that nothing was written, and the caller has to push
  // the text itself.
  EXPECT_EQ(bufferWriteConstantString(b, a, 2), -1);
  EXPECT_EQ(bufHex(b), "96 03 00 00 61 00");
}

// The 255 fillers take indices 0 to 254, which puts the next two strings on either side of the
// one-byte limit. bufferWriteConstantString writes the bare value, without a push opcode.
TEST_F(BufferTest, PoolIndexWidths) {
  char name[16];
  for (int i = 0; i < 255; ++i) {
    snprintf(name, sizeof name, "c%d", i);
    addConstant(name);
  }
  EXPECT_EQ(bufferWriteConstantString(b, reinterpret_cast<const byte *>("last8"), 6), 2);
  EXPECT_EQ(bufferWriteConstantString(b, reinterpret_cast<const byte *>("first16"), 7), 3);
  // index 255 as type 8, index 256 as type 9 with 16 bits
  EXPECT_EQ(bufHex(b), "08 FF 09 00 01");
}

// The pool's action has a 16-bit length, 65535 at most, and the entry count uses 2 of those bytes,
// leaving 65533 for the strings with their zeros.
TEST_F(BufferTest, FullPoolWritesInline) {
  std::string big(65530, 'z');
  EXPECT_EQ(addConstant(big.c_str()), 0);  // 65531 bytes
  EXPECT_EQ(addConstant("ab"), -1);        // 3 more would pass 65533
  EXPECT_EQ(addConstant("a"), 1);          // 2 more reach 65533 exactly
  EXPECT_EQ(addConstant(big.c_str()), 0);  // existing entries are still found
  EXPECT_EQ(bufferWriteString(b, reinterpret_cast<const byte *>("ab"), 3), 4);
  EXPECT_EQ(bufHex(b), "96 04 00 00 61 62 00");
  EXPECT_EQ(compilerConstantCount(), 2);
}

// A push's length is 16 bits as well: 65532 bytes are in use and "bc" needs 4 (type, two letters,
// zero), which makes 65536, one too many.
TEST_F(BufferTest, AFullPushOpensAnother) {
  Tulo_useConstants(0);
  std::string big(65530, 'z');
  bufferWriteString(b, reinterpret_cast<const byte *>(big.c_str()), 65531);  // value of 65532 bytes
  bufferWriteString(b, reinterpret_cast<const byte *>("bc"), 3);             // 4 more would pass 65535
  const int first = 3 + 65532;
  ASSERT_EQ(bufferLength(b), first + 7);
  EXPECT_EQ(hex(b->buffer, 3), "96 FC FF");
  EXPECT_EQ(hex(b->buffer + first, 7), "96 04 00 00 62 63 00");
}

// With no push open there is no length field to patch, so the call must leave the bytes alone.
TEST_F(BufferTest, PatchPushLengthWithoutPushReports) {
  MessageCapture capture;
  bufferWriteU8(b, 1);
  bufferPatchPushLength(b, 3);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "problem with bufferPatchPushLength\n");
  EXPECT_EQ(bufHex(b), "01");
}

// A length beyond the 16-bit field is reported and the field left alone.
TEST_F(BufferTest, PatchedLengthsBeyond16BitsReport) {
  MessageCapture capture;
  bufferWritePushOp(b);
  bufferWriteS16(b, 0xFFF0);
  // The amount is added to the stored length: 0xFFF0 + 0x0F is exactly 0xFFFF, and the next single
  // byte overflows.
  bufferPatchPushLength(b, 0x0F);  // 0xFFFF: fits
  bufferPatchPushLength(b, 1);
  std::string body(0x10000, 'a');
  bufferWriteData(b, reinterpret_cast<const byte *>(body.data()), static_cast<int>(body.size()));
  // The field is found by counting back from the end, so the body must really be 0x10000 bytes
  // long for this to reach the same length field.
  bufferPatchLength(b, 0x10000);
  EXPECT_EQ(hex(b->buffer, 3), "96 FF FF");
  const std::vector<std::string> expected = {"push of 65536 bytes does not fit in 16 bits",
                                             "action of 65536 bytes does not fit in 16 bits"};
  EXPECT_EQ(capture.errors(), expected);
}

TEST_F(BufferTest, PatchLength) {
  bufferWriteOp(b, SWFACTION_WITH);
  bufferWriteS16(b, 0);
  bufferWriteU8(b, 1);
  bufferWriteU8(b, 2);
  // The argument is the number of bytes written since the length field, which is how the field is
  // found: it sits just before the last 2 bytes.
  bufferPatchLength(b, 2);
  EXPECT_EQ(bufHex(b), "94 02 00 01 02");
}

// The header of c's first push is dropped and its 5 value bytes join b's push. c is not destroyed
// afterwards, unlike in the cases where it is only copied or the concat is refused.
TEST_F(BufferTest, ConcatMergesLeadingPush) {
  bufferWriteInt(b, 1);
  Buffer c = newBuffer();
  bufferWriteInt(c, 2);
  EXPECT_EQ(bufferConcat(b, c), 5);
  bufferWriteInt(b, 3);  // the merged push is still open
  EXPECT_EQ(bufHex(b), "96 0F 00 07 01 00 00 00 07 02 00 00 00 07 03 00 00 00");
}

// Two things change in b: its own push grows from 5 to 10 by c's leading value, and the open push
// becomes the last one of c. Keeping the old pushloc would add 4 to the wrong length.
TEST_F(BufferTest, ConcatCarriesTheTailPush) {
  bufferWriteInt(b, 1);
  Buffer c = newBuffer();
  bufferWriteInt(c, 2);
  bufferWriteOp(c, SWFACTION_POP);
  bufferWriteInt(c, 3);
  bufferConcat(b, c);
  bufferWriteInt(b, 4);  // joins the push that c ended with
  EXPECT_EQ(bufHex(b), "96 0A 00 07 01 00 00 00 07 02 00 00 00 17 96 0A 00 07 03 00 00 00 07 04 00 00 00");
}

TEST_F(BufferTest, WriteBufferCopiesWithoutMerging) {
  bufferWriteInt(b, 1);
  Buffer c = newBuffer();
  bufferWriteInt(c, 2);
  // All 8 bytes are copied, header included, and c stays whole and still belongs to the caller.
  EXPECT_EQ(bufferWriteBuffer(b, c), 8);
  EXPECT_EQ(bufHex(b), "96 05 00 07 01 00 00 00 96 05 00 07 02 00 00 00");
  EXPECT_EQ(bufHex(c), "96 05 00 07 02 00 00 00");
  EXPECT_EQ(bufferWriteBuffer(nullptr, c), 0);
  destroyBuffer(c);
}

TEST_F(BufferTest, ConcatWithNullLeavesBothAlone) {
  Buffer c = newBuffer();
  bufferWriteU8(c, 7);
  EXPECT_EQ(bufferConcat(nullptr, c), 0);
  EXPECT_EQ(bufHex(c), "07");  // still alive
  EXPECT_EQ(bufferConcat(b, nullptr), 0);
  destroyBuffer(c);
}

// --- contexts -----------------------------------------------------------------

TEST_F(BufferTest, ContextQueries) {
  EXPECT_EQ(chkctx(CTX_BREAK), -1);
  EXPECT_EQ(chkctx(CTX_CONTINUE), -1);
  EXPECT_EQ(chkctx(CTX_FUNCTION), -1);
  addctx(CTX_FUNCTION);
  addctx(CTX_FOR_IN);
  EXPECT_EQ(chkctx(CTX_BREAK), 1);
  EXPECT_EQ(chkctx(CTX_CONTINUE), 0);
  addctx(CTX_SWITCH);
  EXPECT_EQ(chkctx(CTX_BREAK), 0);
  EXPECT_EQ(chkctx(CTX_CONTINUE), 0);
  EXPECT_EQ(chkctx(CTX_FUNCTION), 2);
  // A continue inside the switch leaves it for the loop around it, so one switch value has to be
  // dropped first.
  EXPECT_EQ(ctxSwitchesBeforeLoop(), 1);
  EXPECT_EQ(chkctx(CTX_LOOP), 0);
  delctx(CTX_SWITCH);
  delctx(CTX_FOR_IN);
  addctx(CTX_SWITCH);
  EXPECT_EQ(chkctx(CTX_CONTINUE), -1);  // a function stops the walk
  // The switch is not counted, because the function is reached before any loop.
  EXPECT_EQ(ctxSwitchesBeforeLoop(), 0);
  delctx(CTX_SWITCH);
  delctx(CTX_FUNCTION);
  EXPECT_EQ(compilerContextDepth(), 0);
}

TEST_F(BufferTest, LeavingConstructsEarly) {
  // Outside a function the result is -1 and nothing is written.
  EXPECT_EQ(bufferWriteFunctionExit(b), -1);
  EXPECT_EQ(bufferLength(b), 0);
  addctx(CTX_FUNCTION);
  addctx(CTX_FOR_IN);
  addctx(CTX_LOOP);
  addctx(CTX_SWITCH);
  // innermost first: the switch value, then the for-in's names; the loop
  // keeps nothing on the stack
  EXPECT_EQ(bufferWriteFunctionExit(b), 12);
  // 17 pops the switch value. The rest pops the for-in's names up to the null that ends them: push
  // null (4 bytes), Equals2, Not and an If (5), 11 bytes in all, so the If jumps back by 11, F5
  // FF, while the value was not null.
  EXPECT_EQ(bufHex(b), "17 96 01 00 02 49 12 9D 02 00 F5 FF");
  compilerResetState();
}

TEST_F(BufferTest, ContextStackGrows) {
  for (int i = 0; i < 25; ++i) addctx(CTX_LOOP);
  EXPECT_EQ(compilerContextDepth(), 25);
  for (int i = 0; i < 25; ++i) delctx(CTX_LOOP);
  EXPECT_EQ(compilerContextDepth(), 0);
}

TEST_F(BufferTest, DelctxOutOfStepReports) {
  MessageCapture capture;
  addctx(CTX_LOOP);
  // The mismatch is reported but the entry is removed all the same, so the next call fails too,
  // although it names the right type.
  delctx(CTX_SWITCH);
  delctx(CTX_LOOP);  // the stack is empty now
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[0], "consistency check in delctx");
  EXPECT_EQ(capture.errors()[1], "consistency check in delctx");
  EXPECT_EQ(compilerContextDepth(), 0);
}

// --- jumps --------------------------------------------------------------------

TEST_F(BufferTest, ResolveJumpsFollowsActionLengths) {
  // continue at 0 (ends at 5), a push whose data looks like a break, a
  // break at 14 (ends at 19): continue -> 0 - 5, break -> 19 - 19.
  const byte code[] = {0x99, 0x02, 0x00, 0xFE, 0x7F,
                       0x96, 0x06, 0x00, 0x00, 0x99, 0x02, 0x00, 0xFF, 0x7F,
                       0x99, 0x02, 0x00, 0xFF, 0x7F};
  // Unresolved jumps carry a marker as their offset: 0x7FFE for continue and 0x7FFF for break, low
  // byte first.
  bufferWriteData(b, code, sizeof code);
  // Continue goes to the start of the buffer and break to its end, counted from the end of each
  // jump. Stepping by action length keeps the lookalike bytes inside the push untouched.
  bufferResolveJumps(b);
  EXPECT_EQ(bufHex(b), "99 02 00 FB FF 96 06 00 00 99 02 00 FF 7F 99 02 00 00 00");
}

TEST_F(BufferTest, ResolveJumpsEntersFunctionBodies) {
  // DefineFunction header (name "", no parameters, body 5 bytes), then the
  // body: a break that ends at 14, the end of the buffer.
  const byte code[] = {0x9B, 0x05, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00,
                       0x04, 0x99, 0x02, 0x00, 0xFF, 0x7F};
  bufferWriteData(b, code, sizeof code);
  // The header's length of 5 covers the name, the parameter count and the body size, but not the
  // body, so the walk continues at 8, inside it. 04 is below 0x80 and so has no length field.
  bufferResolveJumps(b);
  EXPECT_EQ(bufHex(b), "9B 05 00 00 00 00 05 00 04 99 02 00 00 00");
}

TEST_F(BufferTest, ResolveJumpsToLeavesUnwantedMarkers) {
  const byte code[] = {0x99, 0x02, 0x00, 0xFE, 0x7F, 0x99, 0x02, 0x00, 0xFF, 0x7F};
  bufferWriteData(b, code, sizeof code);
  // A target of -1 leaves that kind of marker in place for a later call; here only the break is
  // resolved, to 10 - 10 = 0.
  bufferResolveJumpsTo(b, -1, bufferLength(b));
  EXPECT_EQ(bufHex(b), "99 02 00 FE 7F 99 02 00 00 00");
}

// Two zero bytes are still written, so the action keeps its size and the jump falls through.
TEST_F(BufferTest, BranchOffsetOutOfRangeReports) {
  MessageCapture capture;
  bufferWriteBranchOffset(b, 40000);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "branch offset 40000 does not fit in 16 bits");
  EXPECT_EQ(bufHex(b), "00 00");
}

// --- utilities and property tables --------------------------------------------

TEST_F(BufferTest, StringConcatAndLower) {
  char *a = strdup("ab");
  // Both heap strings are handed over; only the result is freed at the end.
  char *c = stringConcat(a, strdup("CD"));
  EXPECT_STREQ(c, "abCD");
  lower(c);
  EXPECT_STREQ(c, "abcd");
  // With one side null the other pointer itself comes back, not a copy, so c must be freed only
  // once.
  EXPECT_EQ(stringConcat(nullptr, c), c);
  EXPECT_EQ(stringConcat(c, nullptr), c);
  free(c);
}

// The setter's lookup gives the upper 16 bits of the property number as a float, the getter's the
// number as text. Names are lowered in place, which is why they are writable arrays and not
// literals.
TEST_F(BufferTest, PropertyLookups) {
  char name[] = "Name";
  EXPECT_EQ(lookupSetProperty(name), 0x4150);  // 13.0f = 0x41500000
  EXPECT_STREQ(name, "name");
  char x[] = "X";
  // 0 is a valid result, the bits of 0.0f; failure is -1.
  EXPECT_EQ(lookupSetProperty(x), 0);
  char alpha[] = "alpha";
  EXPECT_STREQ(lookupGetProperty(alpha), "6");
  char sbt[] = "soundbuftime";
  EXPECT_STREQ(lookupGetProperty(sbt), "18");
}

TEST_F(BufferTest, UnknownOrReadOnlyPropertyReports) {
  MessageCapture capture;
  char width[] = "width";
  EXPECT_EQ(lookupSetProperty(width), -1);
  char nope[] = "nope";
  EXPECT_STREQ(lookupGetProperty(nope), "");
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[0], "No such property: width\n");
  EXPECT_EQ(capture.errors()[1], "No such property: nope\n");
  char width2[] = "width";
  // The push keeps its 8 bytes even when the lookup fails: the -1 goes into the upper half of the
  // float as FF FF.
  EXPECT_EQ(bufferWriteSetProperty(b, width2), 8);
  EXPECT_EQ(bufHex(b), "96 05 00 01 00 00 FF FF");
}

// The getter pushes the text "6"; the setter pushes a float (type 1), whose lower half is zero and
// whose upper half, 0x4150, comes last as 50 41. Each call writes a push of its own instead of
// joining the one before.
TEST_F(BufferTest, PropertyPushes) {
  char alpha[] = "alpha";
  EXPECT_EQ(bufferWriteGetProperty(b, alpha), 6);
  char name[] = "name";
  EXPECT_EQ(bufferWriteSetProperty(b, name), 8);
  EXPECT_EQ(bufferWriteWTHITProperty(b), 8);  // 16384.0f = 0x46800000
  EXPECT_EQ(bufHex(b), "96 03 00 00 36 00 96 05 00 01 00 00 50 41 96 05 00 01 00 00 80 46");
}

TEST_F(BufferTest, ResetEmptiesPoolAndContexts) {
  addConstant("a");
  addctx(CTX_LOOP);
  compilerResetState();
  EXPECT_EQ(compilerConstantCount(), 0);
  EXPECT_EQ(compilerContextDepth(), 0);
  // Index 0 shows that numbering starts again after a reset.
  EXPECT_EQ(addConstant("b"), 0);
}

}  // namespace
