// Movies, placements and clip actions played in the player.
#include <gtest/gtest.h>

#include <algorithm>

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
constexpr Rgba kBackground = {0x20, 0x60, 0xA0, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

class PlayerMovieTest : public tulotest::FreshLibraryTest {};

TEST_F(PlayerMovieTest, EmptyMovieIsOneWhiteFrame) {
  MoviePtr movie(newSWFMovie());
  auto r = play(movie.get(), 1, {{5, 5}, {315, 235}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 240);
  EXPECT_TRUE(colourNear(r, 0, kWhite, 0));
  EXPECT_TRUE(colourNear(r, 1, kWhite, 0));
}

SWFMovie framesMovie() {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 400, 300);
  SWFMovie_setRate(movie, 8);
  SWFMovie_setBackground(movie, 0x20, 0x60, 0xA0);
  SWFMovie_labelFrame(movie, "start");
  for (int i = 0; i < 3; ++i) SWFMovie_nextFrame(movie);
  return movie;
}

TEST_F(PlayerMovieTest, LabelledFramesPlainAndCompressed) {
  for (int level : {-1, 9}) {
    SCOPED_TRACE(level);
    MoviePtr movie(framesMovie());
    auto r = play(tulotest::movieBytes(movie.get(), level), 3, {{5, 5}, {395, 295}});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(r.framesRun, 3);
    EXPECT_TRUE(colourNear(r, 0, kBackground, 0));
    EXPECT_TRUE(colourNear(r, 1, kBackground, 0));
  }
}

// A red 40-pixel square whose corner is the shape's origin.
SWFShape redSquare() { return tuloplayer::squareShape(40, kRed); }

// Frame 1: the square at (100, 100), turned blue by its colour transform.
// Frame 2: moved to (200, 100) and doubled.  Frame 3: removed.
TEST_F(PlayerMovieTest, PlacementsMoveRecolourAndRemove) {
  SWFShape shape = redSquare();
  MoviePtr movie(newSWFMovie());
  SWFMovie_setBackground(movie.get(), 0x20, 0x60, 0xA0);
  SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(shape));
  SWFDisplayItem_moveTo(item, 100, 100);
  SWFDisplayItem_setColorMult(item, 0, 1, 1, 1);
  SWFDisplayItem_setColorAdd(item, 0, 0, 255, 0);
  SWFMovie_nextFrame(movie.get());
  SWFDisplayItem_moveTo(item, 200, 100);
  SWFDisplayItem_scaleTo(item, 2, 2);
  SWFMovie_nextFrame(movie.get());
  SWFMovie_remove(movie.get(), item);
  SWFMovie_nextFrame(movie.get());
  const tulotest::Bytes file = tulotest::movieBytes(movie.get());

  const std::vector<tuloplayer::Point> probes = {{120, 120}, {220, 120}, {270, 170}};
  auto first = play(file, 1, probes);
  ASSERT_TRUE(playedCleanly(first));
  EXPECT_TRUE(colourNear(first, 0, kBlue, 4));
  EXPECT_TRUE(colourNear(first, 1, kBackground, 0));

  auto second = play(file, 2, probes);
  ASSERT_TRUE(playedCleanly(second));
  EXPECT_TRUE(colourNear(second, 0, kBackground, 0));
  EXPECT_TRUE(colourNear(second, 1, kBlue, 4));
  EXPECT_TRUE(colourNear(second, 2, kBlue, 4));  // inside the doubled square only

  auto third = play(file, 3, probes);
  ASSERT_TRUE(playedCleanly(third));
  for (size_t i = 0; i < probes.size(); ++i) EXPECT_TRUE(colourNear(third, i, kBackground, 0));
  destroySWFShape(shape);
}

// Clip actions in both layouts.  A key-press action stands first: its key
// code sits between the record size and the code, and a size that did not
// count it would throw the player off for the records behind it.
TEST_F(PlayerMovieTest, ClipActions) {
  struct Case { int version; bool keyPress; };
  const Case cases[] = {{5, false}, {6, false}, {6, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << (c.keyPress ? " with key press" : ""));
    Tulo_useSWFVersion(c.version);
    MoviePtr movie(newSWFMovie());
    SWFMovieClip clip = newSWFMovieClip();
    SWFMovieClip_nextFrame(clip);
    SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(clip));
    SWFAction key = compileSWFActionCode("trace('key');");
    SWFAction load = compileSWFActionCode("trace('loaded');");
    SWFAction enter = compileSWFActionCode("trace('enter');");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(enter, nullptr);
    if (c.keyPress) SWFDisplayItem_addAction(item, key, 0x20000);
    SWFDisplayItem_addAction(item, load, 0x01);
    SWFDisplayItem_addAction(item, enter, 0x02);
    SWFMovie_nextFrame(movie.get());
    SWFMovie_nextFrame(movie.get());
    auto r = play(movie.get(), 2, {});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_NE(std::find(r.traces.begin(), r.traces.end(), "loaded"), r.traces.end());
    EXPECT_NE(std::find(r.traces.begin(), r.traces.end(), "enter"), r.traces.end());
    EXPECT_EQ(std::find(r.traces.begin(), r.traces.end(), "key"), r.traces.end());
    movie.reset();
    destroySWFMovieClip(clip);
    destroySWFAction(key);
    destroySWFAction(load);
    destroySWFAction(enter);
  }
}

// One shape and one action added to two movies: each file defines the shape
// and runs the action.  The first movie is destroyed before the second is
// written (the second keeps its own copy of the action).
TEST_F(PlayerMovieTest, ShapeAndActionSharedByTwoMovies) {
  SWFShape shape = redSquare();
  SWFAction action = compileSWFActionCode("trace('hello');");
  ASSERT_NE(action, nullptr);
  MoviePtr first(newSWFMovie());
  MoviePtr second(newSWFMovie());
  for (SWFMovie m : {first.get(), second.get()}) {
    SWFMovie_setBackground(m, 0x20, 0x60, 0xA0);
    SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(shape));
    SWFDisplayItem_moveTo(item, 100, 100);
    SWFMovie_add(m, SWFBLOCK(action));
    SWFMovie_nextFrame(m);
  }
  const tulotest::Bytes firstFile = tulotest::movieBytes(first.get());
  first.reset();  // releases the action
  const tulotest::Bytes secondFile = tulotest::movieBytes(second.get());
  for (const tulotest::Bytes *file : {&firstFile, &secondFile}) {
    auto r = play(*file, 1, {{120, 120}, {50, 50}});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_TRUE(colourNear(r, 0, {255, 0, 0, 255}, 4));
    EXPECT_TRUE(colourNear(r, 1, kBackground, 0));
    EXPECT_EQ(r.traces, std::vector<std::string>{"hello"});
  }
  second.reset();
  destroySWFShape(shape);
}

// The clip actions take the layout of the movie's version, whatever the
// process-wide setting; below version 6 a key-press action is left out (it
// would be written as the end marker), and the actions after it still run.
TEST_F(PlayerMovieTest, ClipActionsFollowTheMovieVersion) {
  struct Case { int process; int movie; bool keyPress; };
  const Case cases[] = {{5, 6, false}, {6, 5, false}, {5, 6, true}, {6, 5, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "process " << c.process << ", movie " << c.movie
                                    << (c.keyPress ? ", key press first" : ""));
    tulotest::resetLibrary();
    tulotest::MessageCapture capture;  // the key press left out warns
    Tulo_useSWFVersion(c.process);
    MoviePtr movie(newSWFMovieWithVersion(c.movie));
    SWFMovieClip clip = newSWFMovieClip();
    SWFMovieClip_nextFrame(clip);
    SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(clip));
    std::vector<SWFAction> actions;
    for (const auto &[flags, script] : {std::pair<int, const char *>{0x20000, "trace('key');"},
                                        {0x01, "trace('loaded');"}, {0x02, "trace('enter');"}}) {
      if (flags == 0x20000 && !c.keyPress) continue;
      actions.push_back(compileSWFActionCode(script));
      ASSERT_NE(actions.back(), nullptr);
      SWFDisplayItem_addAction(item, actions.back(), flags);
    }
    SWFMovie_nextFrame(movie.get());
    SWFMovie_nextFrame(movie.get());
    auto r = play(movie.get(), 2, {});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_NE(std::find(r.traces.begin(), r.traces.end(), "loaded"), r.traces.end());
    EXPECT_NE(std::find(r.traces.begin(), r.traces.end(), "enter"), r.traces.end());
    EXPECT_EQ(std::find(r.traces.begin(), r.traces.end(), "key"), r.traces.end());
    movie.reset();
    destroySWFMovieClip(clip);
    for (SWFAction action : actions) destroySWFAction(action);
  }
}

// The placement keeps its own copy of a clip action's code: the action may
// be destroyed as soon as it is attached.
TEST_F(PlayerMovieTest, ClipActionDestroyedRightAfterItWasAttached) {
  MoviePtr movie(newSWFMovie());
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_nextFrame(clip);
  SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFAction load = compileSWFActionCode("trace('loaded');");
  ASSERT_NE(load, nullptr);
  SWFDisplayItem_addAction(item, load, 0x01);
  destroySWFAction(load);
  SWFMovie_nextFrame(movie.get());
  auto r = play(movie.get(), 1, {});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.traces, std::vector<std::string>{"loaded"});
  movie.reset();
  destroySWFMovieClip(clip);
}

// A version-6 movie with an instance name and a frame label that are not
// UTF-8 (written as given, with warnings): the player reads the tags and
// runs the movie.
TEST_F(PlayerMovieTest, NamesThatAreNotUtf8StillPlay) {
  tulotest::MessageCapture capture;
  MoviePtr movie(newSWFMovieWithVersion(6));
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_nextFrame(clip);
  SWFMovie_labelFrame(movie.get(), "caf\xE9");
  SWFDisplayItem_setName(SWFMovie_add(movie.get(), SWFBLOCK(clip)), "n\xE9");
  SWFAction action = compileSWFActionCode("trace('shown');");
  ASSERT_NE(action, nullptr);
  SWFMovie_add(movie.get(), SWFBLOCK(action));
  SWFMovie_nextFrame(movie.get());
  auto r = play(movie.get(), 1, {});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.traces, std::vector<std::string>{"shown"});
  EXPECT_EQ(capture.warnings().size(), 2u);
  movie.reset();
  destroySWFMovieClip(clip);
}

}  // namespace
