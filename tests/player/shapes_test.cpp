// shapes_test.cpp -- shapes, gradients, curves, morphs and movie clips made
// with the library and played in Ruffle: the pixels the player shows where
// the drawing says they are.
//
// Coordinates are stage pixels (the default scale of 20 twips per user unit,
// movies of 320 x 240). Interiors of flat fills are probed well away from any
// edge and must match within kFlat per channel; edges are anti-aliased, so no
// probe sits within two pixels of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "player.hpp"

namespace {

using tulotest::MoviePtr;
using tuloplayer::PlayResult;
using tuloplayer::Point;
using tuloplayer::Rgba;
using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;

constexpr int kFlat = 2;          // flat fill or the middle of a wide line
constexpr double kPi = 3.14159265358979323846;

constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
constexpr Rgba kGreen = {0, 160, 0, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};

// What one probe of a played movie must show.
struct Probe {
  std::string name;
  Point at;
  Rgba colour;
  int tolerance = kFlat;
};

// What every probe shows after a number of frames, in the probes' order.
struct Frame {
  int frames;
  std::vector<Rgba> at;
};

std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Owns what a test builds and releases it in the order the library needs:
// the movie first, then the host's characters and handles.
class PlayerShapes : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override {
    movie_.reset();
    for (SWFMovieClip c : clips_) destroySWFMovieClip(c);
    for (SWFMorph m : morphs_) destroySWFMorph(m);
    for (SWFShape s : shapes_) destroySWFShape(s);
    for (SWFFill f : fills_) destroySWFFill(f);
    for (SWFGradient g : gradients_) destroySWFGradient(g);
    tulotest::resetLibrary();
  }

  // A 320 x 240 movie at 12 frames per second on white.
  SWFMovie movie() {
    if (!movie_) {
      movie_.reset(newSWFMovie());
      SWFMovie_setDimension(movie_.get(), 320, 240);
      SWFMovie_setRate(movie_.get(), 12);
      SWFMovie_setBackground(movie_.get(), 255, 255, 255);
    }
    return movie_.get();
  }
  // Drops the movie so that the next movie() call starts a new one, for the
  // next row of a table; the characters stay until the test ends.
  void nextMovie() { movie_.reset(); }
  // The movie's file, written once: a second write would repeat every tag
  // after the end tag, so tests that play a movie several times keep this.
  tulotest::Bytes file() { return tulotest::movieBytes(movie(), -1); }
  SWFShape shape() { return keep(shapes_, newSWFShape()); }
  SWFFill fill(SWFFill f) { return keep(fills_, f); }
  SWFGradient gradient() { return keep(gradients_, newSWFGradient()); }
  SWFMorph morph() { return keep(morphs_, newSWFMorphShape()); }
  // A morph from a red 40 x 40 square at x 0..40 to a blue one at x 100..140.
  SWFMorph redToBlueMorph() {
    SWFMorph mo = morph();
    SWFShape start = SWFMorph_getShape1(mo);
    SWFShape end = SWFMorph_getShape2(mo);
    SWFShape_setRightFill(start, fill(SWFShape_addSolidFill(start, 255, 0, 0, 255)));
    drawSquare(start, 40);
    SWFShape_setRightFill(end, fill(SWFShape_addSolidFill(end, 0, 0, 255, 255)));
    drawSquare(end, 40, 100, 0);
    return mo;
  }
  SWFMovieClip clip() { return keep(clips_, newSWFMovieClip()); }

  // A side x side square with its top left corner at the shape's origin,
  // filled on the inside (drawn clockwise on the stage, so the inside is on
  // the right), with an optional line.
  SWFShape square(float side, Rgba colour, int lineWidth = 0, Rgba line = kBlack) {
    SWFShape s = shape();
    if (lineWidth > 0) SWFShape_setLine(s, lineWidth, line.r, line.g, line.b, line.a);
    SWFShape_setRightFill(s, fill(SWFShape_addSolidFill(s, colour.r, colour.g, colour.b, colour.a)));
    drawSquare(s, side);
    return s;
  }
  // A side x side square with its top left corner at (x, y).
  static void drawSquare(SWFShape s, float side, float x = 0, float y = 0) {
    SWFShape_movePenTo(s, x, y);
    SWFShape_drawLine(s, side, 0);
    SWFShape_drawLine(s, 0, side);
    SWFShape_drawLine(s, -side, 0);
    SWFShape_drawLine(s, 0, -side);
  }

  // Plays the file for one frame and checks every probe.
  static void expectProbes(const tulotest::Bytes &swf, const std::vector<Probe> &probes) {
    std::vector<Point> at;
    for (const Probe &p : probes) at.push_back(p.at);
    PlayResult r = play(swf, 1, at);
    ASSERT_TRUE(playedCleanly(r));
    for (size_t i = 0; i < probes.size(); ++i) {
      SCOPED_TRACE(probes[i].name);
      EXPECT_TRUE(colourNear(r, i, probes[i].colour, probes[i].tolerance));
    }
  }
  void expectProbes(const std::vector<Probe> &probes) { expectProbes(file(), probes); }

  // Plays the movie for each row's number of frames and checks every probe
  // against the row's colours.
  void expectFrames(const std::vector<Point> &probes, const std::vector<Frame> &rows) {
    const tulotest::Bytes swf = file();
    for (const Frame &f : rows) {
      SCOPED_TRACE(f.frames);
      ASSERT_EQ(f.at.size(), probes.size()) << "a colour for every probe";
      PlayResult r = play(swf, f.frames, probes);
      ASSERT_TRUE(playedCleanly(r));
      for (size_t i = 0; i < probes.size(); ++i) EXPECT_TRUE(colourNear(r, i, f.at[i], kFlat));
    }
  }

 private:
  template <typename T>
  static T keep(std::vector<T> &list, T item) {
    list.push_back(item);
    return item;
  }

  MoviePtr movie_;
  std::vector<SWFShape> shapes_;
  std::vector<SWFFill> fills_;
  std::vector<SWFGradient> gradients_;
  std::vector<SWFMorph> morphs_;
  std::vector<SWFMovieClip> clips_;
};

// The request of the library's overview: a red square with a line, moved
// between two frames.
TEST_F(PlayerShapes, SquareMovesBetweenFrames) {
  SWFShape sq = square(60, kRed, 4, kBlack);
  SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(sq));
  SWFDisplayItem_moveTo(item, 40, 40);       // covers 40..100 x 40..100
  SWFMovie_nextFrame(movie());
  SWFDisplayItem_moveTo(item, 200, 120);     // covers 200..260 x 120..180
  SWFMovie_nextFrame(movie());

  const std::vector<Point> probes = {
    {70, 70},     // 0: centre of the first place
    {230, 150},   // 1: centre of the second place
    {40, 70},     // 2: left edge of the first place: the 4-pixel line
    {230, 180},   // 3: bottom edge of the second place: the line
    {300, 20},    // 4: nowhere near
  };
  expectFrames(probes, {
    // frames  first centre  second centre  first edge  second edge  far
    {1,        {kRed,        kWhite,        kBlack,     kWhite,      kWhite}},
    {2,        {kWhite,      kRed,          kWhite,     kBlack,      kWhite}},
  });
}

// A radial gradient from red at the centre to blue at the rim, on a circle
// of radius 50 around (160, 120). The gradient square spans -16384..16384
// twips; scaled by 1000/16384 its radius is 1000 twips, the circle's.
TEST_F(PlayerShapes, RadialGradientCircle) {
  SWFGradient g = gradient();
  SWFGradient_addEntry(g, 0.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(g, 1.0f, 0, 0, 255, 255);
  SWFShape s = shape();
  SWFFill f = fill(SWFShape_addGradientFill(s, g, FILLSTYLE_RADIAL_GRADIENT));
  SWFFill_scaleXYTo(f, 1000.0f / 16384, 1000.0f / 16384);
  SWFShape_setRightFill(s, f);
  SWFShape_movePenTo(s, 0, 0);
  SWFShape_drawCircle(s, 50);
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(s)), 160, 120);
  SWFMovie_nextFrame(movie());

  // Colour at distance d from the centre: red * (1 - d/50) + blue * d/50,
  // taken at the middle of the probed pixel. It changes by 5 units per
  // pixel, so the player's gradient table (256 steps) and its sampling within
  // the pixel allow about twice that.
  constexpr int kGradient = 10;
  auto expected = [](Point p) {
    const double d = std::hypot(std::floor(p.x) + 0.5 - 160, std::floor(p.y) + 0.5 - 120);
    const int blue = int(std::lround(255 * std::min(d, 50.0) / 50));
    return Rgba{255 - blue, 0, blue, 255};
  };
  auto inside = [&](const char *name, Point at) { return Probe{name, at, expected(at), kGradient}; };
  expectProbes({
    inside("centre", {160, 120}),
    inside("halfway up", {160, 95}),
    inside("45 to the right", {205, 120}),
    inside("42 down", {160, 162}),
    inside("30 along the diagonal", {181, 141}),
    {"outside the circle, to the right", {215, 120}, kWhite},
    {"outside, above", {160, 64}, kWhite},
  });
}

// Strokes 6 pixels wide: a probe on the curve is covered three pixels each
// way; probes off it are ten pixels or more away.
constexpr int kStroke = 6;

// Where the cubic p is at parameter t, and its unit normal there.
Point cubicAt(const Point p[4], double t) {
  const double u = 1 - t;
  const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  Point out{0, 0};
  for (int i = 0; i < 4; ++i) {
    out.x += w[i] * p[i].x;
    out.y += w[i] * p[i].y;
  }
  return out;
}

Point cubicNormal(const Point p[4], double t) {
  const double u = 1 - t;
  const double w[3] = {u * u, 2 * u * t, t * t};
  double dx = 0, dy = 0;
  for (int i = 0; i < 3; ++i) {
    dx += w[i] * (p[i + 1].x - p[i].x);
    dy += w[i] * (p[i + 1].y - p[i].y);
  }
  const double len = std::hypot(dx, dy);
  return Point{-dy / len, dx / len};
}

// Cubic curves at the default tolerance: the quadratic pieces follow the
// cubic itself. For each parameter value the stroke must cover the curve,
// and the points 12 pixels from it along the normal, on either side, must
// stay white. The arch from (20, 200) through (20, 20) and (300, 20) to
// (300, 200) has its true top at (160, 65): covered there, white above it up
// to the stage's top edge.
TEST_F(PlayerShapes, CubicCurveStroke) {
  struct Row {
    const char *name;
    Point p[4];
    std::vector<Probe> more;
  };
  const Row rows[] = {
    {"wide curve", {{20, 200}, {20, 40}, {300, 40}, {300, 200}},
     {{"under the curve", {160, 150}, kWhite}}},
    {"arch", {{20, 200}, {20, 20}, {300, 20}, {300, 200}},
     {{"the true top", {160, 65}, kBlue},
      {"8 above the top", {160, 57}, kWhite},
      {"30 above the top", {160, 35}, kWhite},
      {"the stage's top edge above the top", {160, 1}, kWhite},
      {"above the arch's shoulder", {60, 60}, kWhite},
      {"under the arch", {160, 150}, kWhite}}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    nextMovie();
    const Point *p = row.p;
    SWFShape s = shape();
    SWFShape_setLine(s, kStroke, 0, 0, 255, 255);
    SWFShape_movePenTo(s, p[0].x, p[0].y);
    EXPECT_GT(SWFShape_drawCubicTo(s, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y), 1);
    SWFMovie_add(movie(), SWFBLOCK(s));
    SWFMovie_nextFrame(movie());

    std::vector<Probe> probes = row.more;
    for (double t : {0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9}) {
      const Point on = cubicAt(p, t), n = cubicNormal(p, t);
      const std::string at = " at t " + number(t);
      probes.push_back({"on the curve" + at, on, kBlue});
      probes.push_back({"12 along the normal" + at, {on.x + 12 * n.x, on.y + 12 * n.y}, kWhite});
      probes.push_back({"12 against the normal" + at, {on.x - 12 * n.x, on.y - 12 * n.y}, kWhite});
    }
    expectProbes(probes);
  }
}

// A quarter arc of radius 80 around (160, 120), from the top (0 degrees)
// clockwise to the right (90 degrees). Angles count from up, clockwise.
TEST_F(PlayerShapes, ArcStroke) {
  SWFShape s = shape();
  SWFShape_setLine(s, kStroke, 0, 0, 255, 255);
  SWFShape_movePenTo(s, 0, 0);
  SWFShape_drawArc(s, 80, 0, 90);
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(s)), 160, 120);
  SWFMovie_nextFrame(movie());

  auto polar = [](double radius, double degrees) {
    const double a = degrees * kPi / 180;
    return Point{160 + radius * std::sin(a), 120 - radius * std::cos(a)};
  };
  expectProbes({
    {"on the arc at 10",      polar(80, 10),  kBlue},
    {"on the arc at 22.5",    polar(80, 22.5), kBlue},
    {"on the arc at 45",      polar(80, 45),  kBlue},
    {"on the arc at 67.5",    polar(80, 67.5), kBlue},
    {"on the arc at 80",      polar(80, 80),  kBlue},
    {"inside at 45",          polar(68, 45),  kWhite},
    {"outside at 45",         polar(92, 45),  kWhite},
    {"the centre",            {160, 120},     kWhite},
    {"past the end, at 135",  polar(80, 135), kWhite},
    {"before the start, -45", polar(80, -45), kWhite},
  });
}

// A morph from a red 40 x 40 square at x 0..40 to a blue one at x 100..140,
// placed three times, one row each, at ratios 0, 0.5 and 1. At 0.5 the square
// stands halfway, at x 50..90, in the colour halfway between.
TEST_F(PlayerShapes, MorphFollowsItsRatio) {
  SWFMorph mo = redToBlueMorph();

  const float ratios[] = {0.0f, 0.5f, 1.0f};
  for (int row = 0; row < 3; ++row) {
    SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(mo));
    SWFDisplayItem_moveTo(item, 20, 20 + 70 * row);
    SWFDisplayItem_setRatio(item, ratios[row]);
  }
  SWFMovie_nextFrame(movie());

  // Ratio 0.5 is written as 32768 of 65535: the colour is 127.5 either way.
  const Rgba kHalfway = {128, 0, 128, 255};
  expectProbes({
    // row 0, y 20..60: the start form
    {"ratio 0 at the start place",   {40, 40},   kRed,     kFlat},
    {"ratio 0 halfway",              {90, 40},   kWhite,   kFlat},
    {"ratio 0 at the end place",     {140, 40},  kWhite,   kFlat},
    // row 1, y 90..130: between the forms
    {"ratio 0.5 at the start place", {30, 110},  kWhite,   kFlat},
    {"ratio 0.5 halfway",            {90, 110},  kHalfway, kFlat + 1},
    {"ratio 0.5 at the end place",   {150, 110}, kWhite,   kFlat},
    // row 2, y 160..200: the end form
    {"ratio 1 at the start place",   {40, 180},  kWhite,   kFlat},
    {"ratio 1 halfway",              {90, 180},  kWhite,   kFlat},
    {"ratio 1 at the end place",     {140, 180}, kBlue,    kFlat},
  });
}

// One morph placed once, its ratio changed from frame to frame.
TEST_F(PlayerShapes, MorphRatioChangesBetweenFrames) {
  SWFMorph mo = redToBlueMorph();

  SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(mo));
  SWFDisplayItem_moveTo(item, 20, 100);        // start form at 20..60 x 100..140
  SWFMovie_nextFrame(movie());
  SWFDisplayItem_setRatio(item, 1.0f);          // end form at 120..160
  SWFMovie_nextFrame(movie());

  // frames  start place  end place
  expectFrames({{40, 120}, {140, 120}}, {
    {1,        {kRed,        kWhite}},
    {2,        {kWhite,      kBlue}},
  });
}

// A ratio past 1 is pinned to 1 (with a warning): the end form, not the
// start form a wrapped 16-bit ratio (1.01 as 654) would show.
TEST_F(PlayerShapes, MorphRatioPastOneShowsTheEndForm) {
  SWFMorph mo = redToBlueMorph();
  tulotest::MessageCapture capture;
  SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(mo));
  SWFDisplayItem_moveTo(item, 20, 100);  // start form at 20..60, end form at 120..160
  SWFDisplayItem_setRatio(item, 1.01f);
  SWFMovie_nextFrame(movie());
  EXPECT_EQ(capture.warnings().size(), 1u);
  expectProbes({
    {"the start place", {40, 120},  kWhite, kFlat},
    {"the end place",   {140, 120}, kBlue,  kFlat},
  });
}

// A morph from a red circle of radius 30 (four cubics) to a blue 60 x 60
// square (four cubics along its sides): equal cubic calls give equal pieces
// in the two shapes, so the edges pair up without a report. Ratio 0 shows
// the circle, ratio 1 the square.
TEST_F(PlayerShapes, MorphOfCubicsPairsUp) {
  SWFMorph mo = morph();
  SWFShape start = SWFMorph_getShape1(mo);
  SWFShape end = SWFMorph_getShape2(mo);
  SWFShape_setRightFill(start, fill(SWFShape_addSolidFill(start, 255, 0, 0, 255)));
  SWFShape_setRightFill(end, fill(SWFShape_addSolidFill(end, 0, 0, 255, 255)));
  // The circle around (40, 40), clockwise on the stage from its right.
  const float k = 30 * 0.5523f;
  SWFShape_movePenTo(start, 70, 40);
  SWFShape_drawCubicTo(start, 70, 40 + k, 40 + k, 70, 40, 70);
  SWFShape_drawCubicTo(start, 40 - k, 70, 10, 40 + k, 10, 40);
  SWFShape_drawCubicTo(start, 10, 40 - k, 40 - k, 10, 40, 10);
  SWFShape_drawCubicTo(start, 40 + k, 10, 70, 40 - k, 70, 40);
  // The square 100..160 x 10..70, clockwise from its top right corner.
  SWFShape_movePenTo(end, 160, 10);
  SWFShape_drawCubicTo(end, 160, 30, 160, 50, 160, 70);
  SWFShape_drawCubicTo(end, 140, 70, 120, 70, 100, 70);
  SWFShape_drawCubicTo(end, 100, 50, 100, 30, 100, 10);
  SWFShape_drawCubicTo(end, 120, 10, 140, 10, 160, 10);
  tulotest::MessageCapture capture;
  SWFDisplayItem circle = SWFMovie_add(movie(), SWFBLOCK(mo));
  SWFDisplayItem_moveTo(circle, 0, 20);
  SWFDisplayItem square = SWFMovie_add(movie(), SWFBLOCK(mo));
  SWFDisplayItem_moveTo(square, 0, 150);
  SWFDisplayItem_setRatio(square, 1.0f);
  SWFMovie_nextFrame(movie());
  const tulotest::Bytes swf = file();
  EXPECT_TRUE(capture.errors().empty());

  expectProbes(swf, {
    // ratio 0, the circle around (40, 60)
    {"circle, centre",                {40, 60},   kRed},
    {"circle, 26 right of the centre", {66, 60},  kRed},
    {"circle, 26 below the centre",   {40, 86},   kRed},
    {"outside the circle, diagonal",  {64, 84},   kWhite},
    {"ratio 0, the square's place",   {130, 60},  kWhite},
    // ratio 1, the square 100..160 x 160..220
    {"square, centre",                {130, 190}, kBlue},
    {"square, near its top left",     {103, 163}, kBlue},
    {"square, near its bottom right", {157, 217}, kBlue},
    {"ratio 1, the circle's place",   {40, 190},  kWhite},
  });
}

// Shapes with different edge counts are reported when the morph is written,
// and the file stays one the player reads: both forms show as drawn.
TEST_F(PlayerShapes, MorphWithDifferentEdgeCountsStillPlays) {
  SWFMorph mo = morph();
  SWFShape start = SWFMorph_getShape1(mo);
  SWFShape end = SWFMorph_getShape2(mo);
  SWFShape_setRightFill(start, fill(SWFShape_addSolidFill(start, 255, 0, 0, 255)));
  drawSquare(start, 40);
  SWFShape_setRightFill(end, fill(SWFShape_addSolidFill(end, 0, 0, 255, 255)));
  SWFShape_movePenTo(end, 100, 0);               // the top side in two edges
  SWFShape_drawLine(end, 20, 0);
  SWFShape_drawLine(end, 20, 0);
  SWFShape_drawLine(end, 0, 40);
  SWFShape_drawLine(end, -40, 0);
  SWFShape_drawLine(end, 0, -40);
  const float ratios[] = {0.0f, 1.0f};
  for (int row = 0; row < 2; ++row) {
    SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(mo));
    SWFDisplayItem_moveTo(item, 20, 20 + 100 * row);
    SWFDisplayItem_setRatio(item, ratios[row]);
  }
  SWFMovie_nextFrame(movie());
  tulotest::MessageCapture capture;
  const tulotest::Bytes swf = file();
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "Morph shapes have different edge counts: 4 in the start shape, 5 in the end shape");

  expectProbes(swf, {
    {"ratio 0 at the start place", {40, 40},   kRed},
    {"ratio 0 at the end place",   {140, 40},  kWhite},
    {"ratio 1 at the start place", {40, 140},  kWhite},
    {"ratio 1 at the end place",   {140, 140}, kBlue},
    {"ratio 1, near its top left", {123, 123}, kBlue},
  });
}

// A clip of two frames of its own (a red square, then a green one in its
// place) placed twice in a one-frame movie: both instances run the clip's
// timeline, and it loops.
TEST_F(PlayerShapes, MovieClipFramesShowInBothInstances) {
  SWFShape red = square(40, kRed);
  SWFShape green = square(40, kGreen);
  SWFMovieClip mc = clip();
  SWFDisplayItem first = SWFMovieClip_add(mc, SWFBLOCK(red));
  SWFMovieClip_nextFrame(mc);
  SWFMovieClip_remove(mc, first);
  SWFMovieClip_add(mc, SWFBLOCK(green));
  SWFMovieClip_nextFrame(mc);

  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(mc)), 40, 60);    // 40..80 x 60..100
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(mc)), 200, 140);  // 200..240 x 140..180
  SWFMovie_nextFrame(movie());

  // frames  first instance  second instance  between them
  expectFrames({{60, 80}, {220, 160}, {140, 120}}, {
    {1,        {kRed,          kRed,            kWhite}},
    {2,        {kGreen,        kGreen,          kWhite}},
    {3,        {kRed,          kRed,            kWhite}},   // the clip starts over
  });
}

// One edge with a fill on each side: the middle of a 100 x 50 rectangle,
// red on its left and blue on its right, then the two outer halves drawn
// with one fill each. Going down the stage, the right-hand side is the west.
TEST_F(PlayerShapes, EdgeBetweenTwoFills) {
  SWFShape s = shape();
  SWFFill red = fill(SWFShape_addSolidFill(s, 255, 0, 0, 255));
  SWFFill blue = fill(SWFShape_addSolidFill(s, 0, 0, 255, 255));
  SWFShape_setRightFill(s, red);
  SWFShape_setLeftFill(s, blue);
  SWFShape_movePenTo(s, 50, 0);
  SWFShape_drawLineTo(s, 50, 50);
  SWFShape_setLeftFill(s, nullptr);          // the left half, clockwise
  SWFShape_drawLineTo(s, 0, 50);
  SWFShape_drawLineTo(s, 0, 0);
  SWFShape_drawLineTo(s, 50, 0);
  SWFShape_setRightFill(s, blue);            // the right half, clockwise
  SWFShape_drawLineTo(s, 100, 0);
  SWFShape_drawLineTo(s, 100, 50);
  SWFShape_drawLineTo(s, 50, 50);
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(s)), 100, 100);
  SWFMovie_nextFrame(movie());

  // the rectangle covers 100..200 x 100..150, the shared edge at x 150
  expectProbes({
    {"left half",                 {125, 125}, kRed},
    {"left of the shared edge",   {145, 110}, kRed},
    {"right half",                {175, 125}, kBlue},
    {"right of the shared edge",  {155, 140}, kBlue},
    {"below the rectangle",       {125, 160}, kWhite},
  });
}

// Twenty squares in one shape, each with a fill style and a line style of
// its own: style indices need five bits in every selection record.
TEST_F(PlayerShapes, TwentyFillAndLineStyles) {
  constexpr int kCount = 20, kSide = 16, kPitch = 30, kLine = 4;
  auto fillColour = [](int i) { return Rgba{10 + 12 * i, 250 - 12 * i, (i * 53) % 200, 255}; };
  auto lineColour = [](int i) { return Rgba{(i * 37) % 200, 12 * i, 240 - 10 * i, 255}; };
  SWFShape s = shape();
  std::vector<Probe> probes;
  for (int i = 0; i < kCount; ++i) {
    const float x = 20 + kPitch * (i % 5), y = 20 + kPitch * (i / 5);
    const Rgba f = fillColour(i), l = lineColour(i);
    SWFShape_setLine(s, kLine, l.r, l.g, l.b, l.a);
    SWFShape_setRightFill(s, fill(SWFShape_addSolidFill(s, f.r, f.g, f.b, f.a)));
    drawSquare(s, kSide, x, y);
    const std::string square = "square " + std::to_string(i);
    probes.push_back({square + ", the fill", {x + kSide / 2.0, y + kSide / 2.0}, f});
    probes.push_back({square + ", the line on its left edge", {x, y + kSide / 2.0}, l});
  }
  SWFMovie_add(movie(), SWFBLOCK(s));
  SWFMovie_nextFrame(movie());

  expectProbes(probes);
}

// Edges longer than a record holds (65535 twips) are reported and drawn in
// pieces: a 4000-unit square (80000 twips a side) and a circle of radius
// 8000 units, scaled down to fit the stage, still show their whole outline.
TEST_F(PlayerShapes, OverlongEdgesAreReportedAndDrawnInPieces) {
  tulotest::MessageCapture capture;
  SWFShape sq = square(4000, kRed);
  SWFShape circle = shape();
  SWFShape_setRightFill(circle, fill(SWFShape_addSolidFill(circle, 0, 0, 255, 255)));
  SWFShape_movePenTo(circle, 0, 0);
  SWFShape_drawCircle(circle, 8000);
  SWFDisplayItem big = SWFMovie_add(movie(), SWFBLOCK(sq));
  SWFDisplayItem_moveTo(big, 10, 20);
  SWFDisplayItem_scaleTo(big, 0.05f, 0.05f);      // 200 units: 10..210 x 20..220
  SWFDisplayItem round = SWFMovie_add(movie(), SWFBLOCK(circle));
  SWFDisplayItem_moveTo(round, 260, 120);
  SWFDisplayItem_scaleTo(round, 0.005f, 0.005f);   // radius 40 around (260, 120)
  SWFMovie_nextFrame(movie());
  const tulotest::Bytes swf = file();
  ASSERT_FALSE(capture.errors().empty());
  bool sawLine = false, sawCurve = false;
  for (const std::string &e : capture.errors()) {
    sawLine |= e == "failed assertion";
    sawCurve |= e == "Curve parameters too large";
  }
  EXPECT_TRUE(sawLine);
  EXPECT_TRUE(sawCurve);

  expectProbes(swf, {
    {"square, centre",             {110, 120}, kRed},
    {"square, top left",           {15, 25},   kRed},
    {"square, bottom right",       {205, 215}, kRed},
    {"square, top right",          {205, 25},  kRed},
    {"square, bottom left",        {15, 215},  kRed},
    {"below the square",           {110, 226}, kWhite},
    {"right of the square",        {214, 120}, kWhite},
    {"circle, centre",             {260, 120}, kBlue},
    {"circle, near the top",       {260, 85},  kBlue},
    {"circle, near the right",     {295, 120}, kBlue},
    {"circle, near the left",      {225, 120}, kBlue},
    {"above the circle",           {260, 75},  kWhite},
    {"right of the circle",        {305, 120}, kWhite},
    {"below right of the circle",  {290, 150}, kWhite},
  });
}

// A linear gradient, red to blue, scaled to 100 units and turned by 90
// degrees through its fill handle, then centred on a 100 x 100 square. A
// positive angle turns counter-clockwise on the stage: the gradient's +x
// end (blue) points up, so the square is blue at the top, red at the bottom
// and the same across each row.
TEST_F(PlayerShapes, LinearGradientTurnedThroughItsHandle) {
  SWFGradient g = gradient();
  SWFGradient_addEntry(g, 0.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(g, 1.0f, 0, 0, 255, 255);
  SWFShape s = shape();
  SWFFill f = fill(SWFShape_addGradientFill(s, g, FILLSTYLE_LINEAR_GRADIENT));
  SWFFill_scaleXYTo(f, 2000.0f / 32768, 2000.0f / 32768);
  SWFFill_rotateTo(f, 90);
  SWFFill_moveTo(f, 50, 50);
  SWFShape_setRightFill(s, f);
  drawSquare(s, 100);
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(s)), 110, 70);
  SWFMovie_nextFrame(movie());

  // Blue share at a row: (100 - y) / 100, y from the square's top edge,
  // taken at the middle of the pixel.
  constexpr int kGradient = 10;
  auto expected = [](Point p) {
    const double y = std::floor(p.y) + 0.5 - 70;
    const int blue = int(std::lround(255 * (100 - y) / 100));
    return Rgba{255 - blue, 0, blue, 255};
  };
  std::vector<Probe> probes;
  for (double y : {80.0, 100.0, 120.0, 140.0, 160.0}) {
    for (double x : {130.0, 190.0}) {
      const Point at{x, y};
      probes.push_back({"row " + number(y) + ", x " + number(x), at, expected(at), kGradient});
    }
  }
  expectProbes(probes);
}

// Items turned and sheared through the display list. A 100 x 20 bar turned
// by 90 degrees about its origin at (160, 120) stands up from there: x 160..180,
// y 20..120. A 40 x 40 square at (20, 150) sheared by skewX 1 shifts each row
// right by its height: at row 35 it spans x 55..95.
TEST_F(PlayerShapes, TurnedAndShearedItems) {
  SWFShape bar = shape();
  SWFShape_setRightFill(bar, fill(SWFShape_addSolidFill(bar, 255, 0, 0, 255)));
  SWFShape_movePenTo(bar, 0, 0);
  SWFShape_drawLine(bar, 100, 0);
  SWFShape_drawLine(bar, 0, 20);
  SWFShape_drawLine(bar, -100, 0);
  SWFShape_drawLine(bar, 0, -20);
  SWFDisplayItem turned = SWFMovie_add(movie(), SWFBLOCK(bar));
  SWFDisplayItem_moveTo(turned, 160, 120);
  SWFDisplayItem_rotateTo(turned, 90);
  SWFDisplayItem sheared = SWFMovie_add(movie(), SWFBLOCK(square(40, kBlue)));
  SWFDisplayItem_moveTo(sheared, 20, 150);
  SWFDisplayItem_skewXTo(sheared, 1);
  SWFMovie_nextFrame(movie());

  expectProbes({
    {"turned bar, middle",           {170, 70},  kRed},
    {"turned bar, near its far end", {170, 25},  kRed},
    {"where the bar lay unturned",   {210, 130}, kWhite},
    {"below the turned bar",         {170, 126}, kWhite},
    {"left of the turned bar",       {154, 70},  kWhite},
    {"sheared square, row 35",       {75, 185},  kBlue},
    {"sheared square, row 5",        {35, 155},  kBlue},
    {"left of row 35",               {45, 185},  kWhite},
    {"right of row 5",               {70, 155},  kWhite},
  });
}

// A morph that keeps its outline and changes its styles: a gradient fill
// whose two stops are both red at the start and both blue at the end, and a
// black line 2 units wide at the start and 14 at the end. Placed at ratios
// 0, 0.5 and 1, the line covers 1, 4 and 7 pixels each side of the edge.
TEST_F(PlayerShapes, MorphOfGradientAndLineWidth) {
  SWFMorph mo = morph();
  SWFShape start = SWFMorph_getShape1(mo);
  SWFShape end = SWFMorph_getShape2(mo);
  SWFGradient reds = gradient(), blues = gradient();
  SWFGradient_addEntry(reds, 0.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(reds, 1.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(blues, 0.0f, 0, 0, 255, 255);
  SWFGradient_addEntry(blues, 1.0f, 0, 0, 255, 255);
  SWFShape_setLine(start, 2, 0, 0, 0, 255);
  SWFShape_setRightFill(start, fill(SWFShape_addGradientFill(start, reds, FILLSTYLE_LINEAR_GRADIENT)));
  drawSquare(start, 60);
  SWFShape_setLine(end, 14, 0, 0, 0, 255);
  SWFShape_setRightFill(end, fill(SWFShape_addGradientFill(end, blues, FILLSTYLE_LINEAR_GRADIENT)));
  drawSquare(end, 60);

  const float ratios[] = {0.0f, 0.5f, 1.0f};
  for (int col = 0; col < 3; ++col) {
    SWFDisplayItem item = SWFMovie_add(movie(), SWFBLOCK(mo));
    SWFDisplayItem_moveTo(item, 20 + 100 * col, 80);   // x0 .. x0 + 60, y 80..140
    SWFDisplayItem_setRatio(item, ratios[col]);
  }
  SWFMovie_nextFrame(movie());

  expectProbes({
    {"ratio 0, centre",              {50, 110},  kRed,                 kFlat},
    {"ratio 0, 5 inside the edge",   {25, 110},  kRed,                 kFlat},
    {"ratio 0, on the edge",         {20, 110},  kBlack,               kFlat},
    {"ratio 0.5, centre",            {150, 110}, {128, 0, 128, 255},   kFlat + 1},
    {"ratio 0.5, 5 inside the edge", {125, 110}, {128, 0, 128, 255},   kFlat + 1},
    {"ratio 0.5, 3 inside the edge", {123, 110}, kBlack,               kFlat},
    {"ratio 1, centre",              {250, 110}, kBlue,                kFlat},
    {"ratio 1, 5 inside the edge",   {225, 110}, kBlack,               kFlat},
    {"ratio 1, 10 inside the edge",  {230, 110}, kBlue,                kFlat},
  });
}

// A clip inside a clip: the inner one (red, then green) runs its own
// timeline inside the outer one's single frame.
TEST_F(PlayerShapes, ClipInsideAClip) {
  SWFMovieClip inner = clip();
  SWFDisplayItem red = SWFMovieClip_add(inner, SWFBLOCK(square(40, kRed)));
  SWFMovieClip_nextFrame(inner);
  SWFMovieClip_remove(inner, red);
  SWFMovieClip_add(inner, SWFBLOCK(square(40, kGreen)));
  SWFMovieClip_nextFrame(inner);
  SWFMovieClip outer = clip();
  SWFDisplayItem_moveTo(SWFMovieClip_add(outer, SWFBLOCK(inner)), 50, 30);
  SWFMovieClip_add(outer, SWFBLOCK(square(20, kBlue)));    // the outer clip's own square
  SWFMovieClip_nextFrame(outer);
  SWFDisplayItem_moveTo(SWFMovie_add(movie(), SWFBLOCK(outer)), 100, 100);
  SWFMovie_nextFrame(movie());

  // inner square at 150..190 x 130..170; the outer's own at 100..120 x 100..120
  // frames  inner square  outer's own  neither
  expectFrames({{170, 150}, {110, 110}, {130, 150}}, {
    {1,        {kRed,         kBlue,       kWhite}},
    {2,        {kGreen,       kBlue,       kWhite}},
    {3,        {kRed,         kBlue,       kWhite}},
  });
}

}  // namespace
