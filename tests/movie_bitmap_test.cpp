// A bitmap added to a movie directly is shown through a rectangle shape
// that the movie makes and releases.
#include <gtest/gtest.h>

#include "blocks/character.h"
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

}  // namespace
