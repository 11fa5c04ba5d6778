// tulo-dbl: PNG and GIF files in, DBL files out, clear failures.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "imagefixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/dbl.h"
}

using namespace tulotest;

namespace {

// The status stays -1 when the tool did not exit by itself, for example when a signal ended it, so
// such a run cannot match the expected 0, 1 or 2.
struct ToolRun {
  int status = -1;
  std::string err;
};

// Runs the tool through the shell. The arguments are pasted in as they are, so callers put single
// quotes around each path. Standard output is dropped, and standard error goes through a file in
// the given directory, which the next run there overwrites.
ToolRun runTool(const std::string &dir, const std::string &args) {
  const std::string errPath = dir + "/stderr.txt";
  const std::string command = std::string("'") + TULO_BINARY_DIR + "/tulo-dbl' " + args +
                              " >/dev/null 2>'" + errPath + "'";
  ToolRun run;
  const int rc = std::system(command.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const Bytes err = readFile(errPath);
  run.err.assign(err.begin(), err.end());
  return run;
}

// The name comes from the running test, so this works only inside a test body; there is no current
// test elsewhere.
std::string scratch() {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  return scratchDir(std::string("tulo-dbl_") + info->name());
}

// The DefineBitsLossless(2) tag the library makes of a DBL file.
Bytes tagOfDbl(const Bytes &dbl) {
  SWFInput in = newSWFInput_buffer(const_cast<uint8_t *>(dbl.data()), int(dbl.size()));
  SWFDBLBitmap bitmap = newSWFDBLBitmap_fromInput(in);
  EXPECT_NE(bitmap, nullptr);
  Bytes tag;
  if (bitmap) {
    // The tag has to be taken while the bitmap exists. The bitmap is then destroyed before the
    // input it was made from.
    tag = blockBytes(SWFBLOCK(bitmap));
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  }
  destroySWFInput(in);
  return tag;
}

}  // namespace

TEST(TuloDbl, PngBecomesDbl) {
  const std::string dir = scratch();
  PngFixture s;
  s.width = 2;
  s.height = 1;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  s.samples = {200, 100, 50, 128, 1, 2, 3, 255};
  writeFile(dir + "/in.png", makePng(s));
  const ToolRun run = runTool(dir, "'" + dir + "/in.png'");  // output named after the input
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Bytes dbl = readFile(dir + "/in.dbl");
  // "DB", 'l', type 2 (alpha), the payload length, format 5, width 2, height 1.
  ASSERT_GT(dbl.size(), 13u);
  EXPECT_EQ(hex(&dbl[0], 4), "44 42 6C 02");
  // The length is big-endian and counts what follows the 8 header bytes. The width and height
  // checked next are little-endian 16-bit values.
  const size_t n = size_t(dbl[4]) << 24 | size_t(dbl[5]) << 16 | size_t(dbl[6]) << 8 | dbl[7];
  EXPECT_EQ(n, dbl.size() - 8);
  EXPECT_EQ(hex(&dbl[8], 5), "05 02 00 01 00");

  resetLibrary();
  const LosslessTag tag = parseLossless(tagOfDbl(dbl));
  EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS2);
  EXPECT_EQ(tag.width, 2);
  // The raw pixels are ARGB with the colours multiplied by alpha. The first has alpha 128 (80), so
  // 200 becomes 200 * 128 / 255 = 100 (64), 100 becomes 50 (32) and 50 becomes 25 (19). The second
  // is opaque and keeps 1, 2, 3.
  EXPECT_EQ(hex(tag.raw), "80 64 32 19 FF 01 02 03");
}

TEST(TuloDbl, GifBecomesDbl) {
  const std::string dir = scratch();
  GifFixture s;
  s.screenWidth = 3;
  s.screenHeight = 1;
  s.globalMap = {10, 20, 30, 40, 50, 60};
  GifImage im;
  im.width = 3;
  im.height = 1;
  im.pixels = {0, 1, 0};
  s.images.push_back(im);
  writeFile(dir + "/in.gif", makeGif(s));
  const ToolRun run = runTool(dir, "'" + dir + "/in.gif' '" + dir + "/out.dbl'");
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes dbl = readFile(dir + "/out.dbl");
  // type 1 (no alpha); format 3, 3 × 1, table size byte 1.
  EXPECT_EQ(hex(&dbl[0], 4), "44 42 6C 01");
  EXPECT_EQ(hex(&dbl[8], 6), "03 03 00 01 00 01");
  resetLibrary();
  const LosslessTag tag = parseLossless(tagOfDbl(dbl));
  EXPECT_EQ(tag.code, SWF_DEFINELOSSLESS);
  // The size is stored as the number of colours less one: two colours give 1.
  EXPECT_EQ(tag.tableSize, 1);
  // Two RGB entries come first, then the row of indices 0, 1, 0 with one zero byte that pads it to
  // four.
  EXPECT_EQ(hex(tag.raw), "0A 14 1E 28 32 3C 00 01 00 00");
}

// Null bytes mean that the input file is not created at all.
struct BadRun { const char *name; const char *file; const char *bytes; int status; const char *message; };
const BadRun kBadRuns[] = {
  // name            file to give    its bytes                       status  stderr contains
  {"missing file",   "nothing.png",  nullptr,                        1,      "cannot open"},
  {"not an image",   "text.png",     "68 65 6C 6C 6F 0A",            1,      "is not a PNG or GIF file"},
  {"truncated PNG",  "cut.png",      "89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48", 1, "cannot convert"},
  {"truncated GIF",  "cut.gif",      "47 49 46 38 39 61 05 00",      1,      "cannot convert"},
};

TEST(TuloDbl, BadInputsFail) {
  for (const BadRun &c : kBadRuns) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch();
    const std::string path = dir + "/" + c.file;
    if (c.bytes) writeFile(path, fromHex(c.bytes));
    const ToolRun run = runTool(dir, "'" + path + "' '" + dir + "/out.dbl'");
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << "names the file: " << run.err;
    EXPECT_FALSE(std::ifstream(dir + "/out.dbl").good()) << "no output file";
  }
  const std::string dir = scratch();
  // With no arguments the tool prints its usage and exits with 2, which sets a wrong command line
  // apart from the 1 of a bad input.
  const ToolRun usage = runTool(dir, "");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage: tulo-dbl"), std::string::npos);
}
