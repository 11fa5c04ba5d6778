// The SWF5 scanner: tokens, values, line bookkeeping and its messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "actioncompiler/swf5compiler.h"
#include "compiletest.hpp"
#include "swf5compiler.tab.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::compileInlineHex;
using tulotest::MessageCapture;

namespace {

struct TokenName { int code; const char *name; };
const TokenName kNames[] = {
  {IF, "IF"}, {WHILE, "WHILE"}, {IN, "IN"}, {INT, "INT"}, {GETTIMER, "GETTIMER"},
  {ASM, "ASM"}, {PUSH, "PUSH"}, {ADD, "ADD"}, {OLDADD, "OLDADD"}, {BRANCHALWAYS, "BRANCHALWAYS"},
  {SETTARGETEXPRESSION, "SETTARGETEXPRESSION"}, {NULLVAL, "NULLVAL"}, {END, "END"},
  {SHR2EQ, "SHR2EQ"}, {SHR2, "SHR2"}, {SHREQ, "SHREQ"}, {SHLEQ, "SHLEQ"}, {INCR, "INCR"},
  {DECR, "DECR"}, {LE, "LE"}, {GE, "GE"}, {EQ, "EQ"}, {NE, "NE"}, {LAN, "LAN"}, {LOR, "LOR"},
  {IEQ, "IEQ"}, {SEQ, "SEQ"}, {MEQ, "MEQ"}, {DEQ, "DEQ"}, {AEQ, "AEQ"}, {OEQ, "OEQ"},
  {SHL, "SHL"}, {SHR, "SHR"},
};

// The tokens of script, one word each: a name for keywords and operators,
// the character for single characters, KIND:value for tokens with values.
std::string scan(const char *script) {
  swf5ParseInit(script, 0);
  std::string out;
  for (int t; (t = swf5lex()) != 0;) {
    if (!out.empty()) out += ' ';
    char num[64];
    switch (t) {
      case IDENTIFIER: out += "ID:"; out += swf5lval.str; free(swf5lval.str); break;
      case STRING: out += "STR:"; out += swf5lval.str; free(swf5lval.str); break;
      case REGISTER: out += "REG:"; out += swf5lval.str; free(swf5lval.str); break;
      case INTEGER: snprintf(num, sizeof num, "INT:%d", swf5lval.intVal); out += num; break;
      case DOUBLE: snprintf(num, sizeof num, "DBL:%.17g", swf5lval.doubleVal); out += num; break;
      case BOOLEAN: snprintf(num, sizeof num, "BOOL:%d", swf5lval.intVal); out += num; break;
      default: {
        const char *name = nullptr;
        for (const auto &n : kNames)
          if (n.code == t) name = n.name;
        if (name) out += name;
        else if (t < 256) out += static_cast<char>(t);
        else { snprintf(num, sizeof num, "#%d", t); out += num; }
      }
    }
  }
  swf5ScannerRelease();
  return out;
}

struct ScanCase { const char *script; const char *tokens; };
const ScanCase kScanCases[] = {
  {"IF (x) y = 1;", "IF ( ID:x ) ID:y = INT:1 ;"},
  {"While iffy in int", "WHILE ID:iffy IN INT"},
  {"GetTimer", "GETTIMER"},
  {"0x1F 017 09 0 010", "INT:31 INT:15 INT:9 INT:0 INT:8"},
  // An int push holds decimals up to 2^31 - 1 and hex or octal patterns up
  // to 32 bits; larger literals are doubles, not their low 32 bits.
  {"2147483647 2147483648 4294967296", "INT:2147483647 DBL:2147483648 DBL:4294967296"},
  {"0xFFFFFFFF 0x100000000 037777777777 040000000000", "INT:-1 DBL:4294967296 INT:-1 DBL:4294967296"},
  {"99999999999999999999", "DBL:1e+20"},
  {"5. 1.5 .5", "DBL:5 DBL:1.5 . INT:5"},
  {"1e5", "INT:1 ID:e5"},
  {"r:3 R:12 r:", "REG:3 REG:12 ID:r :"},
  {"true FALSE null", "BOOL:1 BOOL:0 NULLVAL"},
  {"\"a\\\"b\" 'it\"s'", "STR:a\"b STR:it\"s"},
  {"'a\\\\n' '\\q'", "STR:a\\n STR:q"},
  {"a >>>= 2 >>> >>= <<= ++ -- <= >= == != && || += -= *= /= &= |= << >>",
   "ID:a SHR2EQ INT:2 SHR2 SHREQ SHLEQ INCR DECR LE GE EQ NE LAN LOR IEQ SEQ MEQ DEQ AEQ OEQ SHL SHR"},
  {"a %= 2 ^= === !==", "ID:a % = INT:2 ^ = EQ = NE ="},
  {"$x", "ID:x"},
  {"a /* c\nd */ b // e\nc", "ID:a ID:b ID:c"},
  {"a /* never closed", "ID:a"},
  {"push add", "ID:push ID:add"},
  // mnemonics are keywords inside asm blocks only, and matched whole
  {"asm { push newadd oldadd branch settargetexpr settargetexpression end } push",
   "ASM { PUSH ADD OLDADD BRANCHALWAYS SETTARGETEXPRESSION ID:settargetexpression END } ID:push"},
  {"x = 'abc\ny = 'def';\n", "ID:x = STR:abc\ny =  ID:def STR:"},
};

TEST(Swf5Lexer, Tokens) {
  MessageCapture capture;  // the unterminated string warns
  for (const auto &c : kScanCases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(scan(c.script), c.tokens);
  }
}

TEST(Swf5Lexer, TabInString) {
  EXPECT_EQ(scan("\"tab\\there\""), "STR:tab\there");
  EXPECT_EQ(scan("'\\b\\f\\n\\r'"), "STR:\b\f\n\r");
}

TEST(Swf5Lexer, UnsupportedEscapeWarns) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = \"\\x41\""), "ID:x = STR:x41");
  // One report: no line has ended yet, so the current line, the caret under
  // column 10 and the line number.
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "\nx = \"\\x41\""
            "\n         ^"
            "\nLine 0001:  Reason: 'unsupported escape sequence' \n");
}

TEST(Swf5Lexer, WarningShowsThePreviousLine) {
  MessageCapture capture;
  EXPECT_EQ(scan("a = 1;\nb = '\\u1'"), "ID:a = INT:1 ; ID:b = STR:u1");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "\na = 1;"
            "\nb = '\\u1'"
            "\n        ^"
            "\nLine 0002:  Reason: 'unsupported escape sequence' \n");
}

TEST(Swf5Lexer, UnterminatedStringIsEmptyAndWarns) {
  MessageCapture capture;
  // the line feed stays in the input and ends the line
  EXPECT_EQ(compileInlineHex("x = \"abc\n;"), "96 05 00 00 78 00 00 00 1D 00");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "\nx = \"abc\n       ^\nLine 0001:  Reason: 'Unterminated string!' \n");
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Swf5Lexer, UnterminatedStringSwallowsLinesUpToTheLast) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = 'a\nb\nc"), "ID:x = STR: ID:c");
}

TEST(Swf5Lexer, QuoteWithoutLineFeedIsUnrecognized) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = \"abc"), "ID:x = ID:abc");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Unrecognized character: \"\n");
}

// 2^32 as a double: 41F00000 00000000, the high word first.
TEST(Swf5Lexer, LiteralBeyondAnIntIsPushedAsADouble) {
  EXPECT_EQ(compileInlineHex("x = 4294967296;"), "96 0C 00 00 78 00 06 00 00 F0 41 00 00 00 00 1D 00");
}

TEST(Swf5Lexer, UnrecognizedCharactersAreReported) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = 1 @#;"), "ID:x = INT:1 ;");
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[0], "Unrecognized character: @\n");
  EXPECT_EQ(capture.errors()[1], "Unrecognized character: #\n");
  capture.clear();
  EXPECT_EQ(compileInlineHex("x = 1 @#;"), "null");  // the script gives no action
  EXPECT_EQ(capture.errors().size(), 2u);
}

// Tokens of a few MB scan whole, each with its value, and the text after
// them scans on.  (Their time grew with the square of their length.)
TEST(Swf5Lexer, LongTokensScanWhole) {
  const size_t n = 3 << 20;
  const std::string a(n, 'a');
  std::string newlines;
  for (size_t i = 0; i < n / 2; ++i) newlines += "\\n";
  struct Row { const char *name; std::string script; std::string tokens; };
  const Row rows[] = {
    {"string",        "\"" + a + "\" x",            "STR:" + a + " ID:x"},
    {"escapes",       "'" + newlines + "' x",        "STR:" + std::string(n / 2, '\n') + " ID:x"},
    {"identifier",    "_" + a + " x",                "ID:_" + a + " ID:x"},
    {"hex number",    "0x" + std::string(n, '0') + "1F x", "INT:31 ID:x"},
    {"decimal",       std::string(n, '0') + "9 x",   "INT:9 ID:x"},
    {"double",        "2." + std::string(n, '0') + " x", "DBL:2 ID:x"},
    {"block comment", "/*" + a + "*/x",              "ID:x"},
    {"open comment",  "x /*" + a,                    "ID:x"},
    {"line comment",  "//" + a + "\nx",              "ID:x"},
    {"spaces",        std::string(n, ' ') + "x",     "ID:x"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(scan(r.script.c_str()) == r.tokens);  // no multi-MB failure print
  }
}

// --- error reports ------------------------------------------------------------

TEST(Swf5Messages, SyntaxErrorShowsLineAndCaret) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\ny = ;\n"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\ny = ;\n    ^\nLine 2:  Reason: 'syntax error'\n");
}

TEST(Swf5Messages, CarriageReturnLineFeedCountsOneLine) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\r\ny = 2;\r\nz = ;\r\n"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\nz = ;\n    ^\nLine 3:  Reason: 'syntax error'\n");
}

TEST(Swf5Messages, LinesInCommentsAreCounted) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("/* a\nb */ x = 1; // c\n\t y = ;"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\n\t y = ;\n      ^\nLine 3:  Reason: 'syntax error'\n");
}

TEST(Swf5Messages, ErrorAtTheEndOfTheScript) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\nx = 2"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\nLine 2: Reason: 'Unexpected EOF found while looking for input.'\n");
}

TEST(Swf5Messages, ErrorAfterALongCommentShowsLineAndCaret) {
  MessageCapture capture;
  const std::string script = "/*" + std::string(3 << 20, 'a') + "\n*/ x = 1;\ny = ;";
  EXPECT_EQ(compileHex(script.c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\ny = ;\n    ^\nLine 3:  Reason: 'syntax error'\n");
}

TEST(Swf5Messages, LongLinesKeepTheir1023FirstCharacters) {
  MessageCapture capture;
  std::string script = "x = " + std::string(2000, '1') + " +;";
  EXPECT_EQ(compileHex(script.c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  const std::string &e = capture.errors()[0];
  // "\n", the first 1023 characters, "\n", the caret at column 2007
  EXPECT_EQ(e.substr(0, 1025), "\n" + script.substr(0, 1023) + "\n");
  EXPECT_EQ(e.substr(1025, 2007), std::string(2006, ' ') + "^");
}

}  // namespace
