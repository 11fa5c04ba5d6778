// Bitmaps in the player: PNG with alpha, GIF with a transparent index, JPEG
// and JPEG with an alpha plane, each added to a movie directly and used as a
// rotated bitmap fill.
//
// Every image is 32 × 32 pixels, colour A in its left half (x < 16) and
// colour B in its right half; the edge lies on a JPEG block boundary, so the
// JPEG's colours are flat away from it.  The stage is blue.
//
//   direct:  the bitmap at (20, 20): probes (28, 36) -> A, (44, 36) -> B
//   fill:    a 64 × 64 square at (100, 20), the bitmap tiled and turned by
//            90 degrees, so that the halves become horizontal bands 16
//            pixels high, repeating every 32: probes at local (8, 8),
//            (24, 8), (8, 24), (24, 24) -> equal along each row, A and B
//            (in the order the rotation's sense gives) down a column.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imagefixtures.hpp"
#include "player.hpp"

extern "C" {
#include "blocks/dbl.h"
#include "blocks/input.h"
}

using namespace tulotest;
using tuloplayer::Point;
using tuloplayer::Rgba;
using tuloplayer::colourNear;
using tuloplayer::describe;
using tuloplayer::play;
using tuloplayer::playedCleanly;

namespace {

constexpr int kSide = 32;
constexpr int kHalf = 16;
constexpr Rgba kBlue = {0, 0, 255, 255};


struct Colour { uint8_t r, g, b, a; };

// Colour of pixel (x, y) of the test image.
Colour pixel(int x, Colour a, Colour b) { return x < kHalf ? a : b; }

Bytes pngHalves(Colour a, Colour b) {
  PngFixture s;
  s.width = s.height = kSide;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Colour c = pixel(x, a, b);
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b, c.a});
    }
  return makePng(s);
}

// Index 1 = colour A, index 0 = colour B; `transparent` names index 0.
Bytes gifHalves(Colour a, Colour b, bool transparent) {
  GifFixture s;
  s.screenWidth = s.screenHeight = kSide;
  s.globalMap = {b.r, b.g, b.b, a.r, a.g, a.b};
  GifImage im;
  im.width = im.height = kSide;
  im.transparent = transparent ? 0 : -1;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) im.pixels.push_back(x < kHalf ? 1 : 0);
  s.images.push_back(im);
  return makeGif(s);
}

// Two flat halves through cjpeg: a left image and a right image would not
// do, so the halves come from one PPM written here.
Bytes jpegHalves(Colour a, Colour b) {
  const std::string dir = scratchDir("player-jpeg");
  const std::string ppm = dir + "/in.ppm", jpg = dir + "/out.jpg";
  Bytes image;
  const std::string header = "P6\n32 32\n255\n";
  image.insert(image.end(), header.begin(), header.end());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Colour c = pixel(x, a, b);
      image.insert(image.end(), {c.r, c.g, c.b});
    }
  writeFile(ppm, image);
  const std::string cmd = "/usr/bin/cjpeg -quality 95 -sample 1x1 -outfile '" + jpg + "' '" + ppm + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  return readFile(jpg);
}

// The zlib-compressed alpha plane: 255 on the left, `right` on the right.
Bytes alphaPlane(uint8_t right) {
  Bytes plane;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) plane.push_back(x < kHalf ? 255 : right);
  uLongf n = compressBound(uLong(plane.size()));
  Bytes out(n);
  compress2(out.data(), &n, plane.data(), uLong(plane.size()), 9);
  out.resize(n);
  return out;
}

// A DBL file ("DB", 'l', type, big-endian payload length, the tag body
// without the id) holding the PNG's conversion, as tulo-dbl writes it.
Bytes dblOf(const Bytes &png) {
  SWFInput in = newSWFInput_buffer(const_cast<uint8_t *>(png.data()), int(png.size()));
  SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(in);
  destroySWFInput(in);
  if (!bitmap) return {};
  Bytes payload = {bitmap->format, uint8_t(bitmap->width), uint8_t(bitmap->width >> 8),
                   uint8_t(bitmap->height), uint8_t(bitmap->height >> 8)};
  if (bitmap->format == 3) payload.push_back(bitmap->format2);
  payload.insert(payload.end(), bitmap->data, bitmap->data + bitmap->length);
  const bool alpha = SWFBlock_getType(SWFBLOCK(bitmap)) == SWF_DEFINELOSSLESS2;
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  const size_t n = payload.size();
  Bytes file = {'D', 'B', 'l', uint8_t(alpha ? 2 : 1), uint8_t(n >> 24), uint8_t(n >> 16),
                uint8_t(n >> 8), uint8_t(n)};
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// What the stage shows where a colour lies over the blue background.
Rgba over(Colour c) {
  const double a = c.a / 255.0;
  return Rgba{int(c.r * a + 0.5), int(c.g * a + 0.5), int(c.b * a + 255 * (1 - a) + 0.5), 255};
}

struct BitmapCase {
  const char *name;
  std::function<SWFBitmap(std::vector<InputPtr> &, std::vector<Bytes> &)> make;
  Rgba a, b;          // expected colours of the two halves on the stage
  int tolerance;
};

std::vector<BitmapCase> bitmapCases() {
  const Colour red = {255, 0, 0, 255}, yellow = {255, 255, 0, 255};
  const Colour halfGreen = {0, 255, 0, 128}, green = {0, 200, 60, 255};
  // Keeps the file bytes and their input alive until the movie is played.
  auto fromBytes = [](Bytes file, std::vector<InputPtr> &inputs, std::vector<Bytes> &files) {
    files.push_back(std::move(file));
    inputs.emplace_back(newSWFInput_buffer(files.back().data(), int(files.back().size())));
    return newSWFBitmap_fromInput(inputs.back().get());
  };
  return {
    {"PNG with alpha",
     [=](auto &in, auto &f) { return fromBytes(pngHalves(red, halfGreen), in, f); },
     over(red), over(halfGreen), 6},
    {"GIF with a transparent index",
     [=](auto &in, auto &f) { return fromBytes(gifHalves(yellow, {9, 9, 9, 255}, true), in, f); },
     over(yellow), kBlue, 4},
    {"GIF without transparency",
     [=](auto &in, auto &f) { return fromBytes(gifHalves(yellow, green, false), in, f); },
     over(yellow), over(green), 4},
    {"DBL with alpha",
     [=](auto &in, auto &f) { return fromBytes(dblOf(pngHalves(red, halfGreen)), in, f); },
     over(red), over(halfGreen), 6},
    {"JPEG",
     [=](auto &in, auto &f) { return fromBytes(jpegHalves(red, green), in, f); },
     over(red), over(green), 12},
    {"JPEG with alpha",
     [=](auto &in, auto &f) -> SWFBitmap {
       f.push_back(jpegHalves(red, green));
       f.push_back(alphaPlane(0));
       in.emplace_back(newSWFInput_buffer(f[f.size() - 2].data(), int(f[f.size() - 2].size())));
       in.emplace_back(newSWFInput_buffer(f.back().data(), int(f.back().size())));
       return reinterpret_cast<SWFBitmap>(
           newSWFJpegWithAlpha_fromInput(in[in.size() - 2].get(), in.back().get()));
     },
     over(red), kBlue, 12},
  };
}

bool near(Rgba x, Rgba y, int tolerance) {
  return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance &&
         std::abs(x.b - y.b) <= tolerance;
}

}  // namespace

TEST(PlayerBitmaps, DirectAndAsRotatedFill) {
  if (access("/usr/bin/cjpeg", X_OK) != 0) FAIL() << "cjpeg is needed for the JPEG cases";
  for (const BitmapCase &c : bitmapCases()) {
    SCOPED_TRACE(c.name);
    resetLibrary();
    std::vector<InputPtr> inputs;
    std::vector<Bytes> files;
    SWFBitmap bitmap = c.make(inputs, files);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(SWFBitmap_getWidth(bitmap), kSide);

    MoviePtr movie(newSWFMovie());
    SWFMovie_setDimension(movie.get(), 200, 100);
    SWFMovie_setBackground(movie.get(), 0, 0, 255);
    SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(bitmap));
    SWFDisplayItem_moveTo(item, 20, 20);

    SWFShape square = newSWFShape();
    SWFFill fill = SWFShape_addBitmapFill(square, bitmap, FILLSTYLE_TILED_BITMAP);
    SWFFill_rotateTo(fill, 90);
    SWFShape_setRightFill(square, fill);
    SWFShape_movePenTo(square, 0, 0);
    SWFShape_drawLine(square, 64, 0);
    SWFShape_drawLine(square, 0, 64);
    SWFShape_drawLine(square, -64, 0);
    SWFShape_drawLine(square, 0, -64);
    item = SWFMovie_add(movie.get(), SWFBLOCK(square));
    SWFDisplayItem_moveTo(item, 100, 20);
    SWFMovie_nextFrame(movie.get());

    const std::vector<Point> probes = {
      {28, 36}, {44, 36}, {60, 36},                 // direct: A, B, stage
      {108, 28}, {124, 28}, {108, 44}, {124, 44},   // fill rows
      {140, 28}, {156, 76},                         // the next tile
    };
    const auto r = play(movie.get(), 1, probes);
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_TRUE(colourNear(r, 0, c.a, c.tolerance));
    EXPECT_TRUE(colourNear(r, 1, c.b, c.tolerance));
    EXPECT_TRUE(colourNear(r, 2, kBlue, 0));

    // Rows of the fill are flat; the two rows hold A and B in some order.
    const Rgba top = r.pixels[3], bottom = r.pixels[5];
    EXPECT_TRUE(colourNear(r, 4, top, c.tolerance));
    EXPECT_TRUE(colourNear(r, 6, bottom, c.tolerance));
    const bool aOnTop = near(top, c.a, c.tolerance) && near(bottom, c.b, c.tolerance);
    const bool bOnTop = near(top, c.b, c.tolerance) && near(bottom, c.a, c.tolerance);
    EXPECT_TRUE(aOnTop || bOnTop) << "fill rows " << describe(top) << " / " << describe(bottom)
                                  << " are not the bitmap's halves turned by 90 degrees";
    // Tiling: 32 pixels further right and down the same bands come again.
    EXPECT_TRUE(colourNear(r, 7, top, c.tolerance));
    EXPECT_TRUE(colourNear(r, 8, bottom, c.tolerance));

    destroySWFFill(fill);
    movie.reset();
    destroySWFShape(square);
    destroySWFBitmap(bitmap);
  }
}

namespace {

// A side x side image, colour A on the left and B on the right, each
// pixel's channels off by up to 2^noiseBits - 1 at random, so that its
// compressed data takes some kilobytes.
struct NoisyHalves {
  int side;
  int noiseBits;
  Colour a, b;
  Colour at(int x, uint32_t &seed) const {
    Colour c = x < side / 2 ? a : b;
    for (uint8_t *v : {&c.r, &c.g, &c.b}) {
      seed = seed * 1103515245u + 12345u;
      const int off = int(seed >> (32 - noiseBits));  // towards the middle
      *v = uint8_t(*v > 127 ? *v - off : *v + off);
    }
    return c;
  }
  Bytes png() const {
    PngFixture s;
    s.width = s.height = side;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    uint32_t seed = 1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const Colour c = at(x, seed);
        s.samples.insert(s.samples.end(), {c.r, c.g, c.b, 255});
      }
    return makePng(s);
  }
  Bytes jpeg() const {
    const std::string dir = scratchDir("player-noisy-jpeg");
    const std::string ppm = dir + "/in.ppm", jpg = dir + "/out.jpg";
    const std::string header = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    Bytes image(header.begin(), header.end());
    uint32_t seed = 2;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const Colour c = at(x, seed);
        image.insert(image.end(), {c.r, c.g, c.b});
      }
    writeFile(ppm, image);
    const std::string cmd = "/usr/bin/cjpeg -quality 95 -sample 1x1 -outfile '" + jpg + "' '" + ppm + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return readFile(jpg);
  }
};

}  // namespace

// In a compressed movie the bitmaps' compressed data goes into the zlib
// stream as stored blocks between the compressed tags: the player reads
// the stream and shows both bitmaps.
TEST(PlayerBitmaps, CompressedMovieWithStoredBitmapData) {
  if (access("/usr/bin/cjpeg", X_OK) != 0) FAIL() << "cjpeg is needed for the JPEG bitmap";
  resetLibrary();
  const NoisyHalves lossless{128, 2, {255, 0, 0, 255}, {255, 255, 0, 255}};
  const NoisyHalves jpeg{128, 4, {0, 200, 60, 255}, {255, 255, 255, 255}};
  const Bytes png = lossless.png(), jpg = jpeg.jpeg();
  ASSERT_GT(jpg.size(), 8192u);
  InputPtr pngInput(newSWFInput_buffer(const_cast<uint8_t *>(png.data()), int(png.size())));
  InputPtr jpgInput(newSWFInput_buffer(const_cast<uint8_t *>(jpg.data()), int(jpg.size())));
  SWFDBLBitmapData converted = newSWFDBLBitmap_fromPngInput(pngInput.get());
  SWFBitmap jpegBitmap = newSWFBitmap_fromInput(jpgInput.get());
  ASSERT_NE(converted, nullptr);
  ASSERT_NE(jpegBitmap, nullptr);
  ASSERT_GT(converted->length, 8192);

  MoviePtr movie(newSWFMovie());
  SWFMovie_setDimension(movie.get(), 300, 150);
  SWFMovie_setBackground(movie.get(), 0, 0, 255);
  SWFMovie_labelFrame(movie.get(), "bitmaps");
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(converted)), 10, 10);
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(jpegBitmap)), 160, 10);
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get(), 9);
  ASSERT_EQ(file[0], 'C');
  EXPECT_NE(std::search(file.begin(), file.end(), converted->data, converted->data + 8192), file.end())
      << "the bitmap's data is not stored as it is";

  const auto r = play(file, 1, {{40, 70}, {110, 70}, {190, 70}, {260, 70}, {150, 145}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, {254, 2, 2, 255}, 8));
  EXPECT_TRUE(colourNear(r, 1, {254, 254, 2, 255}, 8));
  EXPECT_TRUE(colourNear(r, 2, {7, 193, 67, 255}, 20));
  EXPECT_TRUE(colourNear(r, 3, {247, 247, 247, 255}, 20));
  EXPECT_TRUE(colourNear(r, 4, kBlue, 0));

  movie.reset();
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(converted));
  destroySWFBitmap(jpegBitmap);
}
