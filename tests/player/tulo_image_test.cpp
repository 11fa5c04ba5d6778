// tulo-image's movies played in Ruffle: the frames of an animated GIF, one
// after the other, each composed over what the one before left.
#include <gtest/gtest.h>

#include <string>

#include "../tools/toolrun.hpp"
#include "imagefixtures.hpp"
#include "player.hpp"

namespace {

using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;
using tuloplayer::Rgba;

// A 40 x 40 GIF: red, then a blue left half over it (the red stays on the
// right), each for a tenth of a second: a movie of 10 frames per second.
TEST(TuloImageInPlayer, AnimatedGifFramesInTurn) {
  tulotest::GifFixture g;
  g.screenWidth = g.screenHeight = 40;
  g.globalMap = {255, 0, 0, 0, 0, 255};
  tulotest::GifImage red;
  red.width = red.height = 40;
  red.pixels.assign(40 * 40, 0);
  red.delay = 10;
  red.disposal = 1;
  tulotest::GifImage blue;
  blue.width = 20;
  blue.height = 40;
  blue.pixels.assign(20 * 40, 1);
  blue.delay = 10;
  g.images = {red, blue};
  const std::string dir = tulotest::scratchDir("player-tulo-image");
  tulotest::writeFile(dir + "/anim.gif", tulotest::makeGif(g));
  const tulotest::ToolResult r = tulotest::runTool("tulo-image", {"anim.gif"}, dir);
  ASSERT_EQ(r.status, 0) << r.output;
  const tulotest::Bytes swf = tulotest::readFile(dir + "/anim.swf");

  const Rgba kRed = {255, 0, 0, 255}, kBlue = {0, 0, 255, 255};
  for (int frames : {1, 2}) {
    SCOPED_TRACE(frames);
    const auto played = play(swf, frames, {{10, 20}, {30, 20}});
    ASSERT_TRUE(playedCleanly(played));
    EXPECT_EQ(played.width, 40);
    EXPECT_TRUE(colourNear(played, 0, frames == 1 ? kRed : kBlue, 2));
    EXPECT_TRUE(colourNear(played, 1, kRed, 2));
  }
}

}  // namespace
