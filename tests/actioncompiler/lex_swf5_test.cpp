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
  {SHL, "SHL"}, {SHR, "SHR"}, {STRICTEQ, "STRICTEQ"}, {STRICTNE, "STRICTNE"},
  {TYPEOF, "TYPEOF"}, {TYPEOF_CALL, "TYPEOF_CALL"}, {FUNCTION, "FUNCTION"}, {VOID, "VOID"},
  {TELLTARGET, "TELLTARGET"}, {IFFRAMELOADED, "IFFRAMELOADED"}, {GETPROPERTY, "GETPROPERTY"},
  {SETPROPERTY, "SETPROPERTY"},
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
  // doubles with a leading point or an exponent
  {"5. 1.5 .5", "DBL:5 DBL:1.5 DBL:0.5"},
  {"1e5 2E+2 1.5e-3 .5e1 3.E2", "DBL:100000 DBL:200 DBL:0.0015 DBL:5 DBL:300"},
  {"1e 0x1e5 o.e5 a.b", "INT:1 ID:e INT:485 ID:o . ID:e5 ID:a . ID:b"},
  {"r:3 R:12 r:", "REG:3 REG:12 ID:r :"},
  {"true FALSE null", "BOOL:1 BOOL:0 NULLVAL"},
  {"\"a\\\"b\" 'it\"s'", "STR:a\"b STR:it\"s"},
  {"'a\\\\n' '\\q'", "STR:a\\n STR:q"},
  {"a >>>= 2 >>> >>= <<= ++ -- <= >= == != && || += -= *= /= &= |= << >>",
   "ID:a SHR2EQ INT:2 SHR2 SHREQ SHLEQ INCR DECR LE GE EQ NE LAN LOR IEQ SEQ MEQ DEQ AEQ OEQ SHL SHR"},
  {"a %= 2 ^= === !== ==== !===", "ID:a % = INT:2 ^ = STRICTEQ STRICTNE STRICTEQ = STRICTNE ="},
  // typeof written like a call is a token of its own
  {"typeof x typeof(x) typeof (x)", "TYPEOF ID:x TYPEOF_CALL ( ID:x ) TYPEOF_CALL ( ID:x )"},
  // keywords in any case, but Function and Void are the names of a global
  // object and a type when written so
  {"Function function FUNCTION Void void VOID",
   "ID:Function FUNCTION FUNCTION ID:Void VOID VOID"},
  {"tellTarget ifFrameLoaded getProperty SETPROPERTY",
   "TELLTARGET IFFRAMELOADED GETPROPERTY SETPROPERTY"},
  {"$x a$b _$", "ID:$x ID:a$b ID:_$"},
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

// Characters by number: \xHH, \uHHHH (two of them for a character beyond
// 16 bits) and octal \ooo up to 377, in UTF-8 like the script's text.
TEST(Swf5Lexer, EscapesOfCharacterCodes) {
  struct Row { const char *script; const char *tokens; };
  const Row rows[] = {
      {"'\\x41\\x7a'", "STR:Az"},
      {"'\\xe9'", "STR:\xC3\xA9"},
      {"'\\u00E9\\u20ac'", "STR:\xC3\xA9\xE2\x82\xAC"},
      {"'\\uD83D\\uDE00'", "STR:\xF0\x9F\x98\x80"},
      // octal: three digits from 0 to 377, else two
      {"'\\101\\7\\60' '\\1010'", "STR:A\x07" "0 STR:A0"},
      {"'\\477'", "STR:'7"},
  };
  tulotest::resetLibrary();
  Tulo_useSWFVersion(6);  // strings stay in UTF-8
  MessageCapture capture;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(scan(r.script), r.tokens);
  }
  EXPECT_TRUE(capture.warnings().empty());
  tulotest::resetLibrary();
}

// A warning names the line and column of the string, shows the line and a
// caret under the string's start.  An escape that names no character keeps
// its letter.
TEST(Swf5Lexer, UnsupportedEscapeWarns) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = \"\\x4g\""), "ID:x = STR:x4g");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "line 1, column 5: unsupported escape sequence"
            "\nx = \"\\x4g\""
            "\n    ^");
  capture.clear();
  EXPECT_EQ(scan("'\\uDE00'"), "STR:uDE00");  // half of a pair
  EXPECT_EQ(capture.warnings().size(), 1u);
}

// A 0 would end the string in the file: the string ends there, with a
// warning.
TEST(Swf5Lexer, EscapedZeroEndsTheString) {
  MessageCapture capture;
  EXPECT_EQ(compileInlineHex("x = 'ab\\0cd';"), "96 07 00 00 78 00 00 61 62 00 1D 00");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "line 1, column 5: the character 0 ends the string: what follows it is left out\n"
            "x = 'ab\\0cd';\n"
            "    ^");
}

TEST(Swf5Lexer, WarningOnTheSecondLine) {
  MessageCapture capture;
  EXPECT_EQ(scan("a = 1;\nb = '\\u1'"), "ID:a = INT:1 ; ID:b = STR:u1");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "line 2, column 5: unsupported escape sequence"
            "\nb = '\\u1'"
            "\n    ^");
}

TEST(Swf5Lexer, UnterminatedStringIsEmptyAndWarns) {
  MessageCapture capture;
  // the line feed stays in the input and ends the line
  EXPECT_EQ(compileInlineHex("x = \"abc\n;"), "96 05 00 00 78 00 00 00 1D 00");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "line 1, column 5: Unterminated string!\nx = \"abc\n    ^");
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
  EXPECT_EQ(capture.errors()[0], "line 1, column 5: Unrecognized character: \"\nx = \"abc\n    ^");
}

// 2^32 as a double: 41F00000 00000000, the high word first.
TEST(Swf5Lexer, LiteralBeyondAnIntIsPushedAsADouble) {
  EXPECT_EQ(compileInlineHex("x = 4294967296;"), "96 0C 00 00 78 00 06 00 00 F0 41 00 00 00 00 1D 00");
}

TEST(Swf5Lexer, UnrecognizedCharactersAreReported) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = 1 @#;"), "ID:x = INT:1 ;");
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[0], "line 1, column 7: Unrecognized character: @\nx = 1 @#;\n      ^");
  EXPECT_EQ(capture.errors()[1], "line 1, column 8: Unrecognized character: #\nx = 1 @#;\n       ^");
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

// Strings of version 6 movies are UTF-8; older players read Windows-1252,
// so UTF-8 text is written in that encoding for them, or kept with a
// warning when it has characters the encoding lacks.  Text that is not
// UTF-8 is taken to be in the old encoding already.
TEST(Swf5Lexer, StringsInTheEncodingOfTheMoviesPlayers) {
  struct Row { int version; const char *script; const char *hex; bool warns; };
  const Row rows[] = {
      // e-acute is E9, the euro sign 80 in Windows-1252
      {5, "x = '\xC3\xA9\xE2\x82\xAC';", "96 07 00 00 78 00 00 E9 80 00 1D 00", false},
      {6, "x = '\xC3\xA9\xE2\x82\xAC';", "96 0A 00 00 78 00 00 C3 A9 E2 82 AC 00 1D 00", false},
      {5, "x = '\xE4\xB8\xAD';", "96 08 00 00 78 00 00 E4 B8 AD 00 1D 00", true},
      {5, "x = '\xE9t\xE9';", "96 08 00 00 78 00 00 E9 74 E9 00 1D 00", false},
      {5, "gotoFrame('\xC3\xA9');", "8C 02 00 E9 00 00", false},
      // characters given by number too
      {5, "x = '\\u00e9\\u20AC';", "96 07 00 00 78 00 00 E9 80 00 1D 00", false},
      {6, "x = '\\xe9';", "96 07 00 00 78 00 00 C3 A9 00 1D 00", false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.script);
    tulotest::resetLibrary();
    Tulo_useSWFVersion(r.version);
    MessageCapture capture;
    EXPECT_EQ(compileInlineHex(r.script), r.hex);
    EXPECT_EQ(capture.warnings().size(), r.warns ? 1u : 0u);
    if (r.warns && !capture.warnings().empty()) {
      EXPECT_EQ(capture.warnings()[0],
                "line 1, column 5: this string has characters that version 5 players cannot "
                "show: they read Windows-1252, not UTF-8\nx = '\xE4\xB8\xAD';\n    ^");
    }
  }
  tulotest::resetLibrary();
}

// --- error reports ------------------------------------------------------------
//
// A report names the line and the column, says what the parser found and
// what it could have taken, shows the line and a caret under the place.

TEST(Swf5Messages, SyntaxErrorShowsLineAndCaret) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\ny = ;\n"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 2, column 5: syntax error: found ';', expected an expression\n"
            "y = ;\n"
            "    ^");
}

TEST(Swf5Messages, CarriageReturnLineFeedCountsOneLine) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\r\ny = 2;\r\nz = ;\r\n"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 3, column 5: syntax error: found ';', expected an expression\n"
            "z = ;\n"
            "    ^");
}

// Lines in comments and in strings count; a tab keeps its place in the
// caret's line.
TEST(Swf5Messages, LinesInCommentsAndStringsAreCounted) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("/* a\nb */ x = 'two\nlines'; // c\n\t y = ;"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 4, column 7: syntax error: found ';', expected an expression\n"
            "\t y = ;\n"
            "\t     ^");
}

// At the end of the script the caret stands after its last token.
TEST(Swf5Messages, ErrorAtTheEndOfTheScript) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("x = 1;\nx = 2 +\n\n"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 2, column 8: syntax error: found the end of the script, expected an "
            "expression\n"
            "x = 2 +\n"
            "       ^");
}

// The column counts characters, not the bytes of UTF-8 text.
TEST(Swf5Messages, ColumnsCountCharacters) {
  MessageCapture capture;
  EXPECT_EQ(compileHex("s = '\xC3\xA9t\xC3\xA9' x;"), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 1, column 11: syntax error: found 'x', expected ';' or an operator\n"
            "s = '\xC3\xA9t\xC3\xA9' x;\n"
            "          ^");
}

// What was expected, in words for groups of tokens.
TEST(Swf5Messages, WhatWasExpected) {
  struct Case { const char *script; const char *message; };
  const Case cases[] = {
      {"if (a", "syntax error: found the end of the script, expected ')' or an operator"},
      {"x = a b;", "syntax error: found 'b', expected ';' or an operator"},
      {"x.y.;", "syntax error: found ';', expected a name"},
      {"function f() {", "syntax error: found the end of the script, expected a statement or '}'"},
      {"a = [1, 2", "syntax error: found the end of the script, expected ',', ']' or an operator"},
      {"asm { push 1 7 };", "syntax error: found '7', expected an instruction, '}' or ','"},
      {"trace(a, b);", "syntax error: found ',', expected ')' or an operator"},
      {"x = 'a very long string of more than forty bytes' y;",
       "syntax error: found 'y', expected ';' or an operator"},
      {"x = a 'a very long string of more than forty bytes';",
       "syntax error: found ''a very long string of more than forty b...', expected ';' or an "
       "operator"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    MessageCapture capture;
    EXPECT_EQ(compileHex(c.script), "null");
    ASSERT_EQ(capture.errors().size(), 1u);
    const std::string &e = capture.errors()[0];
    const size_t colon = e.find(": ");
    EXPECT_EQ(e.substr(colon + 2, e.find('\n') - colon - 2), c.message);
  }
}

TEST(Swf5Messages, ErrorAfterALongCommentShowsLineAndCaret) {
  MessageCapture capture;
  const std::string script = "/*" + std::string(3 << 20, 'a') + "\n*/ x = 1;\ny = ;";
  EXPECT_EQ(compileHex(script.c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0],
            "line 3, column 5: syntax error: found ';', expected an expression\n"
            "y = ;\n"
            "    ^");
}

// A line longer than 1023 bytes is shown as the 1023 bytes around the
// place.
TEST(Swf5Messages, LongLinesShowTheirPartAroundThePlace) {
  MessageCapture capture;
  std::string script = "x = " + std::string(2000, '1') + " +;" + std::string(1000, ' ');
  EXPECT_EQ(compileHex(script.c_str()), "null");
  ASSERT_EQ(capture.errors().size(), 1u);
  const std::string &e = capture.errors()[0];
  const size_t line = e.find('\n') + 1;
  // the place is column 2007 (offset 2006); the shown part starts 511 bytes
  // before it
  EXPECT_EQ(e.substr(0, line), "line 1, column 2007: syntax error: found ';', expected an "
                               "expression\n");
  EXPECT_EQ(e.substr(line, 1024), script.substr(2006 - 511, 1023) + "\n");
  EXPECT_EQ(e.substr(line + 1024), std::string(511, ' ') + "^");
}

}  // namespace
