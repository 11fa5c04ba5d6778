// Exports and imports played in the player: a library movie exports a clip,
// a second movie imports it; the harness serves both.
#include <gtest/gtest.h>

#include "player.hpp"
#include "testutil.hpp"

using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;
using tuloplayer::Rgba;
using tulotest::MoviePtr;

namespace {

constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

class PlayerImportsTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { Tulo_init(); }
};

// A 40-pixel square whose corner is the shape's origin.
SWFShape square(int r, int g, int b) {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, r, g, b, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  SWFShape_movePenTo(shape, 0, 0);
  SWFShape_drawLine(shape, 40, 0);
  SWFShape_drawLine(shape, 0, 40);
  SWFShape_drawLine(shape, -40, 0);
  SWFShape_drawLine(shape, 0, -40);
  return shape;
}

// The library exports a clip it never places: a red square.  The movie
// imports it twice (the placeholder placed at two positions) beside a blue
// square of its own.  The player runs the movie's first frame once the
// library has come, hence two frames.
TEST_F(PlayerImportsTest, ImportedClipShows) {
  SWFShape red = square(255, 0, 0);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_add(clip, SWFBLOCK(red));
  SWFMovieClip_nextFrame(clip);
  MoviePtr library(newSWFMovie());
  SWFMovie_addExport(library.get(), SWFBLOCK(clip), "square");
  const tulotest::Bytes libraryFile = tulotest::movieBytes(library.get());

  MoviePtr movie(newSWFMovie());
  SWFCharacter imported = SWFMovie_importCharacter(movie.get(), "lib.swf", "square");
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(imported)), 100, 100);
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(imported)), 100, 160);
  SWFShape blue = square(0, 0, 255);
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(blue)), 200, 100);
  SWFMovie_nextFrame(movie.get());

  auto r = play(tulotest::movieBytes(movie.get()), 2, {{120, 120}, {120, 180}, {220, 120}, {50, 50}, {120, 150}},
                {{"lib.swf", libraryFile}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, kRed, 8));
  EXPECT_TRUE(colourNear(r, 1, kRed, 8));
  EXPECT_TRUE(colourNear(r, 2, kBlue, 8));
  EXPECT_TRUE(colourNear(r, 3, kWhite, 0));
  EXPECT_TRUE(colourNear(r, 4, kWhite, 0));  // between the two copies

  movie.reset();
  library.reset();
  destroySWFBlock(SWFBLOCK(imported));
  destroySWFShape(blue);
  destroySWFMovieClip(clip);
  destroySWFShape(red);
}

}  // namespace
