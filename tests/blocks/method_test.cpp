// Byte sinks and the little-endian writes to a sink.
#include <gtest/gtest.h>

#include <cstdio>

#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;

namespace {

// Collects what a byte sink receives, so that the tests can check the order, number and range of
// the bytes and that the data pointer arrives unchanged. The same low-8-bits rule is then checked
// on the output and stdio sinks.
struct Recorded {
  Bytes bytes;
  int calls = 0;
  const void *seenData = nullptr;
};

void record(int b, void *data) {
  auto *r = static_cast<Recorded *>(data);
  // Checked before the cast below, which would turn an unmasked -1 into FF and hide it.
  EXPECT_GE(b, 0);
  EXPECT_LE(b, 255);
  r->bytes.push_back(static_cast<uint8_t>(b));
  r->calls++;
  r->seenData = data;
}

TEST(Method, MultiByteWritesAreLittleEndian) {
  struct Case { const char *name; bool wide; int value; const char *hex; };
  const Case cases[] = {
      {"uint16 0x1234", false, 0x1234, "34 12"},
      {"uint16 -1", false, -1, "FF FF"},
      {"uint16 keeps low 16 bits", false, 0x12345, "45 23"},
      {"uint32 1", true, 1, "01 00 00 00"},
      {"uint32 -2", true, -2, "FE FF FF FF"},
      {"uint32 0x12345678", true, 0x12345678, "78 56 34 12"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    if (c.wide)
      methodWriteUInt32(c.value, record, &r);
    else
      methodWriteUInt16(c.value, record, &r);
    EXPECT_EQ(hex(r.bytes), c.hex);
    EXPECT_EQ(r.calls, c.wide ? 4 : 2);
    EXPECT_EQ(r.seenData, &r);
  }
}

TEST(Method, OutputMethodAppendsOneAlignedByte) {
  tulotest::OutputPtr out(newSWFOutput());
  SWFOutput_writeBits(out.get(), 1, 1);
  // The sink pads the pending bit to 80 before it appends 41.
  SWFOutputMethod(0x41, out.get());
  SWFOutputMethod(0x142, out.get());  // low 8 bits only
  EXPECT_EQ(tulotest::outputHex(out.get()), "80 41 42");
}

TEST(Method, FileOutputMethodWritesToStream) {
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  fileOutputMethod(0x46, f);
  fileOutputMethod(0x157, f);
  // A stream must be repositioned between writing and reading; the final EOF proves that each call
  // wrote a single byte.
  std::rewind(f);
  EXPECT_EQ(std::fgetc(f), 0x46);
  EXPECT_EQ(std::fgetc(f), 0x57);
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
}

}  // namespace
