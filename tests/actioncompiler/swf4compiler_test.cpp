// The SWF4 grammar: the bytecode of every construct, checked byte for byte.
//
// Every value is a push of its own holding a string: "96 03 00 00 78 00"
// pushes "x" (0x96, length 3, type 0, 78, 0), "96 03 00 00 31 00" the
// number 1.  Other bytes: 1C GetVariable, 1D SetVariable, 22 GetProperty,
// 23 SetProperty, 4C Dup, 0A Add, 0B Subtract, 12 Not, 9D If, 99 Jump,
// 8A WaitForFrame, 8B SetTarget, 00 End.
#include <gtest/gtest.h>

#include <string>

#include "actioncompiler/compile.h"
#include "compiletest.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::MessageCapture;

namespace {

class Swf4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    Tulo_useSWFVersion(4);
  }
  void TearDown() override { tulotest::resetLibrary(); }
};

struct Case {
  const char *script;
  const char *hex;
};

void expectCases(const Case *cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].script);
    EXPECT_EQ(compileHex(cases[i].script), cases[i].hex);
  }
}

// Pushes of names and numbers used below.
#define X "96 03 00 00 78 00 "
#define Y "96 03 00 00 79 00 "
#define A "96 03 00 00 61 00 "
#define B "96 03 00 00 62 00 "
#define ONE "96 03 00 00 31 00 "
#define CLIP "96 06 00 00 63 6C 69 70 00 "

const Case kStatements[] = {
  {"x = 1;", X ONE "1D 00"},
  {"; x = 1;", X ONE "1D 00"},
  {"{ }", "00"},
  {"{ ; }", "00"},
  {"IF (X) PLAY();", "96 03 00 00 58 00 1C 12 9D 02 00 01 00 06 00"},
  // the else part first, as in the SWF5 dialect
  {"if (a) x = 1; else x = 2;",
   A "1C 9D 02 00 12 00 " X "96 03 00 00 32 00 1D 99 02 00 0D 00 " X ONE "1D 00"},
  {"while (a) x = 1;", A "1C 12 9D 02 00 12 00 " X ONE "1D 99 02 00 E1 FF 00"},
  {"do x = 1; while (a)", X ONE "1D " A "1C 9D 02 00 E7 FF 00"},
  // continue runs the test: the jump lands after x = 1
  {"do { if (a) continue; x = 1; } while (b)",
   A "1C 12 9D 02 00 05 00 99 02 00 0D 00 " X ONE "1D " B "1C 9D 02 00 D5 FF 00"},
  // test, Not, If over the body and the update (13 + 21 + 5), body, update
  // i++ (i, i, GetVariable, 1, Add, SetVariable), back to the test
  {"for (i = 0; i < 3; i++) x = 1;",
   "96 03 00 00 69 00 96 03 00 00 30 00 1D 96 03 00 00 69 00 1C 96 03 00 00 33 00 0F 12 "
   "9D 02 00 27 00 " X ONE "1D 96 03 00 00 69 00 96 03 00 00 69 00 1C " ONE "0A 1D "
   "99 02 00 C5 FF 00"},
  // continue runs the update (+18 to its start), break leaves (+26, the end)
  {"for (i = 0; i < 3; i++) { if (a) continue; if (b) break; }",
   "96 03 00 00 69 00 96 03 00 00 30 00 1D 96 03 00 00 69 00 1C 96 03 00 00 33 00 0F 12 "
   "9D 02 00 3E 00 " A "1C 12 9D 02 00 05 00 99 02 00 12 00 " B "1C 12 9D 02 00 05 00 "
   "99 02 00 1A 00 96 03 00 00 69 00 96 03 00 00 69 00 1C " ONE "0A 1D 99 02 00 AE FF 00"},
  {"for (;;) break;", "99 02 00 05 00 99 02 00 F6 FF 00"},
};

TEST_F(Swf4Test, Statements) { expectCases(kStatements, std::size(kStatements)); }

const Case kFrameTests[] = {
  // WaitForFrame 10, skip 1: when loaded the first jump passes over the
  // second, which otherwise passes over the statement
  {"if (frameLoaded(10)) play();", "8A 03 00 0A 00 01 99 02 00 05 00 99 02 00 01 00 06 00"},
  {"if (frameLoaded(10)) play(); else stop();",
   "8A 03 00 0A 00 01 99 02 00 06 00 07 99 02 00 01 00 06 00"},
  {"if (!frameLoaded(10)) play();", "8A 03 00 0A 00 01 99 02 00 01 00 06 00"},
  // the frame as an expression: WaitForFrame2, skip 1
  {"if (frameLoaded(f)) play();",
   "96 03 00 00 66 00 1C 8D 01 00 01 99 02 00 05 00 99 02 00 01 00 06 00"},
  // the break lands at the end of the loop, after the back-jump
  {"while (!frameLoaded(5)) { if (a) break; }",
   "8A 03 00 05 00 01 99 02 00 17 00 " A "1C 12 9D 02 00 05 00 99 02 00 05 00 "
   "99 02 00 DE FF 00"},
};

TEST_F(Swf4Test, FrameLoadTests) { expectCases(kFrameTests, std::size(kFrameTests)); }

const Case kExpressions[] = {
  {"x = -5;", X "96 04 00 00 2D 35 00 1D 00"},
  {"x = -a;", X A "1C 96 04 00 00 2D 31 00 0C 1D 00"},
  {"x = -(5);", X "96 03 00 00 35 00 96 04 00 00 2D 31 00 0C 1D 00"},
  {"x = 1.5;", X "96 05 00 00 31 2E 35 00 1D 00"},
  {"x = true; y = false;", X ONE "1D " Y "96 03 00 00 30 00 1D 00"},
  {"x = 1 + 2 * 3;", X ONE "96 03 00 00 32 00 96 03 00 00 33 00 0C 0A 1D 00"},
  {"x = \"a\" & b;", X A B "1C 21 1D 00"},
  {"x = a < b; y = a > b;", X A "1C " B "1C 0F 1D " Y B "1C " A "1C 0F 1D 00"},
  {"x = a <= b; y = a >= b;", X B "1C " A "1C 0F 12 1D " Y A "1C " B "1C 0F 12 1D 00"},
  {"x = a == b; y = a != b;", X A "1C " B "1C 0E 1D " Y A "1C " B "1C 0E 12 1D 00"},
  {"x = a === b; y = a !== b;", X A "1C " B "1C 13 1D " Y A "1C " B "1C 13 12 1D 00"},
  {"x = a <=> b;", X A "1C " B "1C 29 1D 00"},
  // both operands always run
  {"x = a || b; y = a && b;", X A "1C " B "1C 11 1D " Y A "1C " B "1C 10 1D 00"},
  {"x = a ? b : c;",
   X A "1C 9D 02 00 0C 00 96 03 00 00 63 00 1C 99 02 00 07 00 " B "1C 1D 00"},
  // names: a path, the clip itself, its parent, variables of other clips
  {"x = /clip;", X "96 07 00 00 2F 63 6C 69 70 00 1D 00"},
  {"x = this;", X "96 02 00 00 00 1D 00"},
  {"x = ..;", X "96 04 00 00 2E 2E 00 1D 00"},
  {"x = ../a:v;", X "96 08 00 00 2E 2E 2F 61 3A 76 00 1C 1D 00"},
  {"/clip:count = 3;", "96 0D 00 00 2F 63 6C 69 70 3A 63 6F 75 6E 74 00 96 03 00 00 33 00 1D 00"},
  // l = e inside an expression: y, Dup, 1, SetVariable, GetVariable
  {"x = y = 1;", X Y "4C " ONE "1D 1C 1D 00"},
  {"x = ++y;", X Y "4C 4C 1C " ONE "0A 1D 1C 1D 00"},
  {"x = --y;", X Y "4C 4C 1C " ONE "0B 1D 1C 1D 00"},
  {"\"s\" = 1;", "96 03 00 00 73 00 " ONE "1D 00"},
  {"(a) = 1;", A "1C " ONE "1D 00"},
};

TEST_F(Swf4Test, Expressions) { expectCases(kExpressions, std::size(kExpressions)); }

const Case kPlaces[] = {
  // x++ and ++x alike as statements: x, x, GetVariable, 1, Add, SetVariable
  {"x++;", X X "1C " ONE "0A 1D 00"},
  {"++x;", X X "1C " ONE "0A 1D 00"},
  {"x--;", X X "1C " ONE "0B 1D 00"},
  {"x += 2;", X X "1C 96 03 00 00 32 00 0A 1D 00"},
  {"x *= 2;", X X "1C 96 03 00 00 32 00 0C 1D 00"},
  // properties: x is SetProperty's float 0.0 and GetProperty's "0"
  {"clip.x = 10;", CLIP "96 05 00 01 00 00 00 00 96 04 00 00 31 30 00 23 00"},
  {"x = clip.x;", X CLIP "96 03 00 00 30 00 22 1D 00"},
  // y is 1.0 (3F80) and "1"
  {"clip.y -= 3;",
   CLIP "96 05 00 01 00 00 80 3F " CLIP "96 03 00 00 31 00 22 96 03 00 00 33 00 0B 23 00"},
  {"++clip.x;", CLIP "96 05 00 01 00 00 00 00 " CLIP "96 03 00 00 30 00 22 " ONE "0A 23 00"},
  // the new value read back with the clip and index pushed first
  {"x = ++clip.x;",
   X CLIP "96 03 00 00 30 00 " CLIP "96 05 00 01 00 00 00 00 " CLIP "96 03 00 00 30 00 22 "
   ONE "0A 23 22 1D 00"},
  {"x = getProperty(\"/clip\", \"name\");",
   X "96 07 00 00 2F 63 6C 69 70 00 96 04 00 00 31 33 00 22 1D 00"},
};

TEST_F(Swf4Test, VariablesAndProperties) { expectCases(kPlaces, std::size(kPlaces)); }

const Case kBuiltins[] = {
  {"x = valueOf(\"a\");", X A "1C 1D 00"},
  {"x = time();", X "34 1D 00"},
  {"x = random(5);", X "96 03 00 00 35 00 30 1D 00"},
  {"x = length(\"ab\");", X "96 04 00 00 61 62 00 14 1D 00"},
  {"x = int(a);", X A "1C 18 1D 00"},
  {"x = ord(\"a\"); y = chr(65);", X A "32 1D " Y "96 04 00 00 36 35 00 33 1D 00"},
  {"x = concat(\"a\", \"b\");", X A B "21 1D 00"},
  {"x = substr(\"abc\", 1, 2);", X "96 05 00 00 61 62 63 00 " ONE "96 03 00 00 32 00 15 1D 00"},
  {"stopDrag();", "28 00"},
  // the variable's name or the string, then CallFrame
  {"callFrame(sub); callFrame(/a:sub); callFrame(\"sub\");",
   "96 05 00 00 73 75 62 00 9E 00 00 96 08 00 00 2F 61 3A 73 75 62 00 9E 00 00 "
   "96 05 00 00 73 75 62 00 9E 00 00 00"},
  {"removeClip(\"/a\"); trace(\"x\");", "96 04 00 00 2F 61 00 25 " X "26 00"},
  {"getURL(\"u\", \"t\"); getURL(\"u\", \"t\", post);",
   "96 03 00 00 75 00 96 03 00 00 74 00 9A 01 00 00 96 03 00 00 75 00 96 03 00 00 74 00 "
   "9A 01 00 02 00"},
  {"loadMovie(\"u\", \"t\", get);", "96 03 00 00 75 00 96 03 00 00 74 00 9A 01 00 41 00"},
  {"loadVariables(\"u\", \"t\");", "96 03 00 00 75 00 96 03 00 00 74 00 9A 01 00 80 00"},
  {"getURL1(\"u\", \"t\");", "83 04 00 75 00 74 00 00"},
  {"startDrag(\"/a\", 1);", "96 03 00 00 30 00 " ONE "96 04 00 00 2F 61 00 27 00"},
  // the rectangle's arguments in the order 3, 5, 4, 6
  {"startDrag(\"/a\", 1, 2, 3, 4, 5);",
   "96 03 00 00 32 00 96 03 00 00 34 00 96 03 00 00 33 00 96 03 00 00 35 00 "
   "96 03 00 00 31 00 " ONE "96 04 00 00 2F 61 00 27 00"},
  // the depth plus the float 16384.0, with the old Add
  {"duplicateClip(\"/a\", \"b\", 1);",
   "96 04 00 00 2F 61 00 " B ONE "96 05 00 01 00 00 80 46 0A 24 00"},
  {"nextFrame(); prevFrame(); play(); stop(); toggleQuality(); stopSounds();",
   "04 05 06 07 08 09 00"},
  {"gotoFrame(3); gotoFrame(\"lbl\"); gotoFrame(a); gotoAndPlay(a);",
   "81 02 00 03 00 8C 04 00 6C 62 6C 00 " A "1C 9F 01 00 00 " A "1C 9F 01 00 01 00"},
  {"setTarget(\"/a\"); setTarget(a);", "8B 03 00 2F 61 00 " A "1C 20 00"},
  // the statement between SetTarget "/a" and SetTarget "" (the timeline)
  {"tellTarget(\"/a\") { stop(); };", "8B 03 00 2F 61 00 07 8B 01 00 00 00"},
  {"tellTarget(a) stop();;", A "1C 20 07 8B 01 00 00 00"},
};

TEST_F(Swf4Test, BuiltIns) { expectCases(kBuiltins, std::size(kBuiltins)); }

// What the dialect does not accept, and faults it finds: no action, and
// the message says why.
TEST_F(Swf4Test, ErrorsGiveNoAction) {
  struct ErrorCase { const char *script; const char *error; };
  const ErrorCase cases[] = {
      {"", "\nLine 1: Reason: 'Unexpected EOF found while looking for input.'\n"},
      {"tellTarget(\"/a\") { stop(); }",
       "\nLine 1: Reason: 'Unexpected EOF found while looking for input.'\n"},
      {"a || b;", "\na ||\n   ^\nLine 1:  Reason: 'syntax error'\n"},
      {"x = clip:v;", "\nx = clip:\n        ^\nLine 1:  Reason: 'syntax error'\n"},
      {"x = 1\ny = 2;", "\ny\n^\nLine 2:  Reason: 'syntax error'\n"},
      {"clip._x = 10;", "No such property: _x\n"},
      {"clip.width = 10;", "No such property: width\n"},
      {"x = 1 $ 2;", "Unrecognized character: $\n"},
      {"gotoFrame(70000);", "frame number 70000 does not fit in 16 bits"},
      // break and continue outside a loop would jump outside the code
      {"break;", "\nbreak;\n     ^\nLine 1:  Reason: 'break outside switch / loop'\n"},
      {"if (a) continue;",
       "\nif (a) continue;\n               ^\nLine 1:  Reason: 'continue outside loop'\n"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.script);
    MessageCapture capture;
    EXPECT_EQ(compileHex(c.script), "null");
    ASSERT_FALSE(capture.errors().empty());
    EXPECT_EQ(capture.errors()[0], c.error);
    EXPECT_EQ(compilerContextDepth(), 0);
  }
}

// Scripts that stop anywhere end cleanly: reported, no action, no context
// left behind (and, under the sanitizers, nothing leaked).
TEST_F(Swf4Test, MalformedScriptsAreReportedWithoutAnAction) {
  const std::string deep = "x = " + std::string(12000, '(') + "1" + std::string(12000, ')') + ";";
  const std::string scripts[] = {
      "{", "}", "(", "if (", "while (1) {", "while (!frameLoaded(", "for (;;", "do x = 1;",
      "tellTarget(", "tellTarget(\"/a\") {", "x = \"", "x = 'abc", "clip.", "clip.x +=",
      "++", "x = -", "x = 5 +", "/a:", "x = a ? b", "getProperty(a, b);", "gotoFrame(",
      "callFrame(1);", deep,
  };
  for (const std::string &script : scripts) {
    SCOPED_TRACE(script.substr(0, 40));
    MessageCapture capture;
    EXPECT_EQ(compileHex(script.c_str()), "null");
    EXPECT_FALSE(capture.errors().empty());
    EXPECT_EQ(compilerContextDepth(), 0);
  }
}

TEST_F(Swf4Test, PoolingDoesNotApply) {
  Tulo_useConstants(1);
  EXPECT_EQ(compileHex("x = x;"), X X "1C 1D 00");
}

}  // namespace
