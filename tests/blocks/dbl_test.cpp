// Lossless bitmaps: DBL files and bitmaps built from converted data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "testutil.hpp"

extern "C" {
#include "blocks/dbl.h"
}

using namespace tulotest;

namespace {

// A payload: format 5, width 32 (20 00), height 16 (10 00), then 11 bytes
// standing for the compressed pixels; 16 bytes in all.
const char *kPayload16 = "05 20 00 10 00 01 02 03 04 05 06 07 08 09 0A 0B";

}  // namespace

class DBLTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
};

TEST_F(DBLTest, LongLengthTypeTwoIsLossless2) {
  // 'D' 'B' 'l', type 2, length 16 in four big-endian bytes, the payload.
  Bytes file = fromHex(std::string("44 42 6C 02 00 00 00 10 ") + kPayload16);
  InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
  SWFDBLBitmap dbl = newSWFDBLBitmap_fromInput(in.get());
  ASSERT_NE(dbl, nullptr);
  SWFBitmap bitmap = reinterpret_cast<SWFBitmap>(dbl);
  EXPECT_EQ(SWFBitmap_getWidth(bitmap), 32);
  EXPECT_EQ(SWFBitmap_getHeight(bitmap), 16);
  EXPECT_EQ(SWFBlock_getType(SWFBLOCK(dbl)), SWF_DEFINELOSSLESS2);
  EXPECT_EQ(SWFCharacter_getID(SWFCHARACTER(dbl)), 1);
  // 36 × 64 + 63 = 0x093F, always the long header; length 18; id 1.
  EXPECT_EQ(blockHex(SWFBLOCK(dbl)), std::string("3F 09 12 00 00 00 01 00 ") + kPayload16);
  EXPECT_EQ(SWFBlock_getLength(SWFBLOCK(dbl)), 18);
  destroySWFBitmap(bitmap);
}

// A movie saved twice, or two movies showing the bitmap, write it twice:
// each write copies the payload from its start.
TEST_F(DBLTest, EveryWriteCopiesThePayload) {
  Bytes file = fromHex(std::string("44 42 6C 02 00 00 00 10 ") + kPayload16);
  InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
  SWFDBLBitmap dbl = newSWFDBLBitmap_fromInput(in.get());
  ASSERT_NE(dbl, nullptr);
  const std::string expected = std::string("3F 09 12 00 00 00 01 00 ") + kPayload16;
  EXPECT_EQ(blockHex(SWFBLOCK(dbl)), expected);
  EXPECT_EQ(blockHex(SWFBLOCK(dbl)), expected);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(dbl));
}

TEST_F(DBLTest, ShortLengthTypeOneIsLossless) {
  // 'D' 'B' 'L', type 1, length 6 in two big-endian bytes: format 3, 2 × 1,
  // table size byte 0, nothing compressed (a header-only payload).
  Bytes file = fromHex("44 42 4C 01 00 06 03 02 00 01 00 00");
  InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
  SWFDBLBitmap dbl = newSWFDBLBitmap_fromInput(in.get());
  ASSERT_NE(dbl, nullptr);
  // 20 × 64 + 63 = 0x053F; length 8.
  EXPECT_EQ(blockHex(SWFBLOCK(dbl)), "3F 05 08 00 00 00 01 00 03 02 00 01 00 00");
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(dbl));
}

TEST_F(DBLTest, FileFormOwnsItsInput) {
  const std::string path = scratchDir("dbl-file") + "/a.dbl";
  writeFile(path, fromHex(std::string("44 42 6C 02 00 00 00 10 ") + kPayload16));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  SWFDBLBitmap dbl = newSWFDBLBitmap(f);
  ASSERT_NE(dbl, nullptr);
  EXPECT_EQ(blockBytes(SWFBLOCK(dbl)).size(), 24u);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(dbl));  // the sanitizer sees a leaked input
  fclose(f);
}

struct BadDBL { const char *name; const char *bytes; const char *message; };
const BadDBL kBadDBLs[] = {
  // name                  bytes                                   message
  {"bad magic",            "44 43 6C 02 00 00 00 05 05 01 00 01 00", "File is not a DBL file!"},
  {"bad size letter",      "44 42 58 02 00 00 00 05 05 01 00 01 00", "File is not a DBL file!"},
  {"type 3",               "44 42 6C 03 00 00 00 05 05 01 00 01 00", "Unexpected DBL type byte!"},
  {"type 0",               "44 42 4C 00 00 05 05 01 00 01 00",       "Unexpected DBL type byte!"},
  {"payload cut short",    "44 42 6C 02 00 00 00 10 05 20 00 10 00", "DBL payload is shorter than its length field!"},
  {"length field cut",     "44 42 6C 02 00 00",                      "DBL payload is shorter than its length field!"},
  {"huge length",          "44 42 6C 01 FF FF FF FF 05 01 00 01 00", "DBL payload is shorter than its length field!"},
  {"no room for the size", "44 42 4C 01 00 03 05 01 00",             "DBL payload is shorter than its length field!"},
  {"empty",                "",                                      "File is not a DBL file!"},
};

TEST_F(DBLTest, BadFilesAreReportedAndGiveNull) {
  for (const BadDBL &c : kBadDBLs) {
    SCOPED_TRACE(c.name);
    Bytes file = fromHex(c.bytes);
    InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
    MessageCapture messages;
    EXPECT_EQ(newSWFDBLBitmap_fromInput(in.get()), nullptr);
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0], c.message);
  }
}

struct DataCase { const char *name; int format; int hasalpha; int length; int blockLength; SWFBlocktype type; };
const DataCase kDataCases[] = {
  // name                 format alpha data  block  type
  {"direct, no alpha",    5,     0,    100,  107,   SWF_DEFINELOSSLESS},
  {"colour-mapped",       3,     0,    100,  108,   SWF_DEFINELOSSLESS},
  {"direct with alpha",   5,     1,    3,    10,    SWF_DEFINELOSSLESS2},
};

TEST_F(DBLTest, BitmapFromDataLengths) {
  for (const DataCase &c : kDataCases) {
    SCOPED_TRACE(c.name);
    struct dbl_data d;
    memset(&d, 0, sizeof d);
    d.length = c.length;
    d.hasalpha = byte(c.hasalpha);
    d.format = byte(c.format);
    d.format2 = 15;
    d.width = 300;
    d.height = 2;
    d.data = static_cast<byte *>(calloc(size_t(c.length), 1));
    SWFDBLBitmapData bitmap = newSWFDBLBitmapData_fromData(&d);
    EXPECT_EQ(completeSWFBlock(SWFBLOCK(bitmap)), c.blockLength + 6);
    EXPECT_EQ(SWFBlock_getLength(SWFBLOCK(bitmap)), c.blockLength);
    EXPECT_EQ(SWFBlock_getType(SWFBLOCK(bitmap)), c.type);
    EXPECT_EQ(SWFBitmap_getWidth(reinterpret_cast<SWFBitmap>(bitmap)), 300);
    EXPECT_EQ(blockBytes(SWFBLOCK(bitmap)).size(), size_t(c.blockLength + 6));
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  }
}

TEST_F(DBLTest, BitmapFromDataBody) {
  struct dbl_data d;
  memset(&d, 0, sizeof d);
  d.length = 2;
  d.format = 3;
  d.format2 = 0x0F;
  d.width = 0x0105;
  d.height = 2;
  d.data = static_cast<byte *>(malloc(2));
  d.data[0] = 0xAB;
  d.data[1] = 0xCD;
  SWFDBLBitmapData bitmap = newSWFDBLBitmapData_fromData(&d);
  // header 3F 05 + length 10; id 1; format 3; width 0x0105; height 2; table
  // size 0x0F; the data.  Written twice, the same bytes.
  const char *expected = "3F 05 0A 00 00 00 01 00 03 05 01 02 00 0F AB CD";
  EXPECT_EQ(blockHex(SWFBLOCK(bitmap)), expected);
  EXPECT_EQ(blockHex(SWFBLOCK(bitmap)), expected);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
}
