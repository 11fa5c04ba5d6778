// A bitmap added to a movie directly is shown through a rectangle shape
// that the movie makes and releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "blocks/character.h"
#include "imagefixtures.hpp"
#include "shapes.hpp"

using tulotest::codesOf;
using tulotest::MoviePtr;

namespace {

TEST(MovieBitmap, ShownThroughAnOwnedShape) {
  tulotest::resetLibrary();
  SWFBitmap bitmap = tulotest::makeBitmap(2, 3);  // id 1
  {
    MoviePtr movie(newSWFMovie());
    SWFDisplayItem item = SWFMovie_add(movie.get(), reinterpret_cast<SWFBlock>(bitmap));
    ASSERT_NE(item, nullptr);
    SWFCharacter shape = SWFDisplayItem_getCharacter(item);
    EXPECT_EQ(SWFBlock_getType(&shape->block), SWF_DEFINESHAPE3);
    EXPECT_EQ(SWFCharacter_getID(shape), 2);
    EXPECT_TRUE(SWFCharacter_isFinished(shape));
    SWFDisplayItem_moveTo(item, 10, 10);
    SWFMovie_nextFrame(movie.get());
    const auto tags = tulotest::fileTags(tulotest::movieBytes(movie.get()));
    EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS,
                                               SWF_DEFINESHAPE3, SWF_PLACEOBJECT2,
                                               SWF_SHOWFRAME, SWF_END}));
    ASSERT_EQ(tags.size(), 6u);
    // the rectangle shape of a 2 x 3 bitmap (see the shape tests)
    EXPECT_EQ(tulotest::hex(tags[2].body),
              "02 00 38 05 00 1E 00 01 40 01 00 D9 40 00 05 00 00 00 00 10 "
              "13 A8 A3 55 E6 A5 8D 58 80 00");
  }  // the movie releases the shape; the sanitizer build shows no leak
  destroySWFBitmap(bitmap);
}

TEST(MovieBitmap, SameBitmapTwice) {
  tulotest::resetLibrary();
  SWFBitmap bitmap = tulotest::makeBitmap(1, 1);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), reinterpret_cast<SWFBlock>(bitmap));
  SWFMovie_add(movie.get(), reinterpret_cast<SWFBlock>(bitmap));
  SWFMovie_nextFrame(movie.get());
  // one bitmap definition, one shape per addition
  EXPECT_EQ(codesOf(tulotest::fileTags(tulotest::movieBytes(movie.get()))),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3,
                              SWF_DEFINESHAPE3, SWF_PLACEOBJECT2, SWF_PLACEOBJECT2,
                              SWF_SHOWFRAME, SWF_END}));
  movie.reset();
  destroySWFBitmap(bitmap);
}

// ---- compressed movies ----------------------------------------------------

// Bytes that stand for a bitmap's compressed data.  They are words, which
// deflate would shrink, so that finding them in a compressed file shows
// they were stored, not compressed.
tulotest::Bytes packedData(size_t n) {
  static const char *const kWords[] = {"red ", "green ", "blue ", "alpha ", "pixel ", "row "};
  tulotest::Bytes b;
  uint32_t seed = 5;
  while (b.size() < n) {
    seed = seed * 1103515245u + 12345u;
    for (const char *w = kWords[(seed >> 16) % 6]; *w; ++w) b.push_back(static_cast<uint8_t>(*w));
  }
  b.resize(n);
  return b;
}

tulotest::Bytes cat(std::initializer_list<tulotest::Bytes> parts) {
  tulotest::Bytes out;
  for (const tulotest::Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The sources of a bitmap: its files' bytes and the inputs over them.
struct Sources {
  std::list<tulotest::Bytes> files;
  std::vector<std::unique_ptr<SWFInput_s, void (*)(SWFInput)>> inputs;
  SWFInput input(tulotest::Bytes bytes) {
    files.push_back(std::move(bytes));
    inputs.emplace_back(newSWFInput_buffer(files.back().data(), int(files.back().size())), destroySWFInput);
    return inputs.back().get();
  }
};

// A JPEG file the library takes as it is: a frame header of 8 x 8 pixels,
// then a scan of the given bytes.
tulotest::Bytes jpegFile(const tulotest::Bytes &scan) {
  return cat({{0xFF, 0xD8},
              tulotest::jpegSegment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0}),
              tulotest::jpegSegment(0xDA, {1, 1, 0, 0, 0x3F, 0}),
              scan,
              {0xFF, 0xD9}});
}

// A bitmap kind made around bytes that are compressed already.
struct PackedBitmap {
  const char *name;
  std::function<SWFBlock(Sources &sources, const tulotest::Bytes &packed)> make;
};

const PackedBitmap kPackedBitmaps[] = {
    {"converted lossless data",
     [](Sources &, const tulotest::Bytes &packed) {
       dbl_data data{};
       data.length = int(packed.size());
       data.format = 5;
       data.width = data.height = 8;
       data.data = static_cast<byte *>(malloc(packed.size()));
       std::memcpy(data.data, packed.data(), packed.size());
       return SWFBLOCK(newSWFDBLBitmapData_fromData(&data));
     }},
    {"DBL file",
     [](Sources &sources, const tulotest::Bytes &packed) {
       // "DBl", type 1, the 4-byte payload length, format 5, 8 x 8 pixels
       const uint32_t n = uint32_t(packed.size() + 5);
       return SWFBLOCK(newSWFDBLBitmap_fromInput(sources.input(
           cat({{'D', 'B', 'l', 1, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 5, 8, 0, 8, 0},
                packed}))));
     }},
    {"JPEG",
     [](Sources &sources, const tulotest::Bytes &packed) {
       return SWFBLOCK(newSWFJpegBitmap_fromInput(sources.input(jpegFile(packed))));
     }},
    {"JPEG with alpha: the JPEG and the alpha plane",
     [](Sources &sources, const tulotest::Bytes &packed) {
       const auto half = packed.begin() + long(packed.size() / 2);
       SWFInput jpeg = sources.input(jpegFile(tulotest::Bytes(packed.begin(), half)));
       SWFInput alpha = sources.input(tulotest::Bytes(half, packed.end()));
       return SWFBLOCK(newSWFJpegWithAlpha_fromInput(jpeg, alpha));
     }},
};

// A compressed movie stores a bitmap's compressed data as it is, without
// searching it: the file inflates to the uncompressed movie, and the data
// stands in the compressed file byte for byte.
TEST(MovieBitmap, CompressedMovieStoresTheBitmapsCompressedData) {
  const tulotest::Bytes packed = packedData(20000);
  for (const PackedBitmap &kind : kPackedBitmaps) {
    for (int level : {1, 9}) {
      SCOPED_TRACE(std::string(kind.name) + ", level " + std::to_string(level));
      // The same movie twice: a movie written once more would add an end tag.
      tulotest::Bytes plain, compressed;
      for (int compress : {0, 1}) {
        tulotest::resetLibrary();
        Sources sources;
        SWFBlock bitmap = kind.make(sources, packed);
        ASSERT_NE(bitmap, nullptr);
        MoviePtr movie(newSWFMovie());
        SWFMovie_labelFrame(movie.get(), "a label before the bitmap, a label before the bitmap");
        SWFMovie_add(movie.get(), bitmap);
        SWFMovie_nextFrame(movie.get());
        (compress ? compressed : plain) = tulotest::movieBytes(movie.get(), compress ? level : -1);
        movie.reset();
        destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
      }
      EXPECT_EQ(tulotest::uncompressSWF(compressed), plain);
      const size_t half = packed.size() / 2;
      for (size_t start : {size_t{0}, half})
        EXPECT_NE(std::search(compressed.begin(), compressed.end(), packed.begin() + start, packed.begin() + start + half),
                  compressed.end());
    }
  }
}

}  // namespace
