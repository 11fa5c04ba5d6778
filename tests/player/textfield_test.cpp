// textfield_test.cpp -- text fields played in Ruffle: one in an embedded
// font and one in a device font, each with initial text and a variable
// name.  The text shows, and a script that sets the variable changes what
// the field holds (its text traced) and what it shows; and the initial text
// of version-5 and version-6 movies reads as the player's strings.
//
// The embedded font is DejaVu Sans (fonts-dejavu-core, installed by the
// set-up script), converted by the built tulo-font when the tests start; the
// device font is "_sans", which the player draws with a font of its own.
// Text 40 pixels high in a field placed at y 20: the field's box starts 2
// pixels above that (the padding), the text 2 pixels lower (the player's
// gutter), and the capitals of either font cover at least y 35 to 55, so a
// row of probes at y 45 crosses every stem.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "../tools/toolrun.hpp"
#include "player.hpp"

namespace {

using tulotest::MoviePtr;
using tuloplayer::PlayResult;
using tuloplayer::Point;
using tuloplayer::Rgba;
using tuloplayer::colourNear;
using tuloplayer::play;
using tuloplayer::playedCleanly;

constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr double kInkRow = 45;
constexpr int kStageWidth = 320;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The converted font, loaded once per test binary; null when the conversion
// failed (the message says why).
SWFFont dejaVu(std::string *problem) {
  static SWFFont font = nullptr;
  static std::string failure;
  if (!font && failure.empty()) {
    const std::string dir = tulotest::scratchDir("player-textfield-font-" + std::to_string(getpid()));
    const std::string out = dir + "/dejavu.font";
    const tulotest::ToolResult r = tulotest::runTool("tulo-font", {"--chars", "U+0020-007E", kDejaVu, out});
    FILE *f = r.status == 0 ? fopen(out.c_str(), "rb") : nullptr;
    if (f) {
      font = loadSWFFontFromFile(f);
      fclose(f);
    }
    if (!font) failure = "tulo-font " + std::string(kDejaVu) + " failed: " + r.output;
  }
  *problem = failure;
  return font;
}

// Columns of the row of probes (one per pixel of the stage's width) that
// are darker than mid-grey, from x `from` up to `to`: the first and the last,
// or -1 for both.
std::pair<int, int> inkBetween(const PlayResult &r, int from, int to) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x) {
    const Rgba c = r.pixels[size_t(x)];
    if (c.r + c.g + c.b >= 3 * 128) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

std::vector<Point> inkRowProbes() {
  std::vector<Point> probes;
  for (int x = 0; x < kStageWidth; ++x) probes.push_back({x + 0.5, kInkRow});
  probes.push_back({160, 200});  // below both fields
  return probes;
}

SWFDisplayItem show(SWFMovie movie, SWFTextField field, float x, float y, const char *name) {
  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(field));
  SWFDisplayItem_moveTo(item, x, y);
  SWFDisplayItem_setName(item, name);
  return item;
}

SWFTextField newField(SWFBlock font, const char *text, const char *variable) {
  SWFTextField field = newSWFTextField();
  SWFTextField_setFont(field, font);
  SWFTextField_setHeight(field, 40);
  SWFTextField_setBounds(field, 140, 60);
  SWFTextField_setColor(field, 0, 0, 0, 255);
  SWFTextField_addString(field, text);
  SWFTextField_setVariableName(field, variable);
  return field;
}

TEST(PlayerTextField, EmbeddedAndDeviceFontsShowTheTextAndFollowTheVariable) {
  tulotest::resetLibrary();
  Tulo_useSWFVersion(6);  // TextField objects (field.text) and the compiler's dialect
  std::string problem;
  SWFFont font = dejaVu(&problem);
  ASSERT_NE(font, nullptr) << problem;
  SWFBrowserFont sans = newSWFBrowserFont("_sans");

  SWFTextField embedded = newSWFTextField();
  SWFTextField_setFont(embedded, SWFBLOCK(font));
  SWFTextField_addChars(embedded, "HIO");  // the outlines of every text it shows
  SWFTextField_setHeight(embedded, 40);
  SWFTextField_setBounds(embedded, 140, 60);
  SWFTextField_addString(embedded, "HIH");
  SWFTextField_setVariableName(embedded, "left");
  SWFTextField device = newField(SWFBLOCK(sans), "HOH", "right");

  MoviePtr movie(newSWFMovie());
  SWFMovie_setDimension(movie.get(), kStageWidth, 240);
  SWFMovie_setBackground(movie.get(), 255, 255, 255);
  show(movie.get(), embedded, 10, 20, "embeddedField");
  show(movie.get(), device, 170, 20, "deviceField");
  // Frame 1 shows the initial text, frame 2 sets the variables, frame 3
  // shows what the fields hold then.
  SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode(
                                "trace(left); trace(right); trace(embeddedField.text); trace(deviceField.text);")));
  SWFMovie_nextFrame(movie.get());
  SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode("left = 'I'; right = 'O';")));
  SWFMovie_nextFrame(movie.get());
  SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode("trace(embeddedField.text); trace(deviceField.text);")));
  SWFMovie_nextFrame(movie.get());
  const tulotest::Bytes swf = tulotest::movieBytes(movie.get());

  const PlayResult before = play(swf, 1, inkRowProbes());
  ASSERT_TRUE(playedCleanly(before));
  EXPECT_EQ(before.traces, (std::vector<std::string>{"HIH", "HOH", "HIH", "HOH"}));
  const PlayResult after = play(swf, 3, inkRowProbes());
  ASSERT_TRUE(playedCleanly(after));
  EXPECT_EQ(after.traces, (std::vector<std::string>{"HIH", "HOH", "HIH", "HOH", "I", "O"}));

  // Three capitals, then one: the ink ends further left once the variable
  // changed, and starts where it did.
  for (auto [name, from, to] : {std::tuple<const char *, int, int>{"embedded", 0, 160}, {"device", 160, 320}}) {
    SCOPED_TRACE(name);
    const auto [firstBefore, lastBefore] = inkBetween(before, from, to);
    const auto [firstAfter, lastAfter] = inkBetween(after, from, to);
    ASSERT_GE(firstBefore, 0) << before.screenshot;
    ASSERT_GE(firstAfter, 0) << after.screenshot;
    EXPECT_NEAR(firstAfter, firstBefore, 2) << after.screenshot;
    EXPECT_GT(lastBefore - firstBefore, 45) << before.screenshot;  // three capitals of 40 pixels
    EXPECT_LT(lastAfter - firstAfter, 30) << after.screenshot;     // one
  }
  EXPECT_TRUE(colourNear(before, size_t(kStageWidth), kWhite, 0));

  movie.reset();
  destroySWFTextField(embedded);
  destroySWFTextField(device);
  destroySWFBrowserFont(sans);
}

// Version-6 players read the initial text as UTF-8, older ones as single
// bytes (Windows-1252): "café" as given for each, and UTF-8 text in a
// version-5 movie read byte by byte, as the library warns it will be.
TEST(PlayerTextField, InitialTextOfVersion5And6Movies) {
  struct Row { const char *name; int version; bool utf8; const char *text; const char *traced; };
  const Row rows[] = {
    {"version 6, UTF-8",                 6, true,  "caf\xC3\xA9", "caf\xC3\xA9"},
    {"version 5, a byte string",         5, false, "caf\xE9",     "caf\xC3\xA9"},
    {"version 5, UTF-8 read as bytes",   5, true,  "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    tulotest::resetLibrary();
    Tulo_useSWFVersion(row.version);
    SWFBrowserFont sans = newSWFBrowserFont("_sans");
    SWFTextField field = newSWFTextField();
    SWFTextField_setFont(field, SWFBLOCK(sans));
    if (row.utf8)
      SWFTextField_addUTF8String(field, row.text);
    else
      SWFTextField_addString(field, row.text);
    SWFTextField_setVariableName(field, "v");
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), SWFBLOCK(field));
    SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode("trace(v);")));
    SWFMovie_nextFrame(movie.get());
    tulotest::MessageCapture capture;  // the version-5 UTF-8 row warns
    const PlayResult r = play(movie.get(), 1, {});
    ASSERT_TRUE(playedCleanly(r));
    EXPECT_EQ(r.traces, std::vector<std::string>{row.traced});
    movie.reset();
    destroySWFTextField(field);
    destroySWFBrowserFont(sans);
  }
}

}  // namespace
