// The SWF4 scanner: tokens and values.  Its line bookkeeping and message
// formats are the SWF5 scanner's (lex_swf5_test.cpp); here only that they
// count in this dialect too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "actioncompiler/swf4compiler.h"
#include "compiletest.hpp"
#include "swf4compiler.tab.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::MessageCapture;

namespace {

struct TokenName { int code; const char *name; };
const TokenName kNames[] = {
  {IF, "IF"}, {WHILE, "WHILE"}, {EVAL, "EVAL"}, {TIME, "TIME"}, {THIS, "THIS"},
  {TELLTARGET, "TELLTARGET"}, {FRAMELOADED, "FRAMELOADED"}, {GOTOANDPLAY, "GOTOANDPLAY"},
  {DUPLICATECLIP, "DUPLICATECLIP"}, {GETPROPERTY, "GETPROPERTY"}, {INT, "INT"},
  {INC, "INC"}, {DEC, "DEC"}, {LE, "LE"}, {GE, "GE"}, {EQ, "EQ"}, {NE, "NE"}, {LAN, "LAN"},
  {LOR, "LOR"}, {MEQ, "MEQ"}, {DEQ, "DEQ"}, {IEQ, "IEQ"}, {SEQ, "SEQ"}, {STREQ, "STREQ"},
  {STRNE, "STRNE"}, {STRCMP, "STRCMP"}, {PARENT, "PARENT"},
};

// The tokens of script, one word each: a name for keywords and operators,
// the character for single characters, KIND:value for tokens with values.
std::string scan(const char *script) {
  swf4ParseInit(script, 0);
  std::string out;
  for (int t; (t = swf4lex()) != 0;) {
    if (!out.empty()) out += ' ';
    switch (t) {
      case IDENTIFIER: out += "ID:"; out += swf4lval.str; free(swf4lval.str); break;
      case STRING: out += "STR:"; out += swf4lval.str; free(swf4lval.str); break;
      case NUMBER: out += "NUM:"; out += swf4lval.str; free(swf4lval.str); break;
      case PATH: out += "PATH:"; out += swf4lval.str; free(swf4lval.str); break;
      case GETURL_METHOD: out += "METHOD:" + std::to_string(swf4lval.getURLMethod); break;
      default: {
        const char *name = nullptr;
        for (const auto &n : kNames)
          if (n.code == t) name = n.name;
        if (name) out += name;
        else if (t < 256) out += static_cast<char>(t);
        else out += "#" + std::to_string(t);
      }
    }
  }
  swf4ScannerRelease();
  return out;
}

struct ScanCase { const char *script; const char *tokens; };
const ScanCase kScanCases[] = {
  {"IF (x) y = 1;", "IF ( ID:x ) ID:y = NUM:1 ;"},
  {"While iffy TellTarget frameLoaded GotoAndPlay", "WHILE ID:iffy TELLTARGET FRAMELOADED GOTOANDPLAY"},
  // numbers keep their text; no hexadecimal, octal or exponent forms
  {"12 007 5. 1.5 .5", "NUM:12 NUM:007 NUM:5. NUM:1.5 . NUM:5"},
  {"0x1F 1e5", "NUM:0 ID:x1F NUM:1 ID:e5"},
  {"true FALSE Post get NOSEND", "NUM:1 NUM:0 METHOD:2 METHOD:1 METHOD:0"},
  // valueOf is eval; the SWF5 words are names here
  {"valueOf eval time function var asm new", "EVAL ID:eval TIME ID:function ID:var ID:asm ID:new"},
  {"duplicateClip getProperty int this", "DUPLICATECLIP GETPROPERTY INT THIS"},
  // clip paths
  {"/a /a/../b /.. ./a ../../a a/b _root/x this/x",
   "PATH:/a PATH:/a/../b PATH:/.. PATH:./a PATH:../../a PATH:a/b PATH:_root/x PATH:this/x"},
  // a slash that no component follows
  {"a/ a//b\n/ a / b", "ID:a / ID:a / ID:a / ID:b"},
  {"10/a 10 / a 10/2", "NUM:10 PATH:/a NUM:10 / ID:a NUM:10 / NUM:2"},
  {"/clip:v /clip.x", "PATH:/clip : ID:v PATH:/clip . ID:x"},
  {"++ -- <=> <= >= === !== == != && || *= /= += -= .. .",
   "INC DEC STRCMP LE GE STREQ STRNE EQ NE LAN LOR MEQ DEQ IEQ SEQ PARENT ."},
  {"< > ; = + - & * ! ( ) [ ] { } , ? :", "< > ; = + - & * ! ( ) [ ] { } , ? :"},
  {"\"a\\\"b\" 'it\"s' 'tab\\there'", "STR:a\"b STR:it\"s STR:tab\there"},
  {"a /* c\nd */ b // e\nc", "ID:a ID:b ID:c"},
};

TEST(Swf4Lexer, Tokens) {
  for (const auto &c : kScanCases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(scan(c.script), c.tokens);
  }
}

// A character outside the language is an error, as in the SWF5 dialect:
// a script compiled without it would not say what was written.
TEST(Swf4Lexer, UnrecognizedCharactersAreReported) {
  MessageCapture capture;
  EXPECT_EQ(scan("x = a % b ^ c;"), "ID:x = ID:a ID:b ID:c ;");
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[0], "Unrecognized character: %\n");
  EXPECT_EQ(capture.errors()[1], "Unrecognized character: ^\n");
  EXPECT_TRUE(capture.warnings().empty());
}

TEST(Swf4Messages, LinesAndWarningsAreCounted) {
  MessageCapture capture;
  Tulo_useSWFVersion(4);
  EXPECT_EQ(compileHex("/* a\nb */ x = 1; // c\ny = \"abc\n; z = ;"), "null");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            // the '*' a block comment examines as a possible end is not kept
            "\nb / x = 1; // c\ny = \"abc\n       ^\nLine 0003:  Reason: 'Unterminated string!' \n");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "\n; z = ;\n      ^\nLine 4:  Reason: 'syntax error'\n");
  tulotest::resetLibrary();
}

}  // namespace
