// text_test.cpp -- static text in an embedded font, played in Ruffle: glyph
// pixels where the text is and background elsewhere, DefineText and
// DefineText2 colours, runs of other heights, colours and spacing, and a
// kerned pair.
//
// The font is DejaVu Sans (fonts-dejavu-core, installed by the set-up
// script), converted by the built tulo-font when the tests start.  Its
// metrics, in font units of 1024 to the height: 'I' advances 302 and its
// stem spans x 101..202 and y -747..0 (the cap height above the baseline);
// 'A' and 'V' advance 701, and the pair A V is kerned by -66.  Text of
// height h pixels scales a font unit to h/1024 pixels.  Probes stay two
// pixels or more away from every glyph edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player.hpp"
#include "playerfixtures.hpp"

namespace {

using tulotest::MoviePtr;
using tuloplayer::PlayResult;
using tuloplayer::Point;
using tuloplayer::Rgba;
using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;

constexpr int kFlat = 3;
constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 128, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

class PlayerText : public ::testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    std::string problem;
    const std::string &path = tuloplayer::dejaVuAsciiFile(&problem);
    ASSERT_FALSE(path.empty()) << problem;
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    font_ = loadSWFFontFromFile(f);
    fclose(f);
    ASSERT_NE(font_, nullptr);
    movie_.reset(newSWFMovie());
    SWFMovie_setDimension(movie_.get(), 320, 240);
    SWFMovie_setBackground(movie_.get(), 255, 255, 255);
  }
  void TearDown() override {
    movie_.reset();
    for (SWFText t : texts_) destroySWFText(t);
    destroySWFFont(font_);
  }

  SWFText text(bool withAlpha = false) {
    SWFText t = withAlpha ? newSWFText2() : newSWFText();
    SWFText_setFont(t, font_);
    texts_.push_back(t);
    return t;
  }
  SWFMovie movie() { return movie_.get(); }
  void show(SWFText t) { SWFMovie_add(movie_.get(), SWFBLOCK(t)); }

 private:
  SWFFont font_ = nullptr;
  MoviePtr movie_;
  std::vector<SWFText> texts_;
};

TEST_F(PlayerText, GlyphPixelsWhereTheTextIsAndBackgroundElsewhere) {
  // 'I' at height 160 (0.15625 pixels per unit), pen at (100, 200): the stem
  // spans x 115.8..131.6 and y 83.3..200.
  SWFText t = text();
  SWFText_setHeight(t, 160);
  SWFText_setColor(t, 0, 0, 0, 255);
  SWFText_moveTo(t, 100, 200);
  SWFText_addString(t, "I", nullptr);
  show(t);
  const PlayResult r = play(movie(), 1, {{123.7, 140}, {123.7, 90}, {110, 140}, {138, 140}, {123.7, 75}, {123.7, 206}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, kBlack, kFlat));
  EXPECT_TRUE(colourNear(r, 1, kBlack, kFlat));
  EXPECT_TRUE(colourNear(r, 2, kWhite, 0));  // left of the stem
  EXPECT_TRUE(colourNear(r, 3, kWhite, 0));  // right of it
  EXPECT_TRUE(colourNear(r, 4, kWhite, 0));  // above the cap height
  EXPECT_TRUE(colourNear(r, 5, kWhite, 0));  // below the baseline
}

TEST_F(PlayerText, DefineTextIsOpaqueAndDefineText2CarriesAlpha) {
  // Both blue with alpha 128, height 160: stems at 55.8..71.6 (pen x 40) and
  // 195.8..211.6 (pen x 180).  DefineText has no alpha: opaque blue.
  // DefineText2 blends half the blue into the white.
  SWFText plain = text(false);
  SWFText alpha = text(true);
  for (auto [t, x] : {std::pair<SWFText, float>{plain, 40}, {alpha, 180}}) {
    SWFText_setHeight(t, 160);
    SWFText_setColor(t, 0, 0, 255, 128);
    SWFText_moveTo(t, x, 200);
    SWFText_addString(t, "I", nullptr);
    show(t);
  }
  const PlayResult r = play(movie(), 1, {{63.7, 140}, {203.7, 140}, {130, 140}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, kBlue, kFlat));
  EXPECT_TRUE(colourNear(r, 1, {127, 127, 255, 255}, 4));
  EXPECT_TRUE(colourNear(r, 2, kWhite, 0));
}

TEST_F(PlayerText, RunsOfOtherHeightsColoursAndSpacing) {
  // Run 1: "II" height 80 (0.078125 px per unit), red, pen (20, 100): stems
  // at 27.9..35.8 and, 23.6 further, 51.5..59.4; cap height at 41.6.
  // Run 2: "II" height 60 (0.0586), green, spacing 400 units, pen (20, 200):
  // each I advances (302 + 400) units, 41.1 pixels: stems at 25.9..31.8 and
  // 67.0..72.9 (without spacing the second would stand at 43.6..49.5); cap
  // height at 156.2.
  SWFText t = text();
  SWFText_setHeight(t, 80);
  SWFText_setColor(t, 255, 0, 0, 255);
  SWFText_moveTo(t, 20, 100);
  SWFText_addString(t, "II", nullptr);
  SWFText_setHeight(t, 60);
  SWFText_setColor(t, 0, 128, 0, 255);
  SWFText_setScaledSpacing(t, 400);
  SWFText_moveTo(t, 20, 200);
  SWFText_addString(t, "II", nullptr);
  show(t);
  const PlayResult r = play(movie(), 1,
                            {{31.8, 70}, {55.5, 70}, {43.6, 70}, {31.8, 46},
                             {28.9, 180}, {70.0, 180}, {46.6, 180}, {28.9, 150}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, kRed, kFlat));
  EXPECT_TRUE(colourNear(r, 1, kRed, kFlat));
  EXPECT_TRUE(colourNear(r, 2, kWhite, 0));    // between the red stems
  EXPECT_TRUE(colourNear(r, 3, kRed, kFlat));  // near the top of the tall run
  EXPECT_TRUE(colourNear(r, 4, kGreen, kFlat));
  EXPECT_TRUE(colourNear(r, 5, kGreen, kFlat));
  EXPECT_TRUE(colourNear(r, 6, kWhite, 0));    // where the second I would be without spacing
  EXPECT_TRUE(colourNear(r, 7, kWhite, 0));    // above the short run's cap height
}

TEST_F(PlayerText, OneTextInTwoMoviesShowsInBoth) {
  // The second movie also shows "AV", so its font character holds three
  // glyphs and the shared 'I' another glyph index there than in the first.
  SWFText shared = text();
  SWFText_setHeight(shared, 160);
  SWFText_moveTo(shared, 100, 200);
  SWFText_addString(shared, "I", nullptr);
  SWFText other = text();
  SWFText_setHeight(other, 40);
  SWFText_moveTo(other, 200, 50);
  SWFText_addString(other, "AV", nullptr);
  MoviePtr second(newSWFMovie());
  SWFMovie_setDimension(second.get(), 320, 240);
  SWFMovie_add(second.get(), SWFBLOCK(other));
  SWFMovie_add(second.get(), SWFBLOCK(shared));
  show(shared);
  for (SWFMovie m : {movie(), second.get()}) {
    const PlayResult r = play(m, 1, {{123.7, 140}, {110, 140}});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_TRUE(colourNear(r, 0, kBlack, kFlat));  // the stem (see the first test)
    EXPECT_TRUE(colourNear(r, 1, kWhite, 0));
  }
}

// The rightmost pixel of a row of probes that is darker than mid-grey, or -1.
int rightmostInk(const PlayResult &r, size_t first, size_t count) {
  int last = -1;
  for (size_t i = 0; i < count; ++i) {
    const Rgba c = r.pixels[first + i];
    if (c.r + c.g + c.b < 3 * 128) last = int(i);
  }
  return last;
}

int leftmostInk(const PlayResult &r, size_t first, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Rgba c = r.pixels[first + i];
    if (c.r + c.g + c.b < 3 * 128) return int(i);
  }
  return -1;
}

TEST_F(PlayerText, AKernedPairStandsCloserThanAnUnkernedOne) {
  // "AV" at height 100 (0.09766 px per unit) from pen x 10, twice: kerned on
  // the baseline y 100, and on y 220 with an extra advance of 66 units on
  // the A, which undoes the kerning.  The V then ends 66 units (6.4 pixels)
  // further right; both rows start at the same place.  Rows of probes cross
  // the glyphs 10 pixels below the cap height (73 pixels above the baseline),
  // 63 above it.
  SWFText kerned = text();
  SWFText_setHeight(kerned, 100);
  SWFText_setColor(kerned, 0, 0, 0, 255);
  SWFText_moveTo(kerned, 10, 100);
  SWFText_addString(kerned, "AV", nullptr);
  show(kerned);
  SWFText unkerned = text();
  SWFText_setHeight(unkerned, 100);
  SWFText_setColor(unkerned, 0, 0, 0, 255);
  SWFText_moveTo(unkerned, 10, 220);
  int *undo = static_cast<int *>(malloc(2 * sizeof(int)));  // the text takes it
  undo[0] = 66;
  undo[1] = 0;
  SWFText_addString(unkerned, "AV", undo);
  show(unkerned);
  constexpr size_t kWidth = 320;
  std::vector<Point> probes;
  for (double y : {100.0 - 63, 220.0 - 63})
    for (size_t x = 0; x < kWidth; ++x) probes.push_back({double(x) + 0.5, y});
  const PlayResult r = play(movie(), 1, probes);
  ASSERT_TRUE(playedCleanly(r));
  ASSERT_EQ(r.pixels.size(), probes.size());
  const int kernedEnd = rightmostInk(r, 0, kWidth), unkernedEnd = rightmostInk(r, kWidth, kWidth);
  const int kernedStart = leftmostInk(r, 0, kWidth), unkernedStart = leftmostInk(r, kWidth, kWidth);
  ASSERT_GT(kernedEnd, 0) << r.screenshot;
  EXPECT_NEAR(kernedStart, unkernedStart, 1) << r.screenshot;
  EXPECT_NEAR(unkernedEnd - kernedEnd, 6.4, 1.5) << r.screenshot;
}

}  // namespace
