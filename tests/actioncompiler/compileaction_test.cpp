// compileSWFActionCode: dialect choice, the action block, the parse stack
// limit, branch targets next to merged pushes, and compilations that do not
// depend on how the previous one ended.
#include <gtest/gtest.h>

#include <string>

#include "actioncompiler/compile.h"
#include "compiletest.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::compileInlineHex;
using tulotest::MessageCapture;

namespace {

class CompileActionTest : public ::testing::Test {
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

TEST_F(CompileActionTest, WrapsTheCodeInADoActionTag) {
  SWFAction action = compileSWFActionCode("x = 1;");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(SWFBlock_getType(SWFBLOCK(action)), SWF_DOACTION);
  // tag 12, length 19: (12 << 6) | 19 = 0x0313
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(action)),
            "13 03 88 04 00 01 00 78 00 96 07 00 08 00 07 01 00 00 00 1D 00");
  destroySWFAction(action);
}

TEST_F(CompileActionTest, EmptyScriptIsOneEndByte) {
  EXPECT_EQ(compileHex(""), "00");
  EXPECT_EQ(compileHex("  // nothing\n"), "00");
}

TEST_F(CompileActionTest, SWF6UsesTheSWF5Dialect) {
  SWF_versionNum = 6;
  EXPECT_EQ(compileInlineHex("x = 1;"), "96 08 00 00 78 00 07 01 00 00 00 1D 00");
}

TEST_F(CompileActionTest, SWF4UsesTheSWF4Dialect) {
  SWF_versionNum = 4;
  // push "x", push "1" (strings, each a push of its own), SetVariable
  EXPECT_EQ(compileHex("x = 1;"), "96 03 00 00 78 00 96 03 00 00 31 00 1D 00");
}

// Each compilation starts from a clean scanner and grammar state, whichever
// dialect the one before used and however it ended.
TEST_F(CompileActionTest, DialectsOneAfterTheOther) {
  struct Step { int version; const char *script; const char *hex; const char *error; };
  const Step steps[] = {
      {5, "asm { push", "null", "Unexpected EOF"},
      {4, "x = 1;", "96 03 00 00 78 00 96 03 00 00 31 00 1D 00", nullptr},
      {5, "end = 2;", "88 06 00 01 00 65 6E 64 00 96 07 00 08 00 07 02 00 00 00 1D 00", nullptr},
      {4, "while (a) {\n x = ", "null", "Line 2: Reason: 'Unexpected EOF"},
      {5, "break;", "null", "Line 1:  Reason: 'break outside switch / loop'"},
      {4, "break;", "null", "Line 1:  Reason: 'break outside switch / loop'"},
      {5, "y = 'leftover'; x = ;", "null", "syntax error"},
      {4, "x = 5 +", "null", "Unexpected EOF"},
      {4, "x = -5;", "96 03 00 00 78 00 96 04 00 00 2D 35 00 1D 00", nullptr},
      {5, "x = 1;", "88 04 00 01 00 78 00 96 07 00 08 00 07 01 00 00 00 1D 00", nullptr},
      {4, "x = 'abc\n", "null", "Unexpected EOF"},
      {5, "x = 'abc';", "88 08 00 02 00 78 00 61 62 63 00 96 04 00 08 00 08 01 1D 00", nullptr},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.script);
    MessageCapture capture;
    SWF_versionNum = step.version;
    EXPECT_EQ(compileHex(step.script), step.hex);
    if (step.error) {
      ASSERT_FALSE(capture.errors().empty());
      EXPECT_NE(capture.errors()[0].find(step.error), std::string::npos) << capture.errors()[0];
    } else {
      EXPECT_TRUE(capture.errors().empty());
    }
    EXPECT_EQ(compilerContextDepth(), 0);
    EXPECT_EQ(compilerConstantCount(), 0);
  }
}

TEST_F(CompileActionTest, NullScriptIsReported) {
  MessageCapture capture;
  EXPECT_EQ(compileSWFActionCode(nullptr), nullptr);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "compileSWFActionCode: no script given");
}

// --- the parse stack ---------------------------------------------------------------

std::string nested(int depth) {
  return "x = " + std::string(static_cast<size_t>(depth), '(') + "1" +
         std::string(static_cast<size_t>(depth), ')') + ";";
}

TEST_F(CompileActionTest, DeepNestingWithinTheStackLimitCompiles) {
  // far beyond the parser's initial stack of 200 entries
  EXPECT_EQ(compileInlineHex(nested(3000).c_str()), "96 08 00 00 78 00 07 01 00 00 00 1D 00");
}

TEST_F(CompileActionTest, StackBeyond10000EntriesStopsTheCompilation) {
  MessageCapture capture;
  EXPECT_EQ(compileHex(nested(12000).c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("Line 1:  Reason: 'parser stack overflow'"), std::string::npos);
  // the next compilation is not affected
  EXPECT_EQ(compileInlineHex("x = 1;"), "96 08 00 00 78 00 07 01 00 00 00 1D 00");
}

// --- a branch target is never inside a merged push ----------------------------------

struct Case { const char *script; const char *hex; };
const Case kBranchTargets[] = {
  // A, Dup, If over Pop and B (8 + 1), Pop, push 1 -- the 2 that follows
  // opens its own push where the branch lands
  {"x = (a || 1) + 2;",
   "96 06 00 00 78 00 00 61 00 1C 4C 9D 02 00 09 00 17 96 05 00 07 01 00 00 00 "
   "96 05 00 07 02 00 00 00 47 1D 00"},
  {"x = (a && 1) - 2;",
   "96 06 00 00 78 00 00 61 00 1C 4C 12 9D 02 00 09 00 17 96 05 00 07 01 00 00 00 "
   "96 05 00 07 02 00 00 00 0B 1D 00"},
  // the argument 1 comes after the operator's code on the stack
  {"f(1, a && 2);",
   "96 03 00 00 61 00 1C 4C 12 9D 02 00 09 00 17 96 05 00 07 02 00 00 00 "
   "96 0D 00 07 01 00 00 00 07 02 00 00 00 00 66 00 3D 17 00"},
  // both arms of ?: end in pushes; the count opens a push after the target
  {"f(p ? 1 : 2);",
   "96 03 00 00 70 00 1C 9D 02 00 0D 00 96 05 00 07 02 00 00 00 99 02 00 08 00 "
   "96 05 00 07 01 00 00 00 96 08 00 07 01 00 00 00 00 66 00 3D 17 00"},
  {"x = [a || 1, 3];",
   "96 0B 00 00 78 00 07 03 00 00 00 00 61 00 1C 4C 9D 02 00 09 00 17 96 05 00 07 01 00 00 00 "
   "96 05 00 07 02 00 00 00 42 1D 00"},
};

TEST_F(CompileActionTest, NoMergeIntoAPushThatEndsAtABranchTarget) {
  for (const auto &c : kBranchTargets) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(compileInlineHex(c.script), c.hex);
  }
}

// --- a failed compilation leaves nothing behind ---------------------------------

TEST_F(CompileActionTest, FailureInsideAsmDoesNotLeaveTheAsmScanner) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("asm { push"), "null");
  // "newadd" and "end" are ordinary names again
  EXPECT_EQ(compileInlineHex("newadd = 1; end = 2;"),
            "96 0D 00 00 6E 65 77 61 64 64 00 07 01 00 00 00 1D "
            "96 0A 00 00 65 6E 64 00 07 02 00 00 00 1D 00");
  EXPECT_EQ(capture.errors().size(), 1u);
}

TEST_F(CompileActionTest, FailureInsideALoopLeavesNoContext) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("while (a) { x = ;"), "null");
  capture.clear();
  compileHex("break;");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("break outside switch / loop"), std::string::npos);
}

TEST_F(CompileActionTest, FailureInsideAFunctionLeavesNoContext) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("function f() { for (k in o) { x = ;"), "null");
  capture.clear();
  compileHex("return 1;");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("return outside function"), std::string::npos);
}

TEST_F(CompileActionTest, FailureLeavesNoConstants) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("y = 'leftover'; x = ;"), "null");
  EXPECT_EQ(compileHex("x = 1;"), "88 04 00 01 00 78 00 96 07 00 08 00 07 01 00 00 00 1D 00");
}

TEST_F(CompileActionTest, ASuccessfulCompilationLeavesACleanState) {
  EXPECT_NE(compileHex("function f() { while (a) { switch (b) { case 1: x = 'q'; } } }"), "null");
  EXPECT_EQ(compilerConstantCount(), 0);
  EXPECT_EQ(compilerContextDepth(), 0);
}

}  // namespace

namespace {

// --- sizes beyond the 16-bit fields ---------------------------------------------

// What does not fit its 16-bit field is reported, and the compilation gives
// no action: the stand-in the compiler goes on with (an empty body, an empty
// string, a branch offset of 0) would run the script otherwise than written,
// an if body whatever the condition.
std::string repeated(const char *text, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text;
  return s;
}

TEST_F(CompileActionTest, OversizedPartsGiveNoAction) {
  struct Case { const char *name; std::string script; bool inlineStrings; const char *error; };
  const Case cases[] = {
      {"string", "x = '" + std::string(70000, 'a') + "';", false,
       "string of 70000 bytes does not fit in a push action"},
      // 11 bytes per "x = 1;" with the pool
      {"function body", "function f() {" + repeated("x = 1;", 7000) + "}", false,
       "function body of 77000 bytes does not fit in 16 bits"},
      {"if body", "if (a) {" + repeated("x = 1;", 3000) + "}", false,
       "branch offset 33000 does not fit in 16 bits"},
      {"while body", "while (a) {" + repeated("x = 1;", 3000) + "}", false,
       "branch offset 33005 does not fit in 16 bits"},
      {"with body", "with (o) {" + repeated("x = 1;", 7000) + "}", false,
       "with block of 77000 bytes does not fit in 16 bits"},
      // falling out of case 1 jumps over the test of the long case value:
      // Dup, its push (3 + 1 + 33001), Equals2, Not and If (5)
      {"switch case value", "switch (x) { case 1: y = 1; case '" + std::string(33000, 'a') + "': y = 2; }", true,
       "branch offset 33013 does not fit in 16 bits"},
      {"asm push", "asm { push 1" + repeated(", 1", 14000) + " dup };", false,
       "push of 70005 bytes does not fit in 16 bits"},
      {"frame label", "gotoFrame('" + std::string(70000, 'a') + "');", false,
       "action string of 70001 bytes does not fit in 16 bits"},
      {"frame number", "gotoFrame(65536);", false, "frame number 65536 does not fit in 16 bits"},
      {"frame number as hex -1", "gotoFrame(0xFFFFFFFF);", false, "frame number -1 does not fit in 16 bits"},
      {"pushed register", "asm { push r:256 };", false, "register r:256 does not fit in 8 bits"},
      {"set register", "asm { setregister r:99999999999999999999 };", false,
       "register r:99999999999999999999 does not fit in 8 bits"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    EXPECT_EQ(c.inlineStrings ? compileInlineHex(c.script.c_str()) : compileHex(c.script.c_str()), "null");
    ASSERT_FALSE(capture.errors().empty());
    EXPECT_EQ(capture.errors()[0], c.error);
    EXPECT_EQ(compilerContextDepth(), 0);
    EXPECT_EQ(compileHex("gotoFrame(65535);"), "81 02 00 FF FF 00");  // the next one starts clean
  }
}

// --- malformed scripts end cleanly ------------------------------------------------

const char *const kMalformed[] = {
  "{", "}", "(", ")", "if (", "while (1) {", "function (", "function f(a,", "x = \"",
  "x = 'abc", "asm {", "asm { with push 1", "asm { pop } x", "switch (x) { case",
  "for (k in", "for (;;", "x = {a:", "x = [1,", "a.b.c.", "o[", "new", "delete", "var",
  "x = 1 ? 2;", "return return;", "x += ;", "++;", "a = b = ;",
};

TEST_F(CompileActionTest, MalformedScriptsAreReportedWithoutAnAction) {
  for (const char *script : kMalformed) {
    SCOPED_TRACE(script);
    MessageCapture capture;
    SWFAction action = compileSWFActionCode(script);
    EXPECT_EQ(action, nullptr);
    if (action) destroySWFAction(action);
    EXPECT_FALSE(capture.errors().empty());
    EXPECT_EQ(compilerContextDepth(), 0);
  }
}

TEST_F(CompileActionTest, StrayBytesAreReportedWithoutAnAction) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("\x01x\x7F = \xFF" "1;"), "null");
  EXPECT_EQ(capture.errors().size(), 3u);
  // an unterminated comment runs to the end of the script
  EXPECT_EQ(compileHex("/* never closed"), "00");
}

TEST_F(CompileActionTest, DeepBlocksOverflowTheStackCleanly) {
  MessageCapture capture;
  const std::string script = std::string(11000, '{') + std::string(11000, '}');
  EXPECT_EQ(compileHex(script.c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("parser stack overflow"), std::string::npos);
}

}  // namespace
