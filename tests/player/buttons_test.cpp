// Buttons played in the player: the pointer moved over one and pressed,
// keys pressed, through Playwright's mouse and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
// The slack colourNear gets for the button's probes; only the last probe, on bare background, is
// compared with 0.
constexpr int kTolerance = 8;

class PlayerButtonTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { Tulo_init(); }
};

// A red 100-pixel square whose corner is the shape's origin.
SWFShape redSquare() {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, 255, 0, 0, 255);
  SWFShape_setRightFill(shape, fill);
  // The handle can go before any edge is drawn: the shape keeps using the fill just set.
  destroySWFFill(fill);
  SWFShape_movePenTo(shape, 0, 0);
  // Each line is relative to the pen: (100, 0), (100, 100), (0, 100), back to (0, 0). With y
  // pointing down this runs clockwise, which puts the inside on the right, where the fill was set.
  SWFShape_drawLine(shape, 100, 0);
  SWFShape_drawLine(shape, 0, 100);
  SWFShape_drawLine(shape, -100, 0);
  SWFShape_drawLine(shape, 0, -100);
  return shape;
}

// The text is pasted unescaped between double quotes, so it must hold no quote or backslash. A
// failed ASSERT here leaves only this helper; the calling test goes on.
void addTrace(SWFButton button, int conditions, const char *text) {
  const std::string script = std::string("trace(\"") + text + "\");";
  SWFAction action = compileSWFActionCode(script.c_str());
  ASSERT_NE(action, nullptr);
  SWFButton_addAction(button, action, conditions);
  destroySWFAction(action);
}

// One red square shown in every state through each record's matrix and
// colour transform: up red at (100, 100)-(200, 200); over the same, made
// green; down half the size at (125, 125), made blue; the hit area the
// small square only.
TEST_F(PlayerButtonTest, StatesAndActionsFollowThePointerAndTheKeys) {
  SWFShape square = redSquare();
  SWFButton button = newSWFButton();
  SWFButtonRecord up = SWFButton_addCharacter(button, SWFCHARACTER(square), SWFBUTTON_UP);
  SWFButtonRecord_moveTo(up, 100, 100);
  SWFButtonRecord over = SWFButton_addCharacter(button, SWFCHARACTER(square), SWFBUTTON_OVER);
  SWFButtonRecord_moveTo(over, 100, 100);
  // Multiply, then add: red 255 * 0 + 0 = 0, green 0 * 1 + 255 = 255, so the red square shows as
  // (0, 255, 0).
  SWFButtonRecord_setColorMult(over, 0, 1, 1, 1);
  SWFButtonRecord_setColorAdd(over, 0, 255, 0, 0);
  SWFButtonRecord down = SWFButton_addCharacter(button, SWFCHARACTER(square), SWFBUTTON_DOWN);
  // Scale first, then offset: the far corner 100 lands at 100 * 0.5 + 125 = 175, so the square
  // covers 125 to 175 on both axes.
  SWFButtonRecord_setMatrix(down, 0.5f, 0, 0, 0.5f, 125, 125);
  SWFButtonRecord_setColorMult(down, 0, 1, 1, 1);
  SWFButtonRecord_setColorAdd(down, 0, 0, 255, 0);
  SWFButtonRecord hit = SWFButton_addCharacter(button, SWFCHARACTER(square), SWFBUTTON_HIT);
  SWFButtonRecord_setMatrix(hit, 0.5f, 0, 0, 0.5f, 125, 125);
  addTrace(button, SWFBUTTON_IDLE_TO_OVERUP, "over");
  addTrace(button, SWFBUTTON_OVERUP_TO_OVERDOWN, "press");
  addTrace(button, SWFBUTTON_OVERDOWN_TO_OVERUP, "release");
  addTrace(button, SWFBUTTON_OVERUP_TO_IDLE, "out");
  // For keys the condition carries the key code itself; 13 is Enter.
  addTrace(button, SWFBUTTON_KEYPRESS('a'), "key a");
  addTrace(button, SWFBUTTON_KEYPRESS(13), "key enter");

  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(button));
  SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode("stop();")));
  SWFMovie_nextFrame(movie.get());

  using namespace tuloplayer;
  // The edge point lies within 100 to 200 but short of 125, so it tells the full square from the
  // half-size one.
  const Point centre{150, 150}, edge{110, 110}, outside{20, 20};
  // Results are numbered in step order, 0 to 8; the separate outside probe comes after them as 9.
  auto r = play(movie.get(), 1, {outside},
                {probe({centre, edge}),
                 // inside the up state, outside the hit area: nothing happens
                 moveMouse(edge.x, edge.y), runFrames(1), probe({edge}),
                 moveMouse(centre.x, centre.y), runFrames(1), probe({centre, edge}),
                 pressMouse(), runFrames(1), probe({centre, edge}),
                 releaseMouse(), runFrames(1), probe({centre}),
                 moveMouse(outside.x, outside.y), runFrames(1), probe({centre}),
                 pressKey("a"), runFrames(1), pressKey("Enter"), runFrames(1)});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, kRed, kTolerance)) << "up";
  EXPECT_TRUE(colourNear(r, 1, kRed, kTolerance)) << "up";
  EXPECT_TRUE(colourNear(r, 2, kRed, kTolerance)) << "outside the hit area";
  EXPECT_TRUE(colourNear(r, 3, kGreen, kTolerance)) << "over";
  EXPECT_TRUE(colourNear(r, 4, kGreen, kTolerance)) << "over";
  EXPECT_TRUE(colourNear(r, 5, kBlue, kTolerance)) << "down";
  EXPECT_TRUE(colourNear(r, 6, kWhite, kTolerance)) << "down, outside the small square";
  EXPECT_TRUE(colourNear(r, 7, kGreen, kTolerance)) << "released";
  EXPECT_TRUE(colourNear(r, 8, kRed, kTolerance)) << "pointer gone";
  EXPECT_TRUE(colourNear(r, 9, kWhite, 0)) << "background";
  // Comparing the whole list also proves that the move to the edge point traced nothing and that
  // no action ran twice.
  EXPECT_EQ(r.traces, (std::vector<std::string>{"over", "press", "release", "out", "key a", "key enter"}));

  // Reset by hand so that the movie goes before the button and shape it uses; left to scope exit,
  // it would outlive them.
  movie.reset();
  destroySWFButton(button);
  destroySWFShape(square);
}

}  // namespace
