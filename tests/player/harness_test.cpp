// harness_test.cpp -- the player harness itself, checked with SWF files
// written byte by byte here (not by the library), so that a fault of the
// library cannot hide a fault of the harness or the other way round.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "player.hpp"

namespace {

using tulotest::Bytes;
using tulotest::fromHex;
using tuloplayer::Point;
using tuloplayer::Rgba;
using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;

// Frame rectangles (RECT: 5-bit width n, then xmin xmax ymin ymax in n bits
// each, padded to a byte), rate and frame count.
//
// 320 x 240 px = 6400 x 4800 twips, n = 14:
//   01110 | 00000000000000 | 01100100000000 | 00000000000000 | 01001011000000 | 000
//   -> 70 00 0C 80 00 00 96 00
const char kRect320x240[] = "70 00 0C 80 00 00 96 00";
// 100 x 50 px = 2000 x 1000 twips, n = 12:
//   01100 | 000000000000 | 011111010000 | 000000000000 | 001111101000 | 000
//   -> 60 00 3E 80 00 1F 40
const char kRect100x50[] = "60 00 3E 80 00 1F 40";

// "FWS", version 6, the file length, then the body.
Bytes swfFile(const std::string &bodyHex) {
  Bytes body = fromHex(bodyHex);
  const uint32_t length = uint32_t(body.size() + 8);
  Bytes file = {'F', 'W', 'S', 6, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                uint8_t(length >> 24)};
  for (uint8_t b : body) file.push_back(b);
  return file;
}

// Tag headers: UI16 code << 6 | length.
//   SetBackgroundColor  9 << 6 | 3  = 0x0243 -> 43 02, then R G B
//   ShowFrame           1 << 6 | 0  = 0x0040 -> 40 00
//   End                 0           -> 00 00
//   DoAction           12 << 6 | 12 = 0x030C -> 0C 03, for a body of 12 bytes:
//     96 07 00  Push, 7 bytes of data
//     00        a string
//     ..  00    five letters and the terminator
//     26        Trace
//     00        end of actions
//   A six-letter text makes the push 8 bytes and the body 13 (0x030D -> 0D 03).
const char kShowFrame[] = " 40 00";
const char kEnd[] = " 00 00";
const char kTraceHello[] = " 0C 03 96 07 00 00 68 65 6C 6C 6F 00 26 00";       // "hello"
const char kTraceFirst[] = " 0C 03 96 07 00 00 66 69 72 73 74 00 26 00";       // "first"
const char kTraceSecond[] = " 0D 03 96 08 00 00 73 65 63 6F 6E 64 00 26 00";   // "second"

std::string background(const char *rgb) { return std::string(" 43 02 ") + rgb; }

struct BackgroundCase {
  const char *name;
  const char *rect;
  const char *rgb;
  Rgba colour;
  std::vector<Point> inside;   // all of these show the background
  Point outside;               // just past the bottom right corner
};

TEST(Harness, BackgroundColourFillsTheStage) {
  const BackgroundCase cases[] = {
    // name              rect           colour      probes inside, then one outside
    {"blue-grey 320x240", kRect320x240, "33 66 99", {0x33, 0x66, 0x99, 0xFF},
     {{160, 120}, {0.5, 0.5}, {319.5, 239.5}, {3, 236}}, {320.5, 240.5}},
    {"red 100x50",        kRect100x50,  "FF 00 00", {0xFF, 0x00, 0x00, 0xFF},
     {{50, 25}, {0, 0}, {99, 49}}, {100, 50}},
    {"black 100x50",      kRect100x50,  "00 00 00", {0x00, 0x00, 0x00, 0xFF},
     {{50, 25}, {99, 0}}, {100, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // rate 12.0 (00 0C), one frame (01 00)
    Bytes file = swfFile(std::string(c.rect) + " 00 0C 01 00" + background(c.rgb) + kShowFrame + kEnd);
    std::vector<Point> probes = c.inside;
    probes.push_back(c.outside);
    auto r = play(file, 1, probes);
    ASSERT_TRUE(playedCleanly(r));
    for (size_t i = 0; i < c.inside.size(); ++i) {
      // A flat background has no edges to smooth: the colour is exact.
      EXPECT_TRUE(colourNear(r, i, c.colour, 0));
    }
    EXPECT_EQ(r.pixels.back().a, -1) << "a probe outside the stage reads nothing";
    EXPECT_FALSE(colourNear(r, c.inside.size(), c.colour, 255));
    EXPECT_TRUE(r.traces.empty());
  }
}

TEST(Harness, ReadsCompressedMovies) {
  // "CWS": the same header fields, the body after the length deflated.
  Bytes plain = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("12 34 56") +
                        kTraceHello + kShowFrame + kEnd);
  uLongf size = compressBound(uLong(plain.size() - 8));
  Bytes body(size);
  ASSERT_EQ(compress2(body.data(), &size, plain.data() + 8, uLong(plain.size() - 8), 9), Z_OK);
  Bytes file(plain.begin(), plain.begin() + 8);
  file[0] = 'C';
  for (uLongf i = 0; i < size; ++i) file.push_back(body[i]);
  auto r = play(file, 1, {{50, 25}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, {0x12, 0x34, 0x56, 0xFF}, 0));
  EXPECT_EQ(r.traces, std::vector<std::string>{"hello"});
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.height, 50);
}

TEST(Harness, TraceReachesTheTest) {
  Bytes file = swfFile(std::string(kRect320x240) + " 00 0C 01 00" + background("FF FF FF") +
                       kTraceHello + kShowFrame + kEnd);
  auto r = play(file, 1, {});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.traces, std::vector<std::string>{"hello"});
  EXPECT_EQ(r.framesRun, 1);
}

TEST(Harness, EachPumpRunsOneFrame) {
  // Two frames, each with its own trace; the timeline loops after frame 2.
  Bytes file = swfFile(std::string(kRect320x240) + " 00 0C 02 00" + background("FF FF FF") +
                       kTraceFirst + kShowFrame + kTraceSecond + kShowFrame + kEnd);
  struct Case { int frames; std::vector<std::string> traces; };
  const Case cases[] = {
    {1, {"first"}},
    {2, {"first", "second"}},
    {3, {"first", "second", "first"}},
    {5, {"first", "second", "first", "second", "first"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.frames);
    auto r = play(file, c.frames, {});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_EQ(r.traces, c.traces);
    EXPECT_EQ(r.framesRun, c.frames);
  }
}

TEST(Harness, SlowRateStillRunsOneFramePerPump) {
  // Rate 1.0 (00 01): the pumped clock, not the real one, decides.
  Bytes file = swfFile(std::string(kRect100x50) + " 00 01 02 00" + background("FF FF FF") +
                       kTraceFirst + kShowFrame + kTraceSecond + kShowFrame + kEnd);
  auto r = play(file, 2, {});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.traces, (std::vector<std::string>{"first", "second"}));
}

TEST(Harness, RejectsWhatIsNotAMovie) {
  struct Case { const char *name; Bytes file; const char *problem; };
  const Case cases[] = {
    {"empty", {}, "not an SWF file"},
    {"text", fromHex("68 65 6C 6C 6F 20 77 6F 72 6C 64"), "not an SWF file"},
    {"header cut in the rectangle", fromHex("46 57 53 06 0C 00 00 00 70 00 0C 80"),
     "inside the frame rectangle"},
    {"compressed body that is not zlib", fromHex("43 57 53 06 20 00 00 00 01 02 03 04 05"),
     "does not inflate"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto r = play(c.file, 1, {{1, 1}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    EXPECT_FALSE(playedCleanly(r));
  }
  // The harness goes on serving movies after refusing one.
  Bytes good = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("00 FF 00") + kShowFrame + kEnd);
  auto r = play(good, 1, {{50, 25}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_TRUE(colourNear(r, 0, {0x00, 0xFF, 0x00, 0xFF}, 0));
}

TEST(Harness, PlayerErrorsFailTheMovie) {
  // A DoAction tag that claims 12 bytes where the file ends after 4: Ruffle
  // goes on, but logs an ERROR line, which must reach the test.
  Bytes file = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("FF FF FF") +
                       kShowFrame + " 0C 03 96 07 00 00");
  auto r = play(file, 1, {});
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_FALSE(r.errors.empty());
  EXPECT_FALSE(playedCleanly(r));
}

TEST(Harness, EndlessScriptIsStoppedAndReported) {
  // DoAction 12 << 6 | 6 -> 06 03: Jump (99 02 00) by -5 (FB FF) lands on
  // itself; then the end of actions. The player stops the script after its
  // time limit and says so; the harness answers and goes on.
  Bytes file = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("FF FF FF") +
                       " 06 03 99 02 00 FB FF 00" + kShowFrame + kEnd);
  auto r = play(file, 1, {});
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_FALSE(playedCleanly(r));
  Bytes next = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("FF FF FF") +
                       kTraceHello + kShowFrame + kEnd);
  auto again = play(next, 1, {});
  ASSERT_TRUE(playedCleanly(again));
  EXPECT_EQ(again.traces, std::vector<std::string>{"hello"});
}

// A companion file is served beside the movie, where the movie's relative
// URLs point.  The library file exports a clip that traces "lib" in its
// first frame; the movie imports it and places it.
//   library: DefineSprite 39 << 6 | 20 -> D4 09: id 1, one frame holding
//              DoAction 12 << 6 | 10 -> 0A 03: Push "lib" (96 05 00 00 6C 69 62 00),
//              Trace (26), end (00); ShowFrame, End
//            ExportAssets 56 << 6 | 6 -> 06 0E: one asset, id 1, "t"
//   movie:   ImportAssets 57 << 6 | 14 -> 4E 0E: "lib.swf", one asset, id 1, "t"
//            PlaceObject2 26 << 6 | 5 -> 85 06: character (02), depth 1, id 1
// The player runs the movie's first frame once the file has come, so the
// trace needs two frames.
TEST(Harness, ServesCompanionFilesBesideTheMovie) {
  const Bytes library = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("FF FF FF") +
                                " D4 09 01 00 01 00 0A 03 96 05 00 00 6C 69 62 00 26 00" + kShowFrame + kEnd +
                                " 06 0E 01 00 01 00 74 00" + kShowFrame + kEnd);
  const Bytes movie = swfFile(std::string(kRect100x50) + " 00 0C 01 00" + background("FF FF FF") +
                              " 4E 0E 6C 69 62 2E 73 77 66 00 01 00 01 00 74 00" + " 85 06 02 01 00 01 00" +
                              kShowFrame + kEnd);
  auto r = play(movie, 2, {}, {{"lib.swf", library}});
  ASSERT_TRUE(playedCleanly(r));
  EXPECT_EQ(r.traces, std::vector<std::string>{"lib"});
  auto bad = play(movie, 1, {}, {{"../lib.swf", library}});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.problem.find("is not a plain file name"), std::string::npos) << bad.problem;
}

}  // namespace
