// glyphs_test.cpp -- glyph outlines drawn into shapes, played in Ruffle: a
// letter O of DejaVu Sans, converted with tulo-font, drawn at two sizes; its
// ring shows the shape's fill, its hole and its surroundings the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/toolrun.hpp"
#include "player.hpp"
#include "playerfixtures.hpp"

namespace {

using tulotest::MoviePtr;
using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;
using tuloplayer::Point;
using tuloplayer::Rgba;

constexpr int kFlat = 2;
constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kRed = {255, 0, 0, 255};

struct Extent {
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
};

// The extent of each contour of a glyph, from the outline dump's points
// (font units): a contour begins at each "moveto".
std::vector<Extent> contours(SWFFont font, int code) {
  char *text = SWFFont_getShape(font, code);
  std::istringstream in(text);
  free(text);
  std::vector<Extent> out;
  std::string word, point;
  while (in >> word) {
    if (word == "moveto") out.emplace_back();
    const int points = word == "curveto" ? 2 : 1;
    for (int i = 0; i < points && in >> point; ++i) {
      int x = 0, y = 0;
      if (out.empty() || std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2) continue;
      Extent &e = out.back();
      e.minX = std::min(e.minX, x);
      e.maxX = std::max(e.maxX, x);
      e.minY = std::min(e.minY, y);
      e.maxY = std::max(e.maxY, y);
    }
  }
  return out;
}

class PlayerGlyphsTest : public tulotest::FreshLibraryTest {};

TEST_F(PlayerGlyphsTest, LetterAtTwoSizes) {
  const std::string dir = tulotest::scratchDir("player-glyphs");
  const std::string file = dir + "/o.font";
  const tulotest::ToolResult converted =
      tulotest::runTool("tulo-font", {"--chars", "U+004F", tuloplayer::kDejaVuSans, file});
  ASSERT_EQ(converted.status, 0) << converted.output;
  FILE *f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  SWFFont font = loadSWFFontFromFile(f);
  std::fclose(f);
  ASSERT_NE(font, nullptr);

  // Two contours: the hole and the outside of the ring, in either order.
  std::vector<Extent> parts = contours(font, 'O');
  ASSERT_EQ(parts.size(), 2u);
  std::sort(parts.begin(), parts.end(), [](const Extent &a, const Extent &b) { return a.minX > b.minX; });
  const Extent hole = parts[0], outer = parts[1];
  ASSERT_LT(outer.minX, hole.minX);

  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, 255, 0, 0, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  struct Letter { float penX, penY, size; };  // pixels: the baseline origin, the em size
  const Letter letters[] = {{40, 150, 100}, {180, 270, 200}};
  std::vector<Point> probes;
  std::vector<Rgba> expected;
  for (const Letter &l : letters) {
    SWFShape_movePenTo(shape, l.penX, l.penY);
    SWFShape_drawSizedGlyph(shape, font, 'O', static_cast<int>(l.size));
    auto at = [&](double x, double y) { return Point{l.penX + x * l.size / 1024, l.penY + y * l.size / 1024}; };
    const double middleY = (hole.minY + hole.maxY) / 2.0;
    probes.push_back(at((outer.minX + hole.minX) / 2.0, middleY));  // the ring, left
    expected.push_back(kRed);
    probes.push_back(at((hole.maxX + outer.maxX) / 2.0, middleY));  // the ring, right
    expected.push_back(kRed);
    probes.push_back(at((hole.minX + hole.maxX) / 2.0, middleY));   // the hole
    expected.push_back(kWhite);
    probes.push_back(at(outer.minX - (hole.minX - outer.minX), middleY));  // left of the letter
    expected.push_back(kWhite);
  }
  // The pen is back at the second letter's origin: a square drawn from
  // there stands below the baseline, clear of the letter.
  SWFShape_drawLine(shape, 20, 0);
  SWFShape_drawLine(shape, 0, 10);
  SWFShape_drawLine(shape, -20, 0);
  SWFShape_drawLine(shape, 0, -10);
  probes.push_back({190, 277});
  expected.push_back(kRed);

  MoviePtr movie(newSWFMovie());
  SWFMovie_setDimension(movie.get(), 400, 300);
  SWFMovie_add(movie.get(), SWFBLOCK(shape));
  SWFMovie_nextFrame(movie.get());
  auto r = play(movie.get(), 1, probes);
  ASSERT_TRUE(playedCleanly(r));
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(colourNear(r, i, expected[i], kFlat));
  }
  movie.reset();
  destroySWFShape(shape);
  destroySWFFont(font);
}

}  // namespace
