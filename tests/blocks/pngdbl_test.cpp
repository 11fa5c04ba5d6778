// PNG conversion: every colour type and depth, the lossless layouts they
// become, and files that cannot be read.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>

#include "imagefixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/dbl.h"
}

using namespace tulotest;

namespace {

// The grey ramp of 2^bits entries, entry i = i × 255 / (entries - 1), as hex.
std::string greyRamp(int bits) {
  const int n = 1 << bits;
  Bytes b;
  for (int i = 0; i < n; ++i) b.insert(b.end(), 3, uint8_t(i * 255 / (n - 1)));
  return hex(b);
}

std::string join(const std::string &a, const std::string &b) { return a.empty() ? b : a + " " + b; }

LosslessTag convert(const Bytes &png) {
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(png.data()), int(png.size())));
  SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(in.get());
  EXPECT_NE(bitmap, nullptr);
  if (!bitmap) return {};
  LosslessTag tag = parseLossless(blockBytes(SWFBLOCK(bitmap)));
  EXPECT_EQ(SWFBitmap_getWidth(reinterpret_cast<SWFBitmap>(bitmap)), tag.width);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  return tag;
}

PngFixture fixture(int w, int h, int type, int depth, std::vector<unsigned> samples) {
  PngFixture s;
  s.width = w;
  s.height = h;
  s.colorType = type;
  s.bitDepth = depth;
  s.samples = std::move(samples);
  return s;
}

// A PNG chunk: length, type, data, CRC of type and data.
Bytes chunk(const char *type, const Bytes &data) {
  Bytes c(8 + data.size());
  for (int i = 0; i < 4; ++i) c[size_t(i)] = uint8_t(data.size() >> (24 - 8 * i));
  std::copy(type, type + 4, c.begin() + 4);
  std::copy(data.begin(), data.end(), c.begin() + 8);
  const uLong crc = crc32(crc32(0, nullptr, 0), c.data() + 4, uInt(c.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) c.push_back(uint8_t(crc >> shift));
  return c;
}

Bytes hugePng(unsigned width = 65535, unsigned height = 65535) {
  Bytes png = fromHex("89 50 4E 47 0D 0A 1A 0A");
  // width, height; depth 8, colour type 0, compression, filter, interlace 0
  Bytes header = fromHex("00 00 00 00 00 00 00 00 08 00 00 00 00");
  for (int i = 0; i < 4; ++i) {
    header[size_t(i)] = uint8_t(width >> (24 - 8 * i));
    header[size_t(4 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  for (const Bytes &c : {chunk("IHDR", header),
                         chunk("IDAT", fromHex("78 9C 03 00 00 00 00 01")),
                         chunk("IEND", {})})
    png.insert(png.end(), c.begin(), c.end());
  return png;
}

}  // namespace

struct PngCase {
  const char *name;
  PngFixture png;
  int code;         // 20 DefineBitsLossless, 36 DefineBitsLossless2
  int format;
  int tableSize;    // -1 for format 5
  std::string raw;  // the inflated colour table and rows
};

std::vector<PngCase> pngCases() {
  std::vector<PngCase> cases;
  // Direct colour: A R G B per pixel, colours premultiplied as v·A/255, so an
  // opaque colour stays as it is.
  cases.push_back({"RGB 8", fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 1, 10, 20, 30}),
                   20, 5, -1, "FF FF 00 01 FF 0A 14 1E"});
  cases.push_back({"RGB 16", fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xFFFF, 0x0000, 0x80FF}),
                   20, 5, -1, "FF FF 00 80"});  // 16-bit samples keep their high byte
  {
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 1, 2, 3});
    s.trnsRGB[0] = 10; s.trnsRGB[1] = 20; s.trnsRGB[2] = 30;
    cases.push_back({"RGB 8 + tRNS", s, 36, 5, -1, "00 00 00 00 FF 01 02 03"});
  }
  {
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_RGB, 16, {0x1000, 0x2000, 0x3000, 0xFFFF, 0, 0});
    s.trnsRGB[0] = 0x1000; s.trnsRGB[1] = 0x2000; s.trnsRGB[2] = 0x3000;
    cases.push_back({"RGB 16 + tRNS", s, 36, 5, -1, "00 00 00 00 FF FF 00 00"});
  }
  // (200, 100, 50, 128) -> (128, 100, 50, 25); transparent white -> zeros.
  cases.push_back({"RGBA 8", fixture(3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                                  {200, 100, 50, 128, 255, 255, 255, 0, 255, 255, 255, 255}),
                   36, 5, -1, "80 64 32 19 00 00 00 00 FF FF FF FF"});
  // (FF, 80, 00, 80) after stripping: 255·128/255 = 128, 128·128/255 = 64.
  cases.push_back({"RGBA 16", fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFFFF, 0x8000, 0x0000, 0x8000}),
                   36, 5, -1, "80 80 40 00"});
  // Grey plus alpha becomes RGBA: (100, 128) -> (128, 50, 50, 50).
  cases.push_back({"grey+alpha 8", fixture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 128}),
                   36, 5, -1, "80 32 32 32"});
  cases.push_back({"grey+alpha 16", fixture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFFFF, 0xFFFF}),
                   36, 5, -1, "FF FF FF FF"});

  // Grey becomes colour-mapped with a ramp; rows padded to 4 bytes.
  cases.push_back({"grey 1", fixture(3, 2, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0, 1, 1, 1}),
                   20, 3, 1, "00 00 00 FF FF FF 00 01 00 00 01 01 01 00"});
  cases.push_back({"grey 2", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}),
                   20, 3, 3, "00 00 00 55 55 55 AA AA AA FF FF FF 00 01 02 03"});
  cases.push_back({"grey 4", fixture(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 15}),
                   20, 3, 15, join(greyRamp(4), "00 0F 00 00")});
  cases.push_back({"grey 8", fixture(5, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 0, 255, 1, 2}),
                   20, 3, 255, join(greyRamp(8), "07 00 FF 01 02 00 00 00")});
  cases.push_back({"grey 16", fixture(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12FF}),
                   20, 3, 255, join(greyRamp(8), "12 00 00 00")});

  // Grey with a transparency chunk becomes premultiplied RGBA.
  {
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200});
    s.trnsGray = 7;
    cases.push_back({"grey 8 + tRNS", s, 36, 5, -1, "00 00 00 00 FF C8 C8 C8"});
  }
  {
    PngFixture s = fixture(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0});
    s.trnsGray = 1;  // 1-bit levels expand to 0 and 255
    cases.push_back({"grey 1 + tRNS", s, 36, 5, -1, "FF 00 00 00 00 00 00 00 FF 00 00 00"});
  }
  {
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_GRAY, 4, {3, 15});
    s.trnsGray = 3;  // 4-bit level 15 expands to 255
    cases.push_back({"grey 4 + tRNS", s, 36, 5, -1, "00 00 00 00 FF FF FF FF"});
  }
  {
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x1234, 0xFFFF});
    s.trnsGray = 0x1234;
    cases.push_back({"grey 16 + tRNS", s, 36, 5, -1, "00 00 00 00 FF FF FF FF"});
  }

  // Palette images keep their table; width 5 pads each row to 8 bytes.
  {
    PngFixture s = fixture(5, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 1, 0, 2, 2, 2, 2, 2});
    s.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    cases.push_back({"palette 8", s, 20, 3, 2,
                     "FF 00 00 00 FF 00 00 00 FF 00 01 02 01 00 00 00 00 02 02 02 02 02 00 00 00"});
  }
  {
    PngFixture s = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {1, 0, 1});
    s.palette = {1, 2, 3, 4, 5, 6};
    cases.push_back({"palette 4", s, 20, 3, 1, "01 02 03 04 05 06 01 00 01 00"});
  }
  {
    PngFixture s = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 1, {1, 1, 0});
    s.palette = {0, 0, 0, 9, 8, 7};
    cases.push_back({"palette 1", s, 20, 3, 1, "00 00 00 09 08 07 01 01 00 00"});
  }
  {
    // Palette with alphas becomes RGBA: entry 0 red at alpha 128, entry 1
    // opaque green (no alpha given).
    PngFixture s = fixture(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    s.palette = {255, 0, 0, 0, 255, 0};
    s.trnsAlpha = {128};
    cases.push_back({"palette + tRNS", s, 36, 5, -1, "80 80 00 00 FF 00 FF 00"});
  }
  return cases;
}

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
};

TEST_F(PngTest, ColourTypesAndDepths) {
  for (const PngCase &c : pngCases()) {
    SCOPED_TRACE(c.name);
    const LosslessTag tag = convert(makePng(c.png));
    EXPECT_EQ(tag.code, c.code);
    EXPECT_EQ(tag.id, 1);
    EXPECT_EQ(tag.format, c.format);
    EXPECT_EQ(tag.width, c.png.width);
    EXPECT_EQ(tag.height, c.png.height);
    EXPECT_EQ(tag.tableSize, c.tableSize);
    EXPECT_EQ(hex(tag.raw), c.raw);
    resetLibrary();
  }
}

// Large images that are not interlaced are decoded and compressed a few
// rows at a time; their layout is the one a small image gets, padding and
// all.  The expected rows come from the samples.
TEST_F(PngTest, LargeImagesInEveryLayout) {
  struct Case {
    const char *name;
    int type, width, height;
    bool interlaced;
  };
  const Case cases[] = {
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 300, 300, false},
      {"RGB, a filler byte", PNG_COLOR_TYPE_RGB, 301, 260, false},
      {"palette, rows padded", PNG_COLOR_TYPE_PALETTE, 1001, 400, false},
      {"grey, rows padded", PNG_COLOR_TYPE_GRAY, 1003, 300, false},
      {"RGBA interlaced, decoded whole", PNG_COLOR_TYPE_RGB_ALPHA, 300, 300, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PngFixture png = fixture(c.width, c.height, c.type, 8, {});
    png.interlaced = c.interlaced;
    Bytes raw;
    if (c.type == PNG_COLOR_TYPE_PALETTE) {
      for (int k = 0; k < 256; ++k) png.palette.insert(png.palette.end(), {uint8_t(k), uint8_t(255 - k), uint8_t(k / 2)});
      raw = png.palette;
    }
    if (c.type == PNG_COLOR_TYPE_GRAY)
      for (int k = 0; k < 256; ++k) raw.insert(raw.end(), 3, uint8_t(k));
    for (int y = 0; y < c.height; ++y) {
      const size_t rowStart = raw.size();
      for (int x = 0; x < c.width; ++x) {
        const unsigned r = (x * 7 + y) & 255, g = (x ^ y) & 255, b = (y * 3) & 255, a = (x + 2 * y) & 255;
        switch (c.type) {
          case PNG_COLOR_TYPE_RGB_ALPHA:
            png.samples.insert(png.samples.end(), {r, g, b, a});
            raw.insert(raw.end(), {uint8_t(a), uint8_t(r * a / 255), uint8_t(g * a / 255), uint8_t(b * a / 255)});
            break;
          case PNG_COLOR_TYPE_RGB:
            png.samples.insert(png.samples.end(), {r, g, b});
            raw.insert(raw.end(), {255, uint8_t(r), uint8_t(g), uint8_t(b)});
            break;
          default:  // one index or level a pixel
            png.samples.push_back(r);
            raw.push_back(uint8_t(r));
            break;
        }
      }
      while ((raw.size() - rowStart) % 4) raw.push_back(0);
    }
    const LosslessTag tag = convert(makePng(png));
    EXPECT_EQ(tag.width, c.width);
    EXPECT_EQ(tag.height, c.height);
    ASSERT_EQ(tag.raw.size(), raw.size());
    EXPECT_TRUE(tag.raw == raw) << "first difference at byte "
                                << (std::mismatch(raw.begin(), raw.end(), tag.raw.begin()).first - raw.begin());
    resetLibrary();
  }
}

// A large image whose data ends early is reported as a small one is; what
// was decoded and compressed of it goes.
TEST_F(PngTest, LargeImageCutInTheData) {
  PngFixture png = fixture(400, 400, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
  for (int i = 0; i < 400 * 400; ++i) png.samples.insert(png.samples.end(), {unsigned(i & 255), 7, unsigned(i >> 9 & 255), 200});
  const Bytes whole = makePng(png);
  const Bytes cut(whole.begin(), whole.begin() + long(whole.size() * 2 / 3));
  MessageCapture capture;
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(cut.data()), int(cut.size())));
  EXPECT_EQ(newSWFDBLBitmap_fromPngInput(in.get()), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"PNG error: Read Error"});
}

TEST_F(PngTest, FromFile) {
  const std::string dir = scratchDir("png-file");
  writeFile(dir + "/a.png", makePng(fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6})));
  SWFDBLBitmapData bitmap = newSWFDBLBitmapData_fromPngFile((dir + "/a.png").c_str());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(hex(parseLossless(blockBytes(SWFBLOCK(bitmap))).raw), "FF 01 02 03 FF 04 05 06");
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));

  MessageCapture capture;
  const std::string missing = dir + "/missing.png";
  EXPECT_EQ(newSWFDBLBitmapData_fromPngFile(missing.c_str()), nullptr);
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"Couldn't open PNG file " + missing + ": No such file or directory"});
  capture.clear();
  writeFile(dir + "/short.png", fromHex("89 50 4E 47"));
  EXPECT_EQ(newSWFDBLBitmapData_fromPngFile((dir + "/short.png").c_str()), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"File is not a PNG file!"});
  // libpng reads the file itself here: its read error comes through too.
  capture.clear();
  const Bytes png = makePng(fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
  writeFile(dir + "/cut.png", Bytes(png.begin(), png.begin() + 20));
  EXPECT_EQ(newSWFDBLBitmapData_fromPngFile((dir + "/cut.png").c_str()), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"PNG error: Read Error"});
}

// Every failure is reported, libpng's own errors included (libpng prints
// nothing itself), and the converter returns null.
TEST_F(PngTest, BrokenFilesAreReportedAndGiveNull) {
  const Bytes good = makePng(fixture(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<unsigned>(16 * 16 * 4, 77)));
  struct Case { std::string name; Bytes file; std::string error; };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "File is not a PNG file!"});
  cases.push_back({"signature only", Bytes(good.begin(), good.begin() + 8), "PNG error: Read Error"});
  cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20), "PNG error: Read Error"});
  cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 20), "PNG error: Read Error"});
  Bytes badSignature = good;
  badSignature[4] = 'x';
  cases.push_back({"bad signature", badSignature, "File is not a PNG file!"});
  Bytes badCrc = good;
  badCrc[29] ^= 0xFF;  // the IHDR chunk's CRC
  cases.push_back({"bad header CRC", badCrc, "PNG error: IHDR: CRC error"});
  Bytes badData = good;
  for (size_t i = 45; i < badData.size() - 20; ++i) badData[i] = 0xA5;
  cases.push_back({"corrupt image data", badData, "PNG error: IDAT: invalid distance too far back"});
  // 70000 × 1 grey: a valid PNG too wide for a bitmap's 16-bit width.
  cases.push_back({"too wide", makePng(fixture(70000, 1, PNG_COLOR_TYPE_GRAY, 1,
                                               std::vector<unsigned>(70000, 0))),
                   "PNG image of 70000x1 pixels is too large for a bitmap"});
  // 65535 × 65535 grey: a header and an empty image stream, refused before
  // 4 GiB of rows are allocated.
  cases.push_back({"too large", hugePng(), "PNG image of 65535x65535 pixels is too large for a bitmap"});
  // One pixel more than 4096 × 4096, the most a converted bitmap takes.
  cases.push_back({"too many pixels", hugePng(4097, 4096), "PNG image of 4097x4096 pixels is too large for a bitmap"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(c.file.data()), int(c.file.size())));
    testing::internal::CaptureStderr();
    EXPECT_EQ(newSWFDBLBitmap_fromPngInput(in.get()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
    EXPECT_TRUE(capture.warnings().empty());
  }
}

// A text chunk with a wrong CRC is dropped with a warning from libpng; the
// image itself converts.
TEST_F(PngTest, LibpngWarningIsReportedAndTheImageConverts) {
  const Bytes good = makePng(fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
  Bytes text = chunk("tEXt", fromHex("61 00 62"));  // keyword "a", text "b"
  text.back() ^= 0xFF;
  Bytes png(good.begin(), good.begin() + 33);       // signature and IHDR
  png.insert(png.end(), text.begin(), text.end());
  png.insert(png.end(), good.begin() + 33, good.end());
  MessageCapture capture;
  testing::internal::CaptureStderr();
  EXPECT_EQ(hex(convert(png).raw), "FF 01 02 03 FF 04 05 06");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{"PNG warning: tEXt: CRC error"});
  EXPECT_TRUE(capture.errors().empty());
}
