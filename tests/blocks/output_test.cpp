// The output buffer: capacity, the bit writer, whole bytes, strings, chains.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <functional>

#include "blocks/output.h"
#include "testutil.hpp"

using tulotest::MessageCapture;
using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Whole bytes before pos count eight bits each, and bitpos adds the bits already used in the
// current byte. The next node of a chain is not counted.
int bitsWritten(SWFOutput out) { return static_cast<int>(out->pos - out->buffer) * 8 + out->bitpos; }

TEST(Output, NewBufferIsEmpty) {
  OutputPtr out(newSWFOutput());
  // buffersize is the storage held and free is the part of it not yet used, so the two agree until
  // the first write.
  EXPECT_EQ(out->buffersize, 1024);
  EXPECT_EQ(out->free, 1024);
  EXPECT_EQ(out->bitpos, 0);
  EXPECT_EQ(out->next, nullptr);
  EXPECT_EQ(SWFOutput_getLength(out.get()), 0);
  EXPECT_EQ(outputHex(out.get()), "");
}

// The constructor asks for one byte more than requested, 23 + 1 = 24, because a write needs more
// free bytes than it uses. The 24th byte finds exactly one free, which is not enough, so the
// storage grows by 1024 before the byte goes in.
TEST(Output, SizedBufferKeepsOneSpareByte) {
  OutputPtr out(newSizedSWFOutput(23));
  EXPECT_EQ(out->buffersize, 24);
  for (int i = 0; i < 23; ++i) SWFOutput_writeUInt8(out.get(), i);
  EXPECT_EQ(out->buffersize, 24);  // 23 bytes fit without growing
  SWFOutput_writeUInt8(out.get(), 23);
  EXPECT_EQ(out->buffersize, 24 + 1024);
  EXPECT_EQ(SWFOutput_getLength(out.get()), 24);
  // 24 + 1024 bytes of storage less 24 written leaves 1024 free. The two byte checks below show
  // that growing kept the old contents and put the new byte right behind them.
  EXPECT_EQ(out->free, out->buffersize - 24);
  EXPECT_EQ(SWFOutput_getBuffer(out.get())[23], 23);
  EXPECT_EQ(SWFOutput_getBuffer(out.get())[0], 0);
}

// The same rule at the default size: after 1023 bytes one is free, and the next write grows the
// storage although that byte would still have fitted.
TEST(Output, DefaultBufferGrowsAtItsLastByte) {
  OutputPtr out(newSWFOutput());
  for (int i = 0; i < 1023; ++i) SWFOutput_writeUInt8(out.get(), 0xAA);
  EXPECT_EQ(out->buffersize, 1024);
  SWFOutput_writeUInt8(out.get(), 0xBB);
  EXPECT_EQ(out->buffersize, 2048);
  EXPECT_EQ(SWFOutput_getLength(out.get()), 1024);
  // Both pointers are fetched after the growth, so their difference is the write offset even if
  // the storage has moved.
  EXPECT_EQ(SWFOutput_getCurPos(out.get()) - SWFOutput_getBuffer(out.get()), 1024);
}

// checkSize only reserves. It does nothing while free is greater than the request, and otherwise
// adds shortfall / 1024 + 1 steps of 1024 bytes. Nothing is written in this test, so free stays
// equal to buffersize throughout.
TEST(Output, CheckSizeGrowsInWholeSteps) {
  OutputPtr out(newSWFOutput());
  SWFOutput_checkSize(out.get(), 1023);  // 1024 free > 1023: nothing
  EXPECT_EQ(out->buffersize, 1024);
  SWFOutput_checkSize(out.get(), 1024);  // shortfall 0: one step
  EXPECT_EQ(out->buffersize, 2048);
  SWFOutput_checkSize(out.get(), 2048 + 1024);  // shortfall 1024: two steps
  EXPECT_EQ(out->buffersize, 4096);
  EXPECT_EQ(out->free, 4096);
  // grow takes no request and adds a single step, here 4096 + 1024.
  SWFOutput_grow(out.get());
  EXPECT_EQ(out->buffersize, 5120);
  EXPECT_EQ(out->free, 5120);
}

// Each row is a sequence of writes on an empty buffer and the bytes a sink
// receives afterwards (the reading aligns the buffer).
struct WriteCase {
  const char *name;
  // A function rather than a value, so that one row can mix several writes and show how a field
  // and the byte after it meet.
  std::function<void(SWFOutput)> write;
  const char *hex;
};

// Bit fields fill each byte from its high bit down, while 16- and 32-bit integers go out low byte
// first: 0x1234 becomes 34 12. Integer and string writes start on a byte boundary, so a single 1
// bit followed by 0xFF gives 80 FF, with seven padding bits between them.
const WriteCase kWriteCases[] = {
    // 101 + 5 padding bits
    {"3-bit field, aligned", [](SWFOutput o) { SWFOutput_writeBits(o, 5, 3); }, "A0"},
    {"bit then byte", [](SWFOutput o) { SWFOutput_writeBits(o, 1, 1); SWFOutput_writeUInt8(o, 0xFF); }, "80 FF"},
    // 11 | 101 | 000
    {"signed -1 in 2, -3 in 3",
     [](SWFOutput o) { SWFOutput_writeSBits(o, -1, 2); SWFOutput_writeSBits(o, -3, 3); }, "E8"},
    // 000000 | 1111111111111 | 000 -> 00000011 11111111 11100000
    {"13 bits after 6", [](SWFOutput o) { SWFOutput_writeBits(o, 0, 6); SWFOutput_writeBits(o, 0x1FFF, 13); },
     "03 FF E0"},
    // 0000001 | 32 ones | 0: the sign bit must not spill into earlier bits
    {"32-bit field after 7 bits",
     [](SWFOutput o) { SWFOutput_writeBits(o, 1, 7); SWFOutput_writeBits(o, -1, 32); }, "03 FF FF FF FE"},
    {"zero-width field", [](SWFOutput o) { SWFOutput_writeBits(o, 0, 0); SWFOutput_writeUInt8(o, 7); }, "07"},
    {"uint16 0x1234", [](SWFOutput o) { SWFOutput_writeUInt16(o, 0x1234); }, "34 12"},
    {"sint16 -2", [](SWFOutput o) { SWFOutput_writeSInt16(o, -2); }, "FE FF"},
    {"sint16 -32768", [](SWFOutput o) { SWFOutput_writeSInt16(o, -32768); }, "00 80"},
    {"uint16 65535", [](SWFOutput o) { SWFOutput_writeUInt16(o, 65535); }, "FF FF"},
    {"uint32 1", [](SWFOutput o) { SWFOutput_writeUInt32(o, 1); }, "01 00 00 00"},
    {"sint32 -2", [](SWFOutput o) { SWFOutput_writeSInt32(o, -2); }, "FE FF FF FF"},
    {"uint32 after bits aligns", [](SWFOutput o) { SWFOutput_writeBits(o, 3, 2); SWFOutput_writeUInt32(o, 0x01020304); },
     "C0 04 03 02 01"},
    {"sint8 -1", [](SWFOutput o) { SWFOutput_writeSInt8(o, -1); }, "FF"},
    {"uint8 keeps low 8 bits", [](SWFOutput o) { SWFOutput_writeUInt8(o, 0x1AB); }, "AB"},
    {"string ab", [](SWFOutput o) { SWFOutput_writeString(o, reinterpret_cast<const unsigned char *>("ab")); },
     "61 62 00"},
    {"null string", [](SWFOutput o) { SWFOutput_writeString(o, nullptr); }, "00"},
    {"string after bits aligns",
     [](SWFOutput o) { SWFOutput_writeBits(o, 1, 1); SWFOutput_writeString(o, reinterpret_cast<const unsigned char *>("A")); },
     "80 41 00"},
    {"raw buffer", [](SWFOutput o) { char b[3] = {1, 2, 3}; SWFOutput_writeBuffer(o, b, 3); }, "01 02 03"},
};

TEST(Output, WritesBytes) {
  for (const WriteCase &c : kWriteCases) {
    SCOPED_TRACE(c.name);
    // A fresh buffer for each row keeps leftover bits of one case from shifting the bytes of the
    // next.
    OutputPtr out(newSWFOutput());
    c.write(out.get());
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
}

// A value that does not fit its field is reported and written as 0 in a
// field of the same width; a width that names no field writes nothing.  The
// second byte (FF) shows where the field ended.
TEST(Output, FieldValuesThatDoNotFit) {
  // A null error means that the write must be accepted without a message.
  struct Case { const char *name; std::function<void(SWFOutput)> write; const char *hex; const char *error; };
  // A signed field of n bits holds -2^(n-1) to 2^(n-1) - 1, so 2 bits take -2 to 1. Unsigned
  // fields below 32 bits reject negative values, while the table above shows -1 accepted in a
  // 32-bit field as all ones.
  const Case cases[] = {
      // 01 | 000000: the largest 2-bit signed value fits
      {"+1 in 2 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, 1, 2); }, "40 FF", nullptr},
      // 10 | 000000
      {"-2 in 2 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, -2, 2); }, "80 FF", nullptr},
      {"+2 in 2 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, 2, 2); }, "00 FF",
       "SWFOutput_writeSBits: 2 does not fit in 2 signed bits; 0 is written"},
      {"-3 in 2 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, -3, 2); }, "00 FF",
       "SWFOutput_writeSBits: -3 does not fit in 2 signed bits; 0 is written"},
      {"1 in 0 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, 1, 0); }, "FF",
       "SWFOutput_writeSBits: 1 does not fit in 0 signed bits; 0 is written"},
      // 1 | 31 zero bits: any int fits 32 signed bits
      {"INT_MIN in 32 signed bits", [](SWFOutput o) { SWFOutput_writeSBits(o, INT_MIN, 32); },
       "80 00 00 00 FF", nullptr},
      // 111 | 00000
      {"7 in 3 bits", [](SWFOutput o) { SWFOutput_writeBits(o, 7, 3); }, "E0 FF", nullptr},
      // 1 | 000 | 0000: the 3-bit field after the first bit is 0
      {"8 in 3 bits", [](SWFOutput o) { SWFOutput_writeBits(o, 1, 1); SWFOutput_writeBits(o, 8, 3); },
       "80 FF", "SWFOutput_writeBits: 8 does not fit in 3 bits; 0 is written"},
      {"-1 in 31 bits", [](SWFOutput o) { SWFOutput_writeBits(o, -1, 31); }, "00 00 00 00 FF",
       "SWFOutput_writeBits: -1 does not fit in 31 bits; 0 is written"},
      {"width 33", [](SWFOutput o) { SWFOutput_writeBits(o, 0, 33); }, "FF",
       "SWFOutput_writeBits: a field of 33 bits cannot be written; nothing is written"},
      {"width -1", [](SWFOutput o) { SWFOutput_writeSBits(o, 0, -1); }, "FF",
       "SWFOutput_writeSBits: a field of -1 bits cannot be written; nothing is written"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The capture has to exist before the write under test, and a new one per case keeps the error
    // count from adding up over the loop.
    MessageCapture capture;
    OutputPtr out(newSWFOutput());
    c.write(out.get());
    // This write aligns first, so the place of FF tells how many bytes the field took up: four for
    // 31 zero bits, none for a refused width.
    SWFOutput_writeUInt8(out.get(), 0xFF);
    EXPECT_EQ(outputHex(out.get()), c.hex);
    if (c.error) {
      // ASSERT leaves the test here when the count is wrong, so the index below never reads an
      // empty list.
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], c.error);
    } else {
      EXPECT_TRUE(capture.errors().empty());
    }
  }
}

// A byte counts in the length from its first bit on. Aligning therefore closes the byte without
// adding one: length 1 before and after, with only bitpos going from 3 to 0.
TEST(Output, PartialByteCountsInLengthAndAlignmentKeepsIt) {
  OutputPtr out(newSWFOutput());
  SWFOutput_writeBits(out.get(), 5, 3);
  EXPECT_EQ(SWFOutput_getLength(out.get()), 1);
  EXPECT_EQ(out->bitpos, 3);
  SWFOutput_byteAlign(out.get());
  EXPECT_EQ(SWFOutput_getLength(out.get()), 1);
  EXPECT_EQ(out->bitpos, 0);
  SWFOutput_byteAlign(out.get());  // already aligned: nothing
  EXPECT_EQ(SWFOutput_getLength(out.get()), 1);
}

// 6 + 13 = 19 bits are two whole bytes and 3 bits of a third, hence bitpos 3 and a length of 3.
TEST(Output, ThirteenBitFieldLeavesBitpos3) {
  OutputPtr out(newSWFOutput());
  SWFOutput_writeBits(out.get(), 0, 6);
  SWFOutput_writeBits(out.get(), 0x1FFF, 13);
  EXPECT_EQ(out->bitpos, 3);
  EXPECT_EQ(bitsWritten(out.get()), 19);
  EXPECT_EQ(SWFOutput_getLength(out.get()), 3);
}

TEST(Output, ManyBitFieldsAcrossGrowth) {
  // 3000 fields of 11 bits: 33000 bits, the storage grows several times.
  OutputPtr out(newSWFOutput());
  for (int i = 0; i < 3000; ++i) SWFOutput_writeBits(out.get(), 0x7FF, 11);
  // 33000 / 8 = 4125 with no remainder, so there are no padding bits and each byte must be FF. A
  // bit lost where the storage grows would show up as a different byte.
  EXPECT_EQ(SWFOutput_getLength(out.get()), 4125);
  // Fetched after the last write, because a pointer taken earlier might not survive growth.
  const byte *b = SWFOutput_getBuffer(out.get());
  for (int i = 0; i < 4125; ++i) ASSERT_EQ(b[i], 0xFF) << i;
}

// numBits gives the width of a positive value and 0 for zero or below. numSBits gives the width of
// the magnitude plus one sign bit: 255 takes 8 + 1 = 9, and -4 takes 3 + 1 = 4. For INT_MIN the
// magnitude 2^31 alone needs 32 bits, which makes 33.
TEST(Output, Widths) {
  struct Case { int num; int bits; int sbits; };
  const Case cases[] = {
      {0, 0, 1},   {-5, 0, 4}, {1, 1, 2},     {2, 2, 3},     {3, 2, 3},     {255, 8, 9},
      {256, 9, 10}, {127, 7, 8}, {-1, 0, 2},   {-2, 0, 3},    {-3, 0, 3},    {-4, 0, 4},
      {-128, 0, 9}, {0x7FFFFFFF, 31, 32},      {-0x7FFFFFFF - 1, 0, 33},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.num);
    EXPECT_EQ(SWFOutput_numBits(c.num), c.bits);
    EXPECT_EQ(SWFOutput_numSBits(c.num), c.sbits);
  }
}

TEST(Output, ChainIsOneSequence) {
  // Plain pointers instead of OutputPtr: destroying the head releases the whole chain, so a second
  // owner for the tail would free it twice.
  SWFOutput head = newSWFOutput();
  SWFOutput tail = newSWFOutput();
  for (int i = 1; i <= 3; ++i) SWFOutput_writeUInt8(head, i);
  for (int i = 4; i <= 8; ++i) SWFOutput_writeUInt8(tail, i);
  SWFOutput_setNext(head, tail);
  EXPECT_EQ(SWFOutput_getNext(head), tail);
  // The length asked of the head sums the nodes from there on, 3 + 5.
  EXPECT_EQ(SWFOutput_getLength(head), 8);
  EXPECT_EQ(outputHex(head), "01 02 03 04 05 06 07 08");
  // Reading does not consume.
  EXPECT_EQ(outputHex(head), "01 02 03 04 05 06 07 08");
  destroySWFOutput(head);  // frees the tail too
}

// A node behind the first that ends in a partly filled byte: the length
// counts that byte, so the sink receives it too.
TEST(Output, ChainSendsThePartialByteOfEveryNode) {
  SWFOutput head = newSWFOutput();
  SWFOutput tail = newSWFOutput();
  SWFOutput_writeUInt8(head, 0x12);
  SWFOutput_writeBits(tail, 5, 3);  // 101 | 00000
  SWFOutput_setNext(head, tail);
  EXPECT_EQ(SWFOutput_getLength(head), 2);
  EXPECT_EQ(outputHex(head), "12 A0");
  // Sending the chain aligned the tail, but its partial byte had already been counted, so the
  // length stays 2.
  EXPECT_EQ(SWFOutput_getLength(head), 2);
  destroySWFOutput(head);
}

TEST(Output, TruncateCutsThisNode) {
  OutputPtr out(newSizedSWFOutput(8));
  for (int i = 0; i < 8; ++i) SWFOutput_writeUInt8(out.get(), i);
  SWFOutput_truncate(out.get(), 3);
  EXPECT_EQ(outputHex(out.get()), "00 01 02");
  // The storage keeps its 9 bytes (8 and the spare one), and the bytes cut off return to free: 9 -
  // 3 = 6.
  EXPECT_EQ(out->free, out->buffersize - 3);
}

TEST(Output, TruncateAtStorageSizeReportsAndKeepsBuffer) {
  MessageCapture capture;
  OutputPtr out(newSizedSWFOutput(2));
  SWFOutput_writeUInt8(out.get(), 9);
  // The length must stay below the storage size. Here buffersize is 2 + 1 = 3, so cutting at 3 is
  // refused and the one byte written remains.
  SWFOutput_truncate(out.get(), out->buffersize);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "failed assertion");
  EXPECT_EQ(outputHex(out.get()), "09");
}

}  // namespace

namespace {

// Memory that cannot be had ends the process with a failure status after
// reporting, whatever the handler does: there is no state to go on with.
TEST(OutputDeathTest, BufferBeyondIntIsOutOfMemory) {
  // The statement runs in a child process whose stderr is matched against the pattern. dup2 sends
  // stdout there as well, so the message is found on either stream. INT_MAX plus the spare byte is
  // more than an int can hold.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        newSizedSWFOutput(INT_MAX);
      },
      testing::ExitedWithCode(1), "Out of memory");
  // The capture takes the message, so the pattern is empty and the exit status alone is checked.
  // With 1024 bytes free the shortfall is 2147482613, or 2097151 steps, and the new size would be
  // 2^31, one more than INT_MAX.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        MessageCapture capture;  // a returning handler does not help
        SWFOutput out = newSWFOutput();
        SWFOutput_checkSize(out, INT_MAX - 10);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
