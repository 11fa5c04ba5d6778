// Input streams: buffer, allocated buffer, file and stream inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testutil.hpp"

extern "C" {
#include "blocks/input.h"
}

using namespace tulotest;

namespace {

// Bytes 0, 1, 2, ... 255, 0, 1, ... : byte number i of the stream is i % 256.
Bytes counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i % 256);
  return b;
}

// A pipe that already holds `bytes` (fewer than the pipe's capacity) and
// whose writing end is closed: a FILE that cannot seek.
FILE *pipeWith(const Bytes &bytes) {
  // fds[0] is the reading end and fds[1] the writing end. Nothing reads the pipe during the loop
  // below, so more bytes than it can hold would block the test for good.
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  size_t done = 0;
  while (done < bytes.size()) {
    // write may accept fewer bytes than asked for, so the loop continues from the count already
    // done.
    ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // Without this close a read past the last byte would wait for more data instead of meeting the
  // end of the file.
  close(fds[1]);
  // The FILE takes over the descriptor, so the caller's fclose also closes the reading end.
  return fdopen(fds[0], "rb");
}

// Asks for n bytes and cuts the string to the count that SWFInput_read returns, so a short read
// shows up as a shorter string. It relies on that count not being negative, since the cast to
// size_t would make it huge.
std::string readN(SWFInput in, int n) {
  std::string s(size_t(n), '\0');
  s.resize(size_t(SWFInput_read(in, &s[0], n)));
  return s;
}

}  // namespace

// The reader is a plain function pointer, which lambdas without captures convert to. Results are
// widened to long so that one column can hold the values of all the readers.
struct IntCase {
  const char *name;
  const char *bytes;
  long (*read)(SWFInput);
  long expected;
};
// The same bytes run through both byte orders: 34 12 is 0x1234 with the low byte first and 0x3412
// with the high byte first. FE FF gives 65534 and not -2, because the SInt16 reader does not
// extend the sign. The last row needs a long wider than 32 bits to hold 0xFF000000 as a positive
// number.
const IntCase kIntCases[] = {
  // name             bytes          reader                                                   value
  {"UInt16",          "34 12",       [](SWFInput i) -> long { return SWFInput_getUInt16(i); },    0x1234},
  {"UInt16_BE",       "34 12",       [](SWFInput i) -> long { return SWFInput_getUInt16_BE(i); }, 0x3412},
  {"SInt16 no sign",  "FE FF",       [](SWFInput i) -> long { return SWFInput_getSInt16(i); },    65534},
  {"UInt32",          "78 56 34 12", [](SWFInput i) -> long { return long(SWFInput_getUInt32(i)); },    0x12345678},
  {"UInt32_BE",       "78 56 34 12", [](SWFInput i) -> long { return long(SWFInput_getUInt32_BE(i)); }, 0x78563412},
  {"UInt32 high bit", "00 00 00 FF", [](SWFInput i) -> long { return long(SWFInput_getUInt32(i)); },    0xFF000000L},
};

TEST(Input, IntegerReaders) {
  for (const IntCase &c : kIntCases) {
    SCOPED_TRACE(c.name);
    Bytes b = fromHex(c.bytes);
    InputPtr in(newSWFInput_buffer(b.data(), int(b.size())));
    EXPECT_EQ(c.read(in.get()), c.expected);
    // A reader must also move the position by exactly its own width, 2 or 4 bytes here.
    EXPECT_EQ(SWFInput_tell(in.get()), int(b.size()));
  }
}

TEST(Input, BufferEndsAfterItsBytes) {
  Bytes b = fromHex("0A 0B 0C");
  InputPtr in(newSWFInput_buffer(b.data(), 3));
  EXPECT_EQ(SWFInput_getChar(in.get()), 0x0A);
  EXPECT_EQ(SWFInput_getChar(in.get()), 0x0B);
  EXPECT_FALSE(SWFInput_eof(in.get()));
  EXPECT_EQ(SWFInput_getChar(in.get()), 0x0C);
  // The end is reported as soon as the last byte is taken, before a read has failed. The failing
  // read after it returns -1 and leaves the position at 3.
  EXPECT_TRUE(SWFInput_eof(in.get()));
  EXPECT_EQ(SWFInput_getChar(in.get()), -1);
  EXPECT_EQ(SWFInput_tell(in.get()), 3);

  SWFInput_seek(in.get(), 1, 0);
  char buf[10];
  // From position 1 two of the three bytes remain, so a request for 10 returns 2. Only those two
  // bytes of buf are set, and the comparison below looks at no more.
  EXPECT_EQ(SWFInput_read(in.get(), buf, 10), 2);
  EXPECT_EQ(SWFInput_tell(in.get()), 3);
  EXPECT_EQ(hex(reinterpret_cast<uint8_t *>(buf), 2), "0B 0C");
  EXPECT_EQ(SWFInput_read(in.get(), buf, 10), 0);
  EXPECT_EQ(SWFInput_read(in.get(), buf, -4), 0);
  EXPECT_EQ(SWFInput_length(in.get()), 3);
}

// Whence 0 counts from the start, 1 from the current position and 2 backwards from the end. The
// start column is the position before the seek under test.
struct SeekCase { const char *name; int start; long offset; int whence; int expected; };
// The results stay within 0 to 3: 1 - 5 in the first row is clamped to 0, and 0 + 100 in the
// second to 3. With whence 2 an offset of 1 gives 3 - 1 = 2. An unknown whence leaves the position
// where it was.
const SeekCase kBufferSeeks[] = {
  // name                      start offset whence position (3-byte buffer)
  {"before the start",         1,    -5,    0,     0},
  {"past the end, relative",   0,    100,   1,     3},
  {"back from the end",        0,    1,     2,     2},
  {"end",                      1,    0,     2,     3},
  {"relative backwards",       3,    -2,    1,     1},
  {"unknown whence",           2,    0,     7,     2},
};

TEST(Input, BufferSeekIsClamped) {
  Bytes b = fromHex("0A 0B 0C");
  for (const SeekCase &c : kBufferSeeks) {
    SCOPED_TRACE(c.name);
    InputPtr in(newSWFInput_buffer(b.data(), 3));
    SWFInput_seek(in.get(), c.start, 0);
    SWFInput_seek(in.get(), c.offset, c.whence);
    EXPECT_EQ(SWFInput_tell(in.get()), c.expected);
  }
}

TEST(Input, AllocatedBufferIsFreedWithTheInput) {
  // The leak checker of the sanitizer build sees the array if it stays.
  auto *bytes = static_cast<unsigned char *>(malloc(4));
  memcpy(bytes, "abcd", 4);
  // The input takes over the malloc'ed array and frees it when destroyed, so the test must not
  // free it as well.
  SWFInput in = newSWFInput_allocedBuffer(bytes, 4);
  EXPECT_EQ(SWFInput_getChar(in), 'a');
  destroySWFInput(in);

  // A plain buffer input leaves the caller's bytes alone.
  Bytes mine = fromHex("01 02");
  destroySWFInput(newSWFInput_buffer(mine.data(), 2));
  EXPECT_EQ(hex(mine), "01 02");
}

TEST(Input, FileInputKnowsItsLength) {
  const std::string path = scratchDir("input-file") + "/data.bin";
  writeFile(path, counting(1000));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  InputPtr in(newSWFInput_file(f));
  EXPECT_EQ(SWFInput_getChar(in.get()), 0);
  EXPECT_EQ(SWFInput_getChar(in.get()), 1);
  // Asking for the length in the middle of reading must not disturb it: the position stays 2 and
  // the next byte is number 2.
  EXPECT_EQ(SWFInput_length(in.get()), 1000);
  EXPECT_EQ(SWFInput_tell(in.get()), 2);
  EXPECT_EQ(SWFInput_getChar(in.get()), 2);

  char buf[8];
  SWFInput_seek(in.get(), 998, 0);
  // Only bytes 998 and 999 are left, so the read is short and the position stops at 1000.
  EXPECT_EQ(SWFInput_read(in.get(), buf, 8), 2);
  EXPECT_EQ(SWFInput_tell(in.get()), 1000);
  EXPECT_EQ(SWFInput_getChar(in.get()), -1);
  EXPECT_TRUE(SWFInput_eof(in.get()));

  // An offset from the end counts backwards, in the FILE as in the count.
  SWFInput_seek(in.get(), 10, 2);
  EXPECT_EQ(SWFInput_tell(in.get()), 990);
  // Reading a byte checks the real place in the FILE and not just the counter: 990 % 256 = 222.
  EXPECT_EQ(SWFInput_getChar(in.get()), 990 % 256);
  // The input goes before the FILE it reads from, which the test closes itself.
  in.reset();
  fclose(f);
}

TEST(Input, FileSeekWithUnknownWhenceIsReported) {
  const std::string path = scratchDir("input-whence") + "/data.bin";
  writeFile(path, counting(10));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  {
    // The inner scope ends the life of the input before fclose closes its FILE.
    MessageCapture messages;
    InputPtr in(newSWFInput_file(f));
    SWFInput_seek(in.get(), 3, 0);
    // Whence 9 is reported, and both the counter and the next byte show that the position stays at
    // 3.
    SWFInput_seek(in.get(), 1, 9);
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0], "Invalid whence argument");
    EXPECT_EQ(SWFInput_tell(in.get()), 3);
    EXPECT_EQ(SWFInput_getChar(in.get()), 3);
  }
  fclose(f);
}

TEST(Input, FileWithoutDescriptorIsMeasuredThroughStdio) {
  // A memory FILE seeks but has no descriptor to ask for its size.
  char text[] = "0123456789";
  FILE *f = fmemopen(text, 10, "rb");
  ASSERT_NE(f, nullptr);
  {
    MessageCapture messages;
    InputPtr in(newSWFInput_file(f));
    // The failed fstat is reported but does not stop the input from being made. Its length is
    // still found to be 10, and the first read returns '0', so measuring leaves the position at
    // the start.
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0], "Couldn't fstat filehandle in newSWFInput_file");
    EXPECT_EQ(SWFInput_length(in.get()), 10);
    EXPECT_EQ(SWFInput_getChar(in.get()), '0');
  }
  fclose(f);
}

TEST(Input, StreamOverAPipeSeeksBack) {
  const Bytes data = counting(40000);
  FILE *f = pipeWith(data);
  ASSERT_NE(f, nullptr);
  InputPtr in(newSWFInput_file(f));  // cannot seek: becomes a stream input
  EXPECT_NE(in->data, static_cast<void *>(f));

  const std::string first = readN(in.get(), 10);
  ASSERT_EQ(first.size(), 10u);
  // The pipe cannot give its bytes twice, so the second read of the first ten bytes has to come
  // from what the input kept.
  SWFInput_rewind(in.get());
  EXPECT_EQ(readN(in.get(), 10), first);
  // The length of a pipe is known only once it has been read to its end. Doing so must keep the
  // reading position at 10 and the bytes already fetched available.
  EXPECT_EQ(SWFInput_length(in.get()), 40000);
  EXPECT_EQ(SWFInput_tell(in.get()), 10);
  EXPECT_EQ(SWFInput_getChar(in.get()), 10);
  in.reset();
  fclose(f);
}

TEST(Input, StreamSeekForwardReadsAhead) {
  FILE *f = pipeWith(counting(40000));
  ASSERT_NE(f, nullptr);
  InputPtr in(newSWFInput_stream(f));
  SWFInput_seek(in.get(), 100, 0);
  EXPECT_EQ(SWFInput_getChar(in.get()), 100);
  SWFInput_seek(in.get(), 35000, 1);  // across a 32 KiB step
  // Reading byte 100 moved the position to 101, so the relative seek ends at 35101, and 35101 %
  // 256 = 29.
  EXPECT_EQ(SWFInput_getChar(in.get()), 35101 % 256);
  // Counting back from the end makes the input find the end first: 40000 - 2 = 39998.
  SWFInput_seek(in.get(), 2, 2);
  EXPECT_EQ(SWFInput_tell(in.get()), 39998);
  EXPECT_EQ(SWFInput_getChar(in.get()), 39998 % 256);
  in.reset();
  fclose(f);
}

TEST(Input, StreamReadsPastItsEndSafely) {
  FILE *f = pipeWith(counting(5));
  ASSERT_NE(f, nullptr);
  InputPtr in(newSWFInput_stream(f));
  EXPECT_EQ(readN(in.get(), 3).size(), 3u);
  EXPECT_EQ(SWFInput_getChar(in.get()), 3);
  EXPECT_EQ(SWFInput_getChar(in.get()), 4);
  EXPECT_EQ(SWFInput_getChar(in.get()), -1);  // meets the end of the file
  EXPECT_TRUE(SWFInput_eof(in.get()));
  EXPECT_EQ(SWFInput_getChar(in.get()), -1);
  char buf[16];
  EXPECT_EQ(SWFInput_read(in.get(), buf, 16), 0);
  // Having met the end does not prevent going back: from position 1 the remaining 4 of the 5 bytes
  // are delivered again.
  SWFInput_seek(in.get(), 1, 0);
  EXPECT_EQ(SWFInput_read(in.get(), buf, 16), 4);
  EXPECT_EQ(SWFInput_length(in.get()), 5);
  in.reset();
  fclose(f);
}

TEST(Input, StreamKeepsAtMost32MiB) {
  constexpr int kLimit = 0x2000000;
  const std::string path = scratchDir("input-limit") + "/big.bin";
  // The file goes 100 bytes beyond the limit, so the -1 read at position kLimit comes from the
  // limit and not from the end of the file.
  writeFile(path, counting(size_t(kLimit) + 100));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  InputPtr in(newSWFInput_stream(f));  // a stream input over any FILE reads forwards only
  SWFInput_seek(in.get(), kLimit - 1, 0);
  EXPECT_EQ(SWFInput_getChar(in.get()), (kLimit - 1) % 256);
  EXPECT_EQ(SWFInput_getChar(in.get()), -1);
  // Reaching the limit does not spoil what was kept: the stream can still be rewound and read from
  // byte 0.
  SWFInput_rewind(in.get());
  EXPECT_EQ(SWFInput_getChar(in.get()), 0);
  in.reset();
  fclose(f);
}
