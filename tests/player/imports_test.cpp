// Exports and imports played in the player: a library movie exports a clip,
// a second movie imports it; the harness serves both.
#include <gtest/gtest.h>

#include "fontfixtures.hpp"
#include "player.hpp"
#include "playerfixtures.hpp"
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

class PlayerImportsTest : public tulotest::FreshLibraryTest {};

// The library exports a clip it never places: a red square.  The movie
// imports it twice (the placeholder placed at two positions) beside a blue
// square of its own.  The player runs the movie's first frame once the
// library has come, hence two frames.
TEST_F(PlayerImportsTest, ImportedClipShows) {
  SWFShape red = tuloplayer::squareShape(40, kRed);  // its corner at the origin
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
  SWFShape blue = tuloplayer::squareShape(40, kBlue);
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

// A font whose 'X' is a filled square, 800 units wide and high, standing on
// the baseline:
//   0001 0000                fill and line index widths 1 and 0
//   000101 00001 0 0 1       style change: fill 1, move to (0, 0); fill 1 index 1
//   11 1001 0 1 10011100000  vertical edge of 11 bits, dy -800
//   11 1001 0 0 01100100000  horizontal, dx 800
//   11 1001 0 1 01100100000  vertical, dy 800
//   11 1001 0 0 10011100000  horizontal, dx -800
//   000000                   end
// Bounds (0, 800, -800, 0): 01011, four 11-bit fields.
tulotest::FontSpec squareFont() {
  tulotest::FontSpec spec;
  spec.name = "Square";
  spec.glyphs = {{'X', "10 14 27 96 70 72 32 0E 56 41 C9 38 00", 1024, "58 00 64 13 80 00 00"}};
  spec.ascent = 800;
  spec.descent = 224;
  return spec;
}

// The library exports a font character that embeds the square 'X'; the
// movie imports the font and shows "XX" in a text field that uses it, red,
// 100 pixels to the em.  Only the imported outlines fill the squares: where
// a device font would stand in, its X leaves the middle of each side empty.
TEST_F(PlayerImportsTest, ImportedFontRendersText) {
  tulotest::OwnedFont font(tulotest::loadFontBytes(tulotest::fontFile(squareFont())));
  ASSERT_NE(font, nullptr);
  MoviePtr library(newSWFMovie());
  SWFFontCharacter embedded = SWFMovie_addFont(library.get(), font.get());
  SWFFontCharacter_addChars(embedded, "X");
  SWFMovie_addExport(library.get(), SWFBLOCK(embedded), "square font");
  const tulotest::Bytes libraryFile = tulotest::movieBytes(library.get());

  MoviePtr movie(newSWFMovie());
  SWFFontCharacter imported = SWFMovie_importFont(movie.get(), "lib.swf", "square font");
  SWFTextField field = newSWFTextField();
  SWFTextField_setFont(field, SWFBLOCK(imported));
  SWFTextField_setHeight(field, 100);
  SWFTextField_setColor(field, 255, 0, 0, 255);
  SWFTextField_setBounds(field, 260, 120);
  // An imported font brings its outlines: the field only has to say it
  // uses them (embedding characters is for fonts of this movie).
  SWFTextField_setFlags(field, SWFTEXTFIELD_HASLAYOUT | SWFTEXTFIELD_NOSELECT | SWFTEXTFIELD_MULTILINE |
                                   SWFTEXTFIELD_READONLY | SWFTEXTFIELD_HASTEXTCOLOR | SWFTEXTFIELD_HASFONT |
                                   SWFTEXTFIELD_USEOUTLINES);
  SWFTextField_addString(field, "XX");
  SWFDisplayItem_moveTo(SWFMovie_add(movie.get(), SWFBLOCK(field)), 20, 40);
  SWFMovie_nextFrame(movie.get());

  auto r = play(tulotest::movieBytes(movie.get()), 2,
                {{61, 55}, {35, 81}, {161, 55}, {135, 81}, {61, 25}, {111, 81}},
                {{"lib.swf", libraryFile}});
  ASSERT_TRUE(playedCleanly(r));
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(colourNear(r, i, kRed, 8)) << i;
  EXPECT_TRUE(colourNear(r, 4, kWhite, 0));  // above the text
  EXPECT_TRUE(colourNear(r, 5, kWhite, 0));  // between the squares

  movie.reset();
  library.reset();
  destroySWFTextField(field);
}

}  // namespace
