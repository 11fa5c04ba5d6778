// Runs tulo-image on image files made by the tests and reads the movies it
// writes: the header, the tags of each frame and, for animated GIFs, the
// pixels of each composed frame.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagefixtures.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"
#include "toolrun.hpp"

using tulotest::Bytes;
using tulotest::runTool;
using tulotest::ToolResult;

namespace {

namespace fs = std::filesystem;

constexpr int kShowFrame = 1;
constexpr int kDefineShape3 = 32;
constexpr int kPlaceObject2 = 26;
constexpr int kRemoveObject2 = 28;
constexpr int kSetBackgroundColor = 9;
constexpr int kEnd = 0;
constexpr int kDefineBitsLossless = 20;
constexpr int kDefineBitsJpeg2 = 21;
constexpr int kDefineBitsLossless2 = 36;

// The parts of a movie the tests look at, read here without the library.
struct Movie {
  int version = 0;
  int xmax = 0, ymax = 0;      // twips
  int rate = 0;                // 8.8 fixed point
  int frames = 0;
  std::vector<int> codes;      // every tag, in order
  std::vector<Bytes> bitmaps;  // the whole lossless bitmap tags, in order
};

Movie readMovie(Bytes file) {
  Movie m;
  if (file.size() >= 3 && file[0] == 'C') file = tulotest::uncompressSWF(file);
  m.version = file.at(3);
  // RECT: 5 bits of width, then four fields of that width.
  size_t bit = 64;
  auto bits = [&](int n) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((file.at(bit / 8) >> (7 - bit % 8)) & 1);
    return v;
  };
  const int width = bits(5);
  bits(width);
  m.xmax = bits(width);
  bits(width);
  m.ymax = bits(width);
  size_t at = (bit + 7) / 8;
  m.rate = file.at(at) | file.at(at + 1) << 8;
  m.frames = file.at(at + 2) | file.at(at + 3) << 8;
  at += 4;
  while (at + 2 <= file.size()) {
    const size_t start = at;
    const int header = file[at] | file[at + 1] << 8;
    size_t length = header & 0x3F;
    at += 2;
    if (length == 0x3F) {
      length = file.at(at) | file.at(at + 1) << 8 | file.at(at + 2) << 16 | size_t(file.at(at + 3)) << 24;
      at += 4;
    }
    const int code = header >> 6;
    m.codes.push_back(code);
    if (code == kDefineBitsLossless || code == kDefineBitsLossless2)
      m.bitmaps.emplace_back(file.begin() + long(start), file.begin() + long(at + length));
    at += length;
  }
  return m;
}

// What one frame that shows a new bitmap adds: the bitmap and the shape
// that shows it (both defined when the bitmap is added), the removal of the
// last image in frames after the first, the placement, the frame.
std::vector<int> frameShowing(int bitmapCode, bool removes) {
  std::vector<int> codes = {bitmapCode, kDefineShape3};
  if (removes) codes.push_back(kRemoveObject2);
  codes.insert(codes.end(), {kPlaceObject2, kShowFrame});
  return codes;
}

class TuloImage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tulotest::scratchDir(std::string("tulo_image_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string write(const std::string &name, const Bytes &bytes) {
    tulotest::writeFile(dir_ + "/" + name, bytes);
    return name;
  }
  ToolResult run(const std::vector<std::string> &args) {
    ToolResult r = runTool("tulo-image", args, dir_);
    EXPECT_FALSE(r.signalled) << r.output;
    EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    return r;
  }
  bool exists(const std::string &name) const { return fs::exists(dir_ + "/" + name); }
  Bytes read(const std::string &name) const { return tulotest::readFile(dir_ + "/" + name); }

  std::string dir_;
};

Bytes png(int width, int height, std::vector<unsigned> rgb) {
  tulotest::PngFixture f;
  f.width = width;
  f.height = height;
  f.colorType = PNG_COLOR_TYPE_RGB;
  for (int i = 0; i < width * height; ++i) f.samples.insert(f.samples.end(), rgb.begin(), rgb.end());
  return tulotest::makePng(f);
}

TEST_F(TuloImage, StillImagesOneFrameEachOnTheLargestStage) {
  write("a.png", png(40, 30, {255, 0, 0}));
  write("b.png", png(20, 50, {0, 0, 255}));
  ToolResult r = run({"a.png", "b.png", "-o", "out.swf"});
  ASSERT_EQ(r.status, 0) << r.output;
  const Bytes file = read("out.swf");
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  const Movie m = readMovie(file);
  EXPECT_EQ(m.version, 6);
  EXPECT_EQ(m.xmax, 40 * 20);
  EXPECT_EQ(m.ymax, 50 * 20);
  EXPECT_EQ(m.rate, 1 << 8);
  EXPECT_EQ(m.frames, 2);
  std::vector<int> codes = {kSetBackgroundColor};
  for (int f : {0, 1}) {
    const std::vector<int> frame = frameShowing(kDefineBitsLossless, f > 0);
    codes.insert(codes.end(), frame.begin(), frame.end());
  }
  codes.push_back(kEnd);
  EXPECT_EQ(m.codes, codes);
}

TEST_F(TuloImage, JpegSizeRateAndCompressionAsGiven) {
  const Bytes jpeg = tulotest::cjpegImage(16, 8, 0, 128, 0);
  ASSERT_FALSE(jpeg.empty()) << "cjpeg is needed";
  write("c.jpg", jpeg);
  ToolResult r = run({"--size", "100x60", "--rate", "24", "-z", "c.jpg"});
  ASSERT_EQ(r.status, 0) << r.output;
  const Bytes file = read("c.swf");
  ASSERT_GE(file.size(), 3u);
  EXPECT_EQ(file[0], 'C');
  const Movie m = readMovie(file);
  EXPECT_EQ(m.xmax, 100 * 20);
  EXPECT_EQ(m.ymax, 60 * 20);
  EXPECT_EQ(m.rate, 24 << 8);
  EXPECT_EQ(m.frames, 1);
  EXPECT_EQ(m.codes, (std::vector<int>{kSetBackgroundColor, kDefineBitsJpeg2, kDefineShape3,
                                       kPlaceObject2, kShowFrame, kEnd}));
}

// A 4 x 2 screen: frame 1 all red (20 hundredths, left in place); frame 2 a
// blue 2 x 2 square at (2, 0) whose left column is transparent (40
// hundredths, then restored to the background); frame 3 one green pixel at
// (0, 1) (20 hundredths).  The rate is 100 / gcd(20, 40, 20) = 5, so the
// frames hold 1, 2 and 1 movie frames.
TEST_F(TuloImage, AnimatedGifFramesComposedAndHeldForTheirDelays) {
  tulotest::GifFixture g;
  g.screenWidth = 4;
  g.screenHeight = 2;
  g.globalMap = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};  // black, red, blue, green
  tulotest::GifImage red;
  red.width = 4;
  red.height = 2;
  red.pixels.assign(8, 1);
  red.delay = 20;
  red.disposal = 1;
  tulotest::GifImage blue;
  blue.left = 2;
  blue.width = 2;
  blue.height = 2;
  blue.pixels = {0, 2, 0, 2};
  blue.transparent = 0;
  blue.delay = 40;
  blue.disposal = 2;
  tulotest::GifImage green;
  green.top = 1;
  green.width = 1;
  green.height = 1;
  green.pixels = {3};
  green.delay = 20;
  g.images = {red, blue, green};
  write("anim.gif", tulotest::makeGif(g));

  ToolResult r = run({"anim.gif"});
  ASSERT_EQ(r.status, 0) << r.output;
  const Bytes file = read("anim.swf");
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  const Movie m = readMovie(file);
  EXPECT_EQ(m.xmax, 4 * 20);
  EXPECT_EQ(m.ymax, 2 * 20);
  EXPECT_EQ(m.rate, 5 << 8);
  EXPECT_EQ(m.frames, 4);
  std::vector<int> codes = {kSetBackgroundColor};
  for (int f : {0, 1, 2}) {
    const std::vector<int> frame = frameShowing(kDefineBitsLossless2, f > 0);
    codes.insert(codes.end(), frame.begin(), frame.end());
    if (f == 1) codes.push_back(kShowFrame);  // held for a second movie frame
  }
  codes.push_back(kEnd);
  EXPECT_EQ(m.codes, codes);

  // Premultiplied ARGB, row by row.
  const std::string R = "FF FF 00 00", B = "FF 00 00 FF", G = "FF 00 FF 00", none = "00 00 00 00";
  const std::vector<std::vector<std::string>> expected = {
    {R, R, R, R, R, R, R, R},
    {R, R, R, B, R, R, R, B},          // the transparent column keeps the red
    {R, R, none, none, G, R, none, none},  // the blue square's area cleared
  };
  ASSERT_EQ(m.bitmaps.size(), expected.size());
  for (size_t f = 0; f < expected.size(); ++f) {
    SCOPED_TRACE(f + 1);
    const tulotest::LosslessTag tag = tulotest::parseLossless(m.bitmaps[f]);
    EXPECT_EQ(tag.format, 5);
    EXPECT_EQ(tag.width, 4);
    EXPECT_EQ(tag.height, 2);
    std::string pixels;
    for (const std::string &p : expected[f]) pixels += (pixels.empty() ? "" : " ") + p;
    EXPECT_EQ(tulotest::hex(tag.raw), pixels);
  }
}

TEST_F(TuloImage, UsageAndFailures) {
  write("a.png", png(2, 2, {1, 2, 3}));
  write("bad.png", Bytes{'n', 'o', 't'});
  struct Row { const char *name; std::vector<std::string> args; int status; const char *says; };
  const Row rows[] = {
    {"help",             {"--help"},                     0, "usage: tulo-image"},
    {"version",          {"--version"},                  0, "tulo-image " TULO_VERSION_STRING},
    {"no image",         {},                             2, "no image given"},
    {"unknown option",   {"--frobnicate", "a.png"},      2, "unknown option '--frobnicate'"},
    {"bad size",         {"--size", "0x3", "a.png"},     2, "--size takes WIDTHxHEIGHT"},
    {"bad rate",         {"--rate", "x", "a.png"},       2, "--rate takes frames per second"},
    {"missing input",    {"nothing.png", "-o", "o.swf"}, 1, "cannot read 'nothing.png'"},
    {"not an image",     {"bad.png", "-o", "o.swf"},     1, "cannot convert 'bad.png'"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ToolResult r = run(row.args);
    EXPECT_EQ(r.status, row.status) << r.output;
    EXPECT_NE(r.output.find(row.says), std::string::npos) << r.output;
  }
  EXPECT_FALSE(exists("o.swf"));
}

TEST_F(TuloImage, StandardOutput) {
  write("a.png", png(2, 2, {1, 2, 3}));
  ToolResult r = run({"a.png", "-o", "-"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.output.compare(0, 3, "FWS"), 0);
  EXPECT_FALSE(exists("a.swf"));
}

}  // namespace
