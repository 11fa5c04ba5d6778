// playerfixtures.cpp -- what several player tests build their movies from.
#include "playerfixtures.hpp"

#include <unistd.h>

#include "../tools/toolrun.hpp"

namespace tuloplayer {

// Supplies test inputs: a square drawn clockwise, so that its right-hand fill lies inside, and a
// font file made by running a converter whose outcome is cached.
SWFShape squareShape(int side, Rgba colour) {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, colour.r, colour.g, colour.b, colour.a);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  SWFShape_movePenTo(shape, 0, 0);
  SWFShape_drawLine(shape, side, 0);
  SWFShape_drawLine(shape, 0, side);
  SWFShape_drawLine(shape, -side, 0);
  SWFShape_drawLine(shape, 0, -side);
  return shape;
}

const std::string &dejaVuAsciiFile(std::string *problem) {
  static std::string path, failure;
  // Success sets path and failure sets failure, so either outcome stops a second run. The process
  // id in the directory name keeps test binaries running side by side apart.
  if (path.empty() && failure.empty()) {
    const std::string dir = tulotest::scratchDir("player-font-" + std::to_string(getpid()));
    const std::string out = dir + "/dejavu.font";
    const tulotest::ToolResult r =
        tulotest::runTool("tulo-font", {"--chars", "U+0020-007E", kDejaVuSans, out});
    if (r.status == 0) path = out;
    else failure = "tulo-font " + std::string(kDejaVuSans) + " failed: " + r.output;
  }
  if (problem) *problem = failure;
  return path;
}

}  // namespace tuloplayer
