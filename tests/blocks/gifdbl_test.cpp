// GIF conversion: colour tables with and without a transparent index, images
// smaller than the screen or partly outside it, and unreadable files.
#include <gtest/gtest.h>

#include "imagefixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/dbl.h"
}

using namespace tulotest;

namespace {

// Colour map entry i = (i, 2i, 255 - i) for n entries.
std::vector<uint8_t> colourMap(int n) {
  std::vector<uint8_t> m;
  for (int i = 0; i < n; ++i) m.insert(m.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
  return m;
}

// The colour table of that map as the bitmap carries it: RGB, or RGBA with
// alpha 255 and the transparent entry all zeros.
Bytes table(int n, int transparent, bool withAlpha) {
  Bytes t;
  for (int i = 0; i < n; ++i) {
    if (i == transparent) { t.insert(t.end(), 4, 0); continue; }
    t.insert(t.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
    if (withAlpha) t.push_back(255);
  }
  return t;
}

GifImage image(int left, int top, int w, int h, int transparent = -1) {
  GifImage im;
  im.left = left;
  im.top = top;
  im.width = w;
  im.height = h;
  im.transparent = transparent;
  for (int i = 0; i < w * h; ++i) im.pixels.push_back(uint8_t(10 + i));
  return im;
}

GifFixture screen(int w, int h, int colours, int background = 0) {
  GifFixture s;
  s.screenWidth = w;
  s.screenHeight = h;
  s.background = background;
  s.globalMap = colourMap(colours);
  return s;
}

LosslessTag convert(const Bytes &gif) {
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(gif.data()), int(gif.size())));
  SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromGifInput(in.get());
  EXPECT_NE(bitmap, nullptr);
  if (!bitmap) return {};
  LosslessTag tag = parseLossless(blockBytes(SWFBLOCK(bitmap)));
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  return tag;
}

// The rows of a screen of `background`, with the image's pixels (10, 11,
// ... row by row) drawn at (left, top) and cut at the screen's edges.
Bytes screenRows(int sw, int sh, int bg, const GifImage &im) {
  const int stride = (sw + 3) / 4 * 4;
  Bytes rows(size_t(stride * sh), 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const int ix = x - im.left, iy = y - im.top;
      const bool inside = ix >= 0 && iy >= 0 && ix < im.width && iy < im.height;
      rows[size_t(y * stride + x)] = uint8_t(inside ? 10 + iy * im.width + ix : bg);
    }
  return rows;
}

}  // namespace

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
};

TEST_F(GifTest, TransparentIndexGivesAlphaTable) {
  GifFixture s = screen(4, 2, 16);
  s.images.push_back(image(0, 0, 4, 2, 7));
  for (auto &p : s.images[0].pixels) p = uint8_t(p % 16);
  const LosslessTag tag = convert(makeGif(s));
  EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS2);
  EXPECT_EQ(tag.format, 3);
  EXPECT_EQ(tag.tableSize, 15);
  EXPECT_EQ(tag.width, 4);
  EXPECT_EQ(tag.height, 2);
  // 64-byte table, entry 7 zeros; then the raster as it is (4 wide).
  EXPECT_EQ(hex(tag.raw), hex(concat({table(16, 7, true), fromHex("0A 0B 0C 0D 0E 0F 00 01")})));
}

TEST_F(GifTest, NoTransparencyGivesRGBTable) {
  GifFixture s = screen(3, 2, 4);
  GifImage im = image(0, 0, 3, 2);
  for (auto &p : im.pixels) p = uint8_t(p % 4);
  s.images.push_back(im);
  const LosslessTag tag = convert(makeGif(s));
  EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS);
  EXPECT_EQ(tag.tableSize, 3);
  // 10..15 mod 4 = 2 3 0 / 1 2 3, rows padded from 3 to 4 bytes.
  EXPECT_EQ(hex(tag.raw), hex(concat({table(4, -1, false), fromHex("02 03 00 00 01 02 03 00")})));
}

struct TransparentCase { const char *name; int colours; int index; };
const TransparentCase kTransparentCases[] = {
  // name                   colours index
  {"index 0",               16,     0},
  {"index 0 of 256",        256,    0},
  {"index 200",             256,    200},
  {"index 255",             256,    255},
  {"index beyond the map",  16,     200},  // no entry is transparent
};

TEST_F(GifTest, TransparentIndexIsTheNamedEntry) {
  for (const TransparentCase &c : kTransparentCases) {
    SCOPED_TRACE(c.name);
    GifFixture s = screen(4, 1, c.colours);
    s.images.push_back(image(0, 0, 4, 1, c.index));
    const LosslessTag tag = convert(makeGif(s));
    EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS2);
    EXPECT_EQ(tag.tableSize, c.colours - 1);
    EXPECT_EQ(hex(tag.raw), hex(concat({table(c.colours, c.index, true), fromHex("0A 0B 0C 0D")})));
    resetLibrary();
  }
}

struct PlacementCase { const char *name; int sw, sh, bg; int left, top, w, h; };
const PlacementCase kPlacementCases[] = {
  // name                         screen      bg  image at       size
  {"small image in the middle",   10, 10, 2,  3, 3,          4, 4},  // rows 12 bytes apart
  {"full-width band",             12, 10, 5,  0, 3,          12, 4},
  {"screen-sized, off origin",    8,  4,  1,  2, 1,          8, 4},  // cut at right and bottom
  {"partly outside, corner",      10, 10, 2,  7, 7,          6, 6},
  {"wider than the screen",       6,  3,  0,  0, 0,          9, 2},
  {"entirely outside",            6,  3,  3,  20, 1,         4, 2},
  {"below the screen",            6,  3,  3,  0, 5,          4, 2},
};

TEST_F(GifTest, ImageIsDrawnOnTheScreenAndClipped) {
  for (const PlacementCase &c : kPlacementCases) {
    SCOPED_TRACE(c.name);
    GifFixture s = screen(c.sw, c.sh, 256, c.bg);
    s.images.push_back(image(c.left, c.top, c.w, c.h));
    const LosslessTag tag = convert(makeGif(s));
    EXPECT_EQ(tag.width, c.sw);
    EXPECT_EQ(tag.height, c.sh);
    const Bytes expected = concat({table(256, -1, false), screenRows(c.sw, c.sh, c.bg, s.images[0])});
    EXPECT_EQ(hex(tag.raw), hex(expected));
    resetLibrary();
  }
}

TEST_F(GifTest, SmallImageRowsByHand) {
  // 10 × 10 screen, background 2, 4 × 4 image at (3, 3): rows 12 bytes
  // apart; rows 0-2 and 7-9 and the borders of rows 3-6 hold index 2.
  GifFixture s = screen(10, 10, 256, 2);
  s.images.push_back(image(3, 3, 4, 4));
  const LosslessTag tag = convert(makeGif(s));
  const Bytes rows(tag.raw.begin() + 768, tag.raw.end());
  ASSERT_EQ(rows.size(), 120u);
  EXPECT_EQ(hex(&rows[0], 12), "02 02 02 02 02 02 02 02 02 02 00 00");
  EXPECT_EQ(hex(&rows[36], 12), "02 02 02 0A 0B 0C 0D 02 02 02 00 00");
  EXPECT_EQ(hex(&rows[72], 12), "02 02 02 16 17 18 19 02 02 02 00 00");
  EXPECT_EQ(hex(&rows[84], 12), "02 02 02 02 02 02 02 02 02 02 00 00");
}

TEST_F(GifTest, LocalMapWithoutGlobalMapUsesTransparentBackground) {
  GifFixture s;
  s.screenWidth = 4;
  s.screenHeight = 2;
  s.background = 9;  // ignored: there is no global map
  GifImage im = image(1, 0, 2, 1, 3);
  im.localMap = colourMap(16);
  for (auto &p : im.pixels) p = uint8_t(p % 16);
  s.images.push_back(im);
  const LosslessTag tag = convert(makeGif(s));
  EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS2);
  // Background = the transparent index 3.
  EXPECT_EQ(hex(tag.raw), hex(concat({table(16, 3, true), fromHex("03 0A 0B 03 03 03 03 03")})));
}

TEST_F(GifTest, FromFile) {
  const std::string dir = scratchDir("gif-file");
  GifFixture s = screen(4, 1, 2);
  s.images.push_back(image(0, 0, 4, 1));
  for (auto &p : s.images[0].pixels) p = uint8_t(p % 2);
  writeFile(dir + "/a.gif", makeGif(s));
  SWFDBLBitmapData bitmap = newSWFDBLBitmapData_fromGifFile((dir + "/a.gif").c_str());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(hex(parseLossless(blockBytes(SWFBLOCK(bitmap))).raw),
            hex(concat({table(2, -1, false), fromHex("00 01 00 01")})));
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));

  MessageCapture capture;
  const std::string missing = dir + "/missing.gif";
  EXPECT_EQ(newSWFDBLBitmapData_fromGifFile(missing.c_str()), nullptr);
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"Couldn't open GIF file " + missing + ": Failed to open given file"});
}

// Every failure is reported, giflib's with the text of its error code, and
// the converter returns null.
TEST_F(GifTest, BrokenFilesAreReportedAndGiveNull) {
  GifFixture s = screen(40, 30, 256);
  s.images.push_back(image(0, 0, 40, 30));
  const Bytes good = makeGif(s);
  GifFixture noImage = screen(4, 4, 2);
  // A GIF with a 2-entry global map whose map is then cut out: the flags
  // byte (offset 10) loses its map bit and the 6 map bytes go.
  GifFixture withMap = screen(2, 2, 2);
  withMap.images.push_back(image(0, 0, 2, 2));
  for (auto &p : withMap.images[0].pixels) p = uint8_t(p % 2);
  Bytes noMap = makeGif(withMap);
  noMap[10] &= 0x7F;
  noMap.erase(noMap.begin() + 13, noMap.begin() + 19);
  struct Case { std::string name; Bytes file; std::string error; };
  const std::vector<Case> cases = {
    {"empty", {}, "GIF error: Failed to read from given file"},
    {"signature only", Bytes(good.begin(), good.begin() + 6), "GIF error: No screen descriptor detected"},
    {"cut in the screen descriptor", Bytes(good.begin(), good.begin() + 9),
     "GIF error: No screen descriptor detected"},
    {"cut in the colour map", Bytes(good.begin(), good.begin() + 200),
     "GIF error: No screen descriptor detected"},
    {"cut in the image", Bytes(good.begin(), good.begin() + long(good.size() / 2)),
     "GIF error: Failed to read from given file"},
    {"not a GIF", fromHex("47 49 58 58 58 58 00 00 00 00 00 00 00"), "GIF error: Data is not in GIF format"},
    {"no image", makeGif(noImage), "GIF error: No Image Descriptor detected"},
    {"no colour map", noMap, "GIF image has no colour map"},
    {"screen of 65535 x 65535", [] {
       GifFixture huge = screen(65535, 65535, 2);
       huge.images.push_back(image(0, 0, 1, 1));
       huge.images[0].pixels = {1};
       return makeGif(huge);
     }(), "GIF screen of 65535x65535 pixels cannot become a bitmap"},
    {"screen of one pixel more than 4096 x 4096", [] {
       GifFixture huge = screen(4097, 4096, 2);
       huge.images.push_back(image(0, 0, 1, 1));
       huge.images[0].pixels = {1};
       return makeGif(huge);
     }(), "GIF screen of 4097x4096 pixels cannot become a bitmap"},
    // A 1 × 1 screen whose second image declares 65535 x 65535 pixels and
    // holds one: refused before giflib allocates 4 GiB for it.
    {"image of 65535 x 65535",
     fromHex("47 49 46 38 39 61 01 00 01 00 80 00 00  00 00 00 FF FF FF"
             "2C 00 00 00 00 01 00 01 00 00 02 02 4C 01 00"
             "2C 00 00 00 00 FF FF FF FF 00 02 02 4C 01 00 3B"),
     "GIF image of 65535x65535 pixels is too large for a bitmap"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(c.file.data()), int(c.file.size())));
    EXPECT_EQ(newSWFDBLBitmap_fromGifInput(in.get()), nullptr);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
  }
}
