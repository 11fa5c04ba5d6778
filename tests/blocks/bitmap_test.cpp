// The bitmap dispatch: the first bytes of a file pick its reader.
#include <gtest/gtest.h>
#include <png.h>

#include "imagefixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/bitmap.h"
}

using namespace tulotest;

namespace {

Bytes smallPng() {
  PngFixture s;
  s.width = 3;
  s.height = 2;
  s.colorType = PNG_COLOR_TYPE_RGB;
  // 3 * 2 pixels with 3 samples each make 18 bytes.
  s.samples.assign(18, 9);
  return makePng(s);
}

Bytes smallGif() {
  GifFixture s;
  s.screenWidth = 5;
  s.screenHeight = 4;
  s.globalMap = {0, 0, 0, 255, 255, 255};
  GifImage im;
  im.width = 5;
  im.height = 4;
  // 5 * 4 pixels, each using entry 1 of the two-colour map, which is white.
  im.pixels.assign(20, 1);
  s.images.push_back(im);
  return makeGif(s);
}

Bytes smallJpeg() {
  // Builds the marker structure by hand: start marker, quantization table (one id byte and 64
  // values), frame header, scan header, two bytes of scan data, end marker. The frame header
  // stores height before width, so 0, 6, 0, 7 describes a 7 by 6 picture, the size the dispatch
  // table expects.
  Bytes f = {0xFF, 0xD8};
  for (const Bytes &seg : {jpegSegment(0xDB, Bytes(65, 1)),
                           jpegSegment(0xC0, {8, 0, 6, 0, 7, 1, 1, 0x11, 0}),
                           jpegSegment(0xDA, {1, 1, 0, 0, 63, 0})})
    f.insert(f.end(), seg.begin(), seg.end());
  f.insert(f.end(), {0x12, 0x34, 0xFF, 0xD9});
  return f;
}

}  // namespace

struct DispatchCase {
  const char *name;
  Bytes file;
  // SWF_UNUSEDBLOCK in a row means that the reader must return null; width and height are then not
  // checked.
  SWFBlocktype type;     // of the bitmap made, when one is
  int width, height;
  const char *message;   // the first error reported, or "" for none
};

TEST(Bitmap, FirstBytesPickTheReader) {
  resetLibrary();
  Bytes pngWithOtherFirstByte = smallPng();
  pngWithOtherFirstByte[0] = 'x';  // only bytes 1 and 2 are looked at
  const DispatchCase cases[] = {
    {"PNG",                      smallPng(),  SWF_DEFINELOSSLESS,  3, 2, ""},
    {"xPN: to the PNG reader",   pngWithOtherFirstByte, SWF_UNUSEDBLOCK, 0, 0,
                                 "File is not a PNG file!"},
    {"GIF",                      smallGif(),  SWF_DEFINELOSSLESS,  5, 4, ""},
    {"GI but no GIF",            fromHex("47 49 00 00 00 00"), SWF_UNUSEDBLOCK, 0, 0,
                                 "GIF error: Data is not in GIF format"},
    {"JPEG",                     smallJpeg(), SWF_DEFINEBITSJPEG2, 7, 6, ""},
    {"FF D8 then garbage",       fromHex("FF D8 00 00"), SWF_UNUSEDBLOCK, 0, 0,
                                 "Jpeg marker not found where expected!"},
    {"DBL",                      fromHex("44 42 4C 02 00 05 05 08 00 01 00"), SWF_DEFINELOSSLESS2, 8, 1, ""},
    {"DB but no DBL",            fromHex("44 42 00 02 00 05"), SWF_UNUSEDBLOCK, 0, 0, "File is not a DBL file!"},
    {"BMP",                      fromHex("42 4D 00 00 00 00"), SWF_UNUSEDBLOCK, 0, 0, "Unrecognised file type"},
    {"one byte",                 fromHex("FF"), SWF_UNUSEDBLOCK, 0, 0, "Unrecognised file type"},
    {"empty",                    {}, SWF_UNUSEDBLOCK, 0, 0, "Unrecognised file type"},
  };
  for (const DispatchCase &c : cases) {
    SCOPED_TRACE(c.name);
    InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(c.file.data()), int(c.file.size())));
    MessageCapture messages;
    SWFBitmap bitmap = newSWFBitmap_fromInput(in.get());
    if (c.type == SWF_UNUSEDBLOCK) {
      EXPECT_EQ(bitmap, nullptr);
    } else {
      // Ends the test on failure, because the lines below need a bitmap to work on.
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(SWFBlock_getType(SWFBLOCK(bitmap)), c.type);
      EXPECT_EQ(SWFBitmap_getWidth(bitmap), c.width);
      EXPECT_EQ(SWFBitmap_getHeight(bitmap), c.height);
      // Every kind writes a tag whose length field matches its body.
      const Bytes tag = blockBytes(SWFBLOCK(bitmap));
      // The low 6 bits are the length and the bits above them the tag code. A length of 63 means
      // that the real one follows in 4 bytes: a long DefineBitsLossless tag (code 20) starts 3F
      // 05, and 0x053F & 63 is 63, so its header is 6 bytes.
      const int head = tag[0] | (tag[1] << 8);
      const size_t header = (head & 63) == 63 ? 6 : 2;
      // Reads just the low two of the four length bytes, which is enough for bodies under 65536
      // bytes, as these tiny pictures give.
      const size_t length = header == 6 ? size_t(tag[2] | (tag[3] << 8)) : size_t(head & 63);
      EXPECT_EQ(tag.size(), header + length);
      destroySWFBitmap(bitmap);
    }
    if (*c.message) {
      // Must stop here when no error came, since the next line indexes the first one. Later errors
      // are not compared.
      ASSERT_FALSE(messages.errors().empty());
      EXPECT_EQ(messages.errors()[0], c.message);
    } else {
      EXPECT_TRUE(messages.errors().empty());
    }
  }
}
