// player.hpp -- plays SWF movies in Ruffle (headless Chromium) from a test.
//
// The first play() starts tests/player/harness.mjs under node; that one
// harness process, with one browser, plays every movie of the test binary and
// is closed when the binary exits. Each play() writes the movie into
// <build>/player-output/, runs it for a given number of frames from the
// start, screenshots the stage and reads the colours at the probe points.
// Files of passing tests are removed at the end of the test (unless the
// environment sets TULO_PLAYER_KEEP); those of failing tests stay there for a
// person to look at.
//
// When node, chromium or the harness's node modules are missing, play()
// returns a result whose problem says what is missing, and the assertions
// below fail with that message: the player tests never skip silently.
#ifndef TULO_PLAYER_HPP
#define TULO_PLAYER_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testutil.hpp"

namespace tuloplayer {

// A point of the stage in pixels: x to the right, y down, (0, 0) the top
// left corner of the stage. The pixel probed is the one that contains it.
struct Point {
  double x;
  double y;
};

struct Rgba {
  int r, g, b, a;
};

struct PlayResult {
  bool ok = false;          // the harness played the movie to the end
  std::string problem;      // why not, when !ok
  std::vector<std::string> traces;    // every trace() of the movie, in order
  std::vector<std::string> errors;    // ERROR lines of the player and page errors
  std::vector<std::string> warnings;  // WARN lines
  std::vector<Point> probes;          // as requested
  std::vector<Rgba> pixels;           // one per probe; a = -1 outside the stage
  double width = 0, height = 0;       // stage size in pixels, from the header
  int framesRun = 0;
  std::string screenshot;   // PNG of the stage (removed if the test passes)
  std::string movieFile;    // the SWF file played (removed likewise)
};

// A file served beside the movie under `name` (a plain file name): a URL
// the movie gives relative to itself, such as the file name of an
// ImportAssets tag, reaches it.
struct Companion {
  std::string name;
  tulotest::Bytes swf;
};

// One step of the input a movie gets after its first frames, given through
// Playwright's mouse and keyboard: make them with the functions below.
struct Step {
  enum Kind { Move, Down, Up, Key, Frames, Probe } kind;
  Point at{};                 // Move: the stage point
  std::string key;            // Key: Playwright's name ("a", "Enter", "ArrowLeft")
  int frames = 0;             // Frames
  std::vector<Point> probes;  // Probe
};
Step moveMouse(double x, double y);  // the pointer to a stage point
Step pressMouse();                   // the left button down where the pointer is
Step releaseMouse();                 // and up
Step pressKey(const std::string &key);  // a key down and up
// More frames: the player draws what the input changed in the next one.
Step runFrames(int n);
// Reads stage pixels at this point of the steps.
Step probe(const std::vector<Point> &points);

// Plays the file bytes for `frames` frames (1 or more), then the steps, and
// probes the stage.  The result's probes and pixels hold those of the probe
// steps first, in order, then the final ones.  With realTime the frames are
// also a frame period apart on the clock, as a sound stream needs: the
// player holds the timeline back to the audio.
PlayResult play(const tulotest::Bytes &swf, int frames, const std::vector<Point> &probes,
                const std::vector<Companion> &companions = {}, bool realTime = false,
                const std::vector<Step> &steps = {});
// Writes the movie uncompressed and plays it.
inline PlayResult play(SWFMovie movie, int frames, const std::vector<Point> &probes,
                       const std::vector<Step> &steps = {}) {
  return play(tulotest::movieBytes(movie, -1), frames, probes, {}, false, steps);
}

// Success when the movie was played and the player reported no error;
// otherwise the problem or the error lines.
::testing::AssertionResult playedCleanly(const PlayResult &result);

// Success when every channel of probe `index` is within `tolerance` of the
// expected colour; the message names the probe, both colours and the
// screenshot.
::testing::AssertionResult colourNear(const PlayResult &result, size_t index, Rgba expected,
                                      int tolerance);

std::string describe(Rgba c);  // "#RRGGBBAA"

}  // namespace tuloplayer

#endif
