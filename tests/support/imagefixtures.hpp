// imagefixtures.hpp -- image files made by the tests themselves (PNG with
// libpng, GIF with giflib's encoder, JPEG from its segments or with cjpeg),
// and a reader for the lossless bitmap tags the library writes.
#ifndef TULO_IMAGEFIXTURES_HPP
#define TULO_IMAGEFIXTURES_HPP

#include <string>
#include <vector>

#include "testutil.hpp"

namespace tulotest {

struct PngFixture {
  int width = 1;
  int height = 1;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  // Samples row by row, one value per sample (before packing; 16-bit
  // samples as 0..65535), width × channels per row.
  std::vector<unsigned> samples;
  std::vector<uint8_t> palette;       // RGB triples for colour type 3
  std::vector<uint8_t> trnsAlpha;     // palette alphas (colour type 3)
  int trnsGray = -1;                  // transparent grey level (colour type 0)
  int trnsRGB[3] = {-1, -1, -1};      // transparent colour (colour type 2)
};
// Encodes a PNG in memory.
Bytes makePng(const PngFixture &fixture);

struct GifImage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;        // width × height indices
  int transparent = -1;               // index named by a graphic control block
  int delay = -1;                     // hundredths of a second, in that block
  int disposal = 0;                   // disposal method, in that block
  std::vector<uint8_t> localMap;      // RGB triples; empty: the global map
};
struct GifFixture {
  int screenWidth = 1, screenHeight = 1;
  int background = 0;
  std::vector<uint8_t> globalMap;     // RGB triples (a power of two of them)
  std::vector<GifImage> images;
};
// Encodes a GIF in memory with giflib.  The descriptor is written as given,
// even when it reaches outside the screen.
Bytes makeGif(const GifFixture &fixture);

// One JPEG segment: FF, marker, the length (data + 2), the data.
Bytes jpegSegment(int marker, const Bytes &data);
// A real baseline JPEG of a width × height image of one colour, made by
// cjpeg; empty when cjpeg is missing.
Bytes cjpegImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, int quality = 90);

// The fields of a DefineBitsLossless(2) tag written by the library.
struct LosslessTag {
  int code = 0;
  int id = 0;
  int format = 0;
  int width = 0, height = 0;
  int tableSize = -1;                 // the colour table size byte, format 3
  Bytes compressed;                   // the zlib data as written
  Bytes raw;                          // the same inflated
};
// Parses a whole tag (header and body); fails the test on a malformed one.
LosslessTag parseLossless(const Bytes &tag);

}  // namespace tulotest

#endif
