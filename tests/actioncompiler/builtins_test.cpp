// The built-in functions of the SWF5 dialect: each compiles to its own
// action, with the argument count checked.
//
// Rows compile with the constant pool off unless they say otherwise: a
// push of the string "a" is 96 03 00 00 61 00.  Bytes besides those of
// the other grammar tests: 22 GetProperty, 23 SetProperty, 27 StartDrag,
// 28 EndDrag, 45 TargetPath, 83 GetURL, 9A GetURL2, 9E Call, 9F GotoFrame2,
// 81 GotoFrame, 8C GotoLabel, 31 35 36 37 the multi-byte string actions.
#include <gtest/gtest.h>

#include <string>

#include "compiletest.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::compileInlineHex;
using tulotest::MessageCapture;

namespace {

class BuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    Tulo_useConstants(1);
  }
  void TearDown() override {
    Tulo_useConstants(1);
    tulotest::resetLibrary();
  }
};

struct Case {
  const char *script;
  const char *hex;
};

const Case kBuiltins[] = {
  // the clip, the property's index as a number, GetProperty; _x is 0
  {"x = getProperty(a, _x);", "96 06 00 00 78 00 00 61 00 1C 96 05 00 07 00 00 00 00 22 1D 00"},
  // _alpha is 6; properties are matched in any case, also as strings
  {"setProperty(\"a\", _alpha, 50);", "96 0D 00 00 61 00 07 06 00 00 00 07 32 00 00 00 23 00"},
  {"setProperty(\"a\", \"_ALPHA\", 50);", "96 0D 00 00 61 00 07 06 00 00 00 07 32 00 00 00 23 00"},
  {"x = getProperty(a, _ymouse);", "96 06 00 00 78 00 00 61 00 1C 96 05 00 07 15 00 00 00 22 1D 00"},
  {"x = targetPath(this);", "96 09 00 00 78 00 00 74 68 69 73 00 1C 45 1D 00"},
  // the player's version is the variable $version of the first level
  {"x = getVersion();", "96 0F 00 00 78 00 00 2F 3A 24 76 65 72 73 69 6F 6E 00 1C 1D 00"},
  {"call(\"sub\");", "96 05 00 00 73 75 62 00 9E 00 00 00"},
  {"set(\"v\", 1);", "96 08 00 00 76 00 07 01 00 00 00 1D 00"},
  {"x = mbchr(65);", "96 08 00 00 78 00 07 41 00 00 00 37 1D 00"},
  {"x = mbord(s);", "96 06 00 00 78 00 00 73 00 1C 36 1D 00"},
  {"x = mblength(s);", "96 06 00 00 78 00 00 73 00 1C 31 1D 00"},
  {"x = mbsubstring(s, 1, 2);",
   "96 06 00 00 78 00 00 73 00 1C 96 0A 00 07 01 00 00 00 07 02 00 00 00 35 1D 00"},
  // startDrag: the rectangle (left, top, right, bottom) when there is one,
  // whether there is, whether the centre locks, the clip
  {"startDrag(\"/a\");", "96 0E 00 07 00 00 00 00 07 00 00 00 00 00 2F 61 00 27 00"},
  {"startDrag(\"/a\", true);", "96 0B 00 07 00 00 00 00 05 01 00 2F 61 00 27 00"},
  {"startDrag(\"/a\", true, 1, 2, 3, 4);",
   "96 1F 00 07 01 00 00 00 07 02 00 00 00 07 03 00 00 00 07 04 00 00 00 07 01 00 00 00 05 01 "
   "00 2F 61 00 27 00"},
  {"stopDrag();", "28 00"},
  // frames count from 1: frame 5 is GotoFrame 4
  {"gotoAndPlay(5);", "81 02 00 04 00 06 00"},
  {"gotoAndStop(1);", "81 02 00 00 00 00"},
  {"gotoAndStop(\"x\");", "8C 02 00 78 00 00"},
  {"gotoAndPlay(\"x\");", "8C 02 00 78 00 06 00"},
  {"gotoAndPlay(f);", "96 03 00 00 66 00 1C 9F 01 00 01 00"},
  {"gotoAndStop(f + 1);", "96 03 00 00 66 00 1C 96 05 00 07 01 00 00 00 47 9F 01 00 00 00"},
  {"stopAllSounds(); toggleHighQuality();", "09 08 00"},
  // fscommand: GetURL of "FSCommand:" and the command, with the arguments
  // as the window
  {"fscommand(\"quit\", \"true\");",
   "83 14 00 46 53 43 6F 6D 6D 61 6E 64 3A 71 75 69 74 00 74 72 75 65 00 00"},
  {"fscommand(\"quit\");", "83 10 00 46 53 43 6F 6D 6D 61 6E 64 3A 71 75 69 74 00 00 00"},
  // worked out when the movie runs: "FSCommand:" and c, StringAdd, a, GetURL2
  {"fscommand(c, a);",
   "96 0F 00 00 46 53 43 6F 6D 6D 61 6E 64 3A 00 00 63 00 1C 21 96 03 00 00 61 00 1C "
   "9A 01 00 00 00"},
  {"fscommand(\"c\", a);",
   "96 10 00 00 46 53 43 6F 6D 6D 61 6E 64 3A 63 00 00 61 00 1C 9A 01 00 00 00"},
  // print: GetURL2 of "print:#" and the area, with the clip as the window
  {"print(_root, \"bmovie\");",
   "96 16 00 00 70 72 69 6E 74 3A 23 62 6D 6F 76 69 65 00 00 5F 72 6F 6F 74 00 1C "
   "9A 01 00 00 00"},
  {"printNum(1, \"bmax\");",
   "96 16 00 00 70 72 69 6E 74 3A 23 62 6D 61 78 00 00 5F 6C 65 76 65 6C 31 00 9A 01 00 00 00"},
  {"printAsBitmap(c, \"bframe\");",
   "96 1A 00 00 70 72 69 6E 74 61 73 62 69 74 6D 61 70 3A 23 62 66 72 61 6D 65 00 00 63 00 1C "
   "9A 01 00 00 00"},
  {"printAsBitmapNum(n, \"bmovie\");",
   "96 22 00 00 70 72 69 6E 74 61 73 62 69 74 6D 61 70 3A 23 62 6D 6F 76 69 65 00 00 5F 6C 65 "
   "76 65 6C 00 00 6E 00 1C 21 9A 01 00 00 00"},
  // unloading loads the empty URL: into the clip (0x40) or the level
  {"unloadMovie(\"clip\");", "96 08 00 00 00 00 63 6C 69 70 00 9A 01 00 40 00"},
  {"unloadMovieNum(2);", "96 0B 00 00 00 00 5F 6C 65 76 65 6C 32 00 9A 01 00 00 00"},
  // the one-argument getURL: the window is ""
  {"getURL(\"page.html\");", "96 0D 00 00 70 61 67 65 2E 68 74 6D 6C 00 00 00 9A 01 00 00 00"},
  // names are matched in any case
  {"GotoAndStop(2); STOPDRAG();", "81 02 00 01 00 28 00"},
};

TEST_F(BuiltinsTest, CompileToTheirActions) {
  for (const Case &c : kBuiltins) {
    SCOPED_TRACE(c.script);
    MessageCapture capture;
    EXPECT_EQ(compileInlineHex(c.script), c.hex);
    EXPECT_TRUE(capture.errors().empty());
  }
}

// A built-in that takes a literal's text writes it into its action, and
// its push leaves the constant pool: "quit" and "true" are not in a pool
// here, "a" (a value) is.
TEST_F(BuiltinsTest, LiteralTextsLeaveThePool) {
  EXPECT_EQ(compileHex("fscommand(\"quit\", \"true\");"),
            "83 14 00 46 53 43 6F 6D 6D 61 6E 64 3A 71 75 69 74 00 74 72 75 65 00 00");
  EXPECT_EQ(compileHex("gotoAndPlay(\"intro\");"), "8C 06 00 69 6E 74 72 6F 00 06 00");
  EXPECT_EQ(compileHex("tellTarget(\"/a\") { stop(); }"), "8B 03 00 2F 61 00 07 8B 01 00 00 00");
  // a string that is in use elsewhere keeps its entry: "a" is the label
  // and a variable's name
  EXPECT_EQ(compileHex("gotoAndStop(\"a\"); a = 1;"),
            "88 04 00 01 00 61 00 8C 02 00 61 00 96 07 00 08 00 07 01 00 00 00 1D 00");
  EXPECT_EQ(compileHex("x = 'a'; gotoAndStop(\"a\");"),
            "88 06 00 02 00 78 00 61 00 96 04 00 08 00 08 01 1D 8C 02 00 61 00 00");
}

// As an expression a built-in without a value stands for undefined; as a
// statement one with a value drops it.
TEST_F(BuiltinsTest, ValuesAndStatements) {
  EXPECT_EQ(compileInlineHex("x = stopAllSounds();"), "96 03 00 00 78 00 09 96 01 00 03 1D 00");
  EXPECT_EQ(compileInlineHex("getVersion();"),
            "96 0C 00 00 2F 3A 24 76 65 72 73 69 6F 6E 00 1C 17 00");
}

// A call of a built-in with the wrong arguments is reported with the
// place, and the script gives no action.
TEST_F(BuiltinsTest, WrongCallsAreReported) {
  struct ErrorCase { const char *script; const char *error; };
  const ErrorCase cases[] = {
      {"x = getVersion(1);",
       "line 1, column 17: getVersion takes no arguments, not 1\nx = getVersion(1);\n                ^"},
      {"x = targetPath();", "line 1, column 16: targetPath takes 1 argument, not 0"},
      {"startDrag(a, 1, 2);", "line 1, column 18: startDrag takes 1, 2 or 6 arguments, not 3"},
      {"fscommand();", "line 1, column 11: fscommand takes 1 or 2 arguments, not 0"},
      {"set(a);", "line 1, column 6: set takes 2 arguments, not 1"},
      {"gotoAndPlay(\"Scene 2\", 1);",
       "line 1, column 25: gotoAndPlay(scene, frame) needs the movie's scenes, which a script "
       "compiled on its own does not know"},
      {"gotoAndStop(1, 2, 3);", "line 1, column 20: gotoAndStop takes 1 or 2 arguments, not 3"},
      {"gotoAndPlay(0);",
       "line 1, column 14: frame 0 does not exist: frames are numbered from 1 to 65536"},
      {"nextScene();",
       "line 1, column 11: nextScene needs the movie's scenes, which a script compiled on its own "
       "does not know"},
      {"print(a, \"page\");", "line 1, column 16: the print area is \"bmovie\", \"bmax\" or \"bframe\""},
      {"print(a, b);", "line 1, column 11: the print area is \"bmovie\", \"bmax\" or \"bframe\""},
      {"x = getProperty(a, _nothing);", "line 1, column 28: no clip property is called _nothing"},
      {"setProperty(a, _url, 1);", "line 1, column 23: the property _url cannot be set"},
      {"ifFrameLoaded(0) stop();", "line 1, column 24: ifFrameLoaded: frames are numbered from 1"},
      {"ifFrameLoaded(\"s\", 2) stop();",
       "line 1, column 29: ifFrameLoaded(scene, frame) needs the movie's scenes"},
      // a wrong count of a keyword built-in is a syntax error that says so
      {"trace(a, b);", "line 1, column 8: syntax error: found ',', expected ')' or an operator"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.script);
    MessageCapture capture;
    EXPECT_EQ(compileInlineHex(c.script), "null");
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0].substr(0, strlen(c.error)), c.error);
  }
}

// A function of the script's own may not take a built-in's name: the call
// is the built-in's action still, as in the players' own compilers.
TEST_F(BuiltinsTest, BuiltinNamesWinOverFunctions) {
  EXPECT_EQ(compileInlineHex("function stopDrag() { } stopDrag();"),
            "9B 0D 00 73 74 6F 70 44 72 61 67 00 00 00 00 00 28 00");
  // as members they are ordinary names
  EXPECT_EQ(compileInlineHex("clip.stopDrag();"),
            "96 0B 00 07 00 00 00 00 00 63 6C 69 70 00 1C 96 0A 00 00 73 74 6F 70 44 72 61 67 00 52 "
            "17 00");
}

}  // namespace
