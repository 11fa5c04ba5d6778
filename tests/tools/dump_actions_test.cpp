// Runs tulo-dump on hand-built SWF files and checks the listing of their
// DoAction tags, one action per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

using tulotest::Bytes;
using tulotest::containsLines;
using tulotest::fromHex;
using tulotest::runTool;
using tulotest::ToolResult;

namespace {

constexpr int kDoAction = 12;
constexpr int kShowFrame = 1;
constexpr int kShortLengthMax = 62;
constexpr int kWellFormed = 0;  // tulo-dump's exit status for a well-formed file
constexpr int kMalformed = 1;   // ... and for a malformed one  // 63 in the 6-bit field means a 32-bit length follows

void appendTag(Bytes &file, int code, const Bytes &body) {
  if (body.size() <= size_t(kShortLengthMax)) {
    int header = (code << 6) | int(body.size());
    file.push_back(uint8_t(header));
    file.push_back(uint8_t(header >> 8));
  } else {
    int header = (code << 6) | 63;
    file.push_back(uint8_t(header));
    file.push_back(uint8_t(header >> 8));
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(body.size() >> (8 * i)));
  }
  file.insert(file.end(), body.begin(), body.end());
}

// An uncompressed version 6 file: "FWS", 6, the file length, an empty frame
// rectangle (one byte: width field 0), rate 12.0 (00 0C), one frame; then a
// DoAction tag with the actions, ShowFrame and End.  The header takes 13
// bytes, so with a short tag header the first action stands at 0x000f (with
// a long one at 0x0013).
Bytes movieWithTag(int code, const Bytes &body) {
  Bytes file = {'F', 'W', 'S', 6, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x01, 0x00};
  appendTag(file, code, body);
  appendTag(file, kShowFrame, {});
  appendTag(file, 0, {});
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
  return file;
}

Bytes movieWithActions(const Bytes &actions) { return movieWithTag(kDoAction, actions); }

class DumpActions : public ::testing::Test {
 protected:
  ToolResult dump(const Bytes &actions) { return dumpFile(movieWithActions(actions)); }
  ToolResult dumpFile(const Bytes &file) {
    std::string dir = tulotest::scratchDir(
        std::string("dump_actions_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = dir + "/movie.swf";
    tulotest::writeFile(path, file);
    ToolResult r = runTool("tulo-dump", {path});
    EXPECT_FALSE(r.signalled) << r.output;
    // Under the sanitizers a fault in the tool shows up in its output.
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    return r;
  }
};

// --- whole bodies ---------------------------------------------------------------

struct BodyCase {
  const char *name;
  const char *hex;
  std::vector<std::string> lines;
};

const BodyCase kBodyCases[] = {
  // x = 1; as compiled with the constant pool: pool ["x"], one push of the
  // pool index 0 and the integer 1, SetVariable, End.
  {"assignment with pool",
   "88 04 00 01 00 78 00  96 07 00 08 00 07 01 00 00 00  1D  00",
   {"0x000f ConstantPool 1 entry: 0 \"x\"",
    "0x0016 Push constant 0 \"x\", integer 1",
    "0x0020 SetVariable",
    "0x0021 End"}},
  // Every push type but the constants, in one push of 31 bytes:
  //   00 61 62 00          string "ab"
  //   01 00 00 C0 3F       float 1.5 = 0x3FC00000, little-endian
  //   02 / 03              null / undefined
  //   04 03                register 3
  //   05 01 / 05 00        boolean true / false
  //   06 00 00 E0 3F 00 00 00 00  double 0.5 = 0x3FE00000_00000000: high word first
  //   07 FE FF FF FF       integer -2
  {"push types",
   "96 1F 00  00 61 62 00  01 00 00 C0 3F  02  03  04 03  05 01  05 00"
   "  06 00 00 E0 3F 00 00 00 00  07 FE FF FF FF  00",
   {"0x000f Push string \"ab\", float 1.5, null, undefined, register 3, boolean true, "
    "boolean false, double 0.5, integer -2",
    "0x0031 End"}},
  // Doubles whose two halves differ: 0.1 = 0x3FB99999_9999999A.
  {"double halves",
   "96 09 00  06 99 99 B9 3F 9A 99 99 99  00",
   {"0x000f Push double 0.1", "0x001b End"}},
  // Pool of "a" and "b" (length 2 + 2 + 2 = 6), then a push of the
  // 16-bit index 1 and the 8-bit index 0.
  {"constants resolved",
   "88 06 00 02 00 61 00 62 00  96 05 00 09 01 00 08 00  00",
   {"0x000f ConstantPool 2 entries: 0 \"a\", 1 \"b\"",
    "0x0018 Push constant 1 \"b\", constant 0 \"a\"",
    "0x0020 End"}},
  // Strings are printed with escapes: quote, backslash, line feed, tab, 0x01.
  {"string escapes",
   "96 08 00 00 22 5C 0A 09 01 41 00  00",
   {R"(0x000f Push string "\"\\\x0a\x09\x01A")", "0x001a End"}},
  // Branch offsets count from the end of the branch action (5 bytes):
  // 0x0f + 5 + 1 = 0x15 and 0x15 + 5 - 6 = 0x14.
  {"branches",
   "99 02 00 01 00  06  9D 02 00 FA FF  00",
   {"0x000f Jump +1 -> 0x0015", "0x0014 Play", "0x0015 If -6 -> 0x0014", "0x001a End"}},
  // function f(a) with a body of three one-byte actions; the body starts
  // after the 11-byte header at 0x1a and ends at 0x1d.
  {"function",
   "9B 08 00 66 00 01 00 61 00 03 00  4C 17 3E  00",
   {"0x000f DefineFunction \"f\" (a) size 3 -> 0x001d",
    "0x001a PushDuplicate", "0x001b Pop", "0x001c Return", "0x001d End"}},
  // An anonymous function of two parameters and an empty body.
  {"anonymous function",
   "9B 09 00 00 02 00 61 00 62 00 00 00  00",
   {"0x000f DefineFunction \"\" (a, b) size 0 -> 0x001b", "0x001b End"}},
  // A branch may go to the end of the function body it is in (0x17 + 6).
  {"branch to the end of a function body",
   "9B 05 00 00 00 00 06 00  99 02 00 01 00  06  00",
   {"0x000f DefineFunction \"\" () size 6 -> 0x001d", "0x0017 Jump +1 -> 0x001d",
    "0x001c Play", "0x001d End"}},
  // SWF4 code, as the SWF4 dialect compiles
  //   if (frameLoaded(2)) play(); tellTarget("/a") stop();; clip.x = 10;
  // WaitForFrame skips the first jump until frame 2 is loaded; properties
  // are set with their number pushed as a float.
  {"SWF4 actions",
   "8A 03 00 02 00 01  99 02 00 05 00  99 02 00 01 00  06"
   "  8B 03 00 2F 61 00  07  8B 01 00 00"
   "  96 06 00 00 63 6C 69 70 00  96 05 00 01 00 00 00 00  96 04 00 00 31 30 00  23  00",
   {"0x000f WaitForFrame frame 2 skip 1", "0x0015 Jump +5 -> 0x001f", "0x001a Jump +1 -> 0x0020",
    "0x001f Play", "0x0020 SetTarget \"/a\"", "0x0026 Stop", "0x0027 SetTarget \"\"",
    "0x002b Push string \"clip\"", "0x0034 Push float 0", "0x003c Push string \"10\"",
    "0x0043 SetProperty", "0x0044 End"}},
  // The body of 2 bytes follows the 5-byte With at 0x0f: 0x14..0x16.
  {"with",
   "94 02 00 02 00  06 07  00",
   {"0x000f With size 2 -> 0x0016", "0x0014 Play", "0x0015 Stop", "0x0016 End"}},
};

TEST_F(DumpActions, ListsBodies) {
  for (const BodyCase &c : kBodyCases) {
    SCOPED_TRACE(c.name);
    ToolResult r = dump(fromHex(c.hex));
    EXPECT_TRUE(containsLines(r.output, c.lines)) << r.output;
    EXPECT_EQ(r.status, kWellFormed) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}

// Function and with bodies are indented one step deeper than their header.
TEST_F(DumpActions, IndentsBodies) {
  ToolResult r = dump(fromHex("9B 05 00 00 00 00 06 00  94 02 00 01 00  06  07  00"));
  std::vector<std::string> raw;
  std::string line;
  for (char ch : r.output) {
    if (ch == '\n') { raw.push_back(line); line.clear(); }
    else line += ch;
  }
  auto indentOf = [&](const std::string &text) -> int {
    for (const std::string &l : raw) {
      size_t a = l.find_first_not_of(' ');
      if (a != std::string::npos && l.compare(a, text.size(), text) == 0) return int(a);
    }
    ADD_FAILURE() << "no line " << text << " in\n" << r.output;
    return -1;
  };
  // DefineFunction at 0x0f (8 bytes) with a 6-byte body 0x17..0x1d: a With
  // (5 bytes) whose 1-byte body is the Play at 0x1c; then Stop outside both.
  int function = indentOf("0x000f DefineFunction");
  EXPECT_EQ(indentOf("0x0017 With"), function + 2);
  EXPECT_EQ(indentOf("0x001c Play"), function + 4);
  EXPECT_EQ(indentOf("0x001d Stop"), function);
  EXPECT_EQ(indentOf("0x001e End"), function);
}

// A body longer than 62 bytes gets the long tag header: offsets start at 0x13.
TEST_F(DumpActions, LongTagHeader) {
  Bytes actions = {0x96, 66, 0, 0};
  for (int i = 0; i < 64; ++i) actions.push_back('z');
  actions.push_back(0);
  actions.push_back(0x00);
  ToolResult r = dump(actions);
  EXPECT_TRUE(containsLines(r.output, {"0x0013 Push string \"" + std::string(64, 'z') + "\"",
                                       "0x0058 End"}))
      << r.output;
}

// The actions of a clip action record are disassembled too, one step deeper
// than the record's line.  PlaceObject2 body: flags 0x82 (clip actions,
// character), depth 1, id 1, reserved 0, all events 1 (32 bits from version
// 6), one record of events 1 and size 2 holding Play and End, end flags 0.
// The actions start 19 bytes into the body, at 0x0f + 0x13 = 0x22.
TEST_F(DumpActions, ClipActionRecords) {
  constexpr int kPlaceObject2 = 26;
  ToolResult r = dumpFile(movieWithTag(
      kPlaceObject2, fromHex("82 01 00 01 00  00 00 01 00 00 00  01 00 00 00 02 00 00 00"
                             "  06 00  00 00 00 00")));
  EXPECT_TRUE(containsLines(r.output, {"0x0022 Play", "0x0023 End"})) << r.output;
  std::vector<std::string> lines = tulotest::trimmedLines(r.output);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string &l) { return l.rfind("clipaction ", 0) == 0; }),
            1)
      << r.output;
}

// --- single actions and their operands -------------------------------------------

struct ActionCase {
  const char *name;
  const char *hex;   // one action; the test appends End
  const char *line;  // its line, at 0x000f
};

const ActionCase kActionCases[] = {
  {"one-byte action",  "0A",                             "Add"},
  {"one-byte action",  "47",                             "Add2"},
  {"GotoFrame",        "81 02 00 05 00",                 "GotoFrame 5"},
  {"GetURL",           "83 09 00 75 00 5F 62 6C 61 6E 6B 00", "GetURL \"u\" \"_blank\""},
  {"StoreRegister",    "87 01 00 02",                    "StoreRegister 2"},
  {"WaitForFrame",     "8A 03 00 07 00 01",              "WaitForFrame frame 7 skip 1"},
  {"SetTarget",        "8B 01 00 00",                    "SetTarget \"\""},
  {"GoToLabel",        "8C 03 00 61 62 00",              "GoToLabel \"ab\""},
  {"WaitForFrame2",    "8D 01 00 02",                    "WaitForFrame2 skip 2"},
  {"GetURL2 plain",    "9A 01 00 00",                    "GetURL2 method none"},
  {"GetURL2 GET",      "9A 01 00 01",                    "GetURL2 method GET"},
  // 0xC2: load variables (0x80), into a clip (0x40), method POST (2)
  {"GetURL2 flags",    "9A 01 00 C2",                    "GetURL2 method POST, target is a clip, load variables"},
  {"GotoFrame2 play",  "9F 01 00 01",                    "GotoFrame2 and play"},
  {"GotoFrame2 bias",  "9F 03 00 02 10 00",              "GotoFrame2 and stop, scene bias 16"},
  {"Call",             "9E 00 00",                       "Call"},
  // The actions of versions 6 and 7, which the library does not write.
  {"Greater",          "67",                             "Greater"},
  {"StringGreater",    "68",                             "StringGreater"},
  {"Extends",          "69",                             "Extends"},
  {"Throw",            "2A",                             "Throw"},
  {"CastOp",           "2B",                             "CastOp"},
  {"ImplementsOp",     "2C",                             "ImplementsOp"},
  // "f", 2 parameters, 3 registers, flags 21 01: suppress super (0x20) and
  // preload this (0x01) in the first byte, preload global (0x01) in the
  // second; r1 "a", r0 "b"; an empty body ending at 0x12 + 15.
  {"DefineFunction2",  "8E 0F 00 66 00 02 00 03 21 01 01 61 00 00 62 00 00 00",
   "DefineFunction2 \"f\" (r1 a, r0 b) registers 3 preload this,global suppress super size 0 -> 0x0021"},
  // Flags 03: a catch block with a named variable, a finally block; all
  // three blocks empty, so they end with the payload at 0x12 + 9.
  {"Try",              "8F 09 00 03 00 00 00 00 00 00 65 00",
   "Try catch \"e\" finally: try 0, catch 0, finally 0 -> 0x001b"},
  {"Try in a register", "8F 08 00 05 00 00 00 00 00 00 02",
   "Try catch register 2: try 0, catch 0, finally 0 -> 0x001a"},
  {"unknown short",    "01",                             "Unknown 0x01"},
  {"unknown long",     "A0 02 00 AA BB",                 "Unknown 0xa0 (2 bytes)"},
  {"empty push",       "96 00 00",                       "Push"},
};

TEST_F(DumpActions, DecodesOperands) {
  for (const ActionCase &c : kActionCases) {
    SCOPED_TRACE(c.name);
    Bytes actions = fromHex(c.hex);
    size_t end = 0x0f + actions.size();
    actions.push_back(0x00);
    char endLine[32];
    snprintf(endLine, sizeof endLine, "0x%04zx End", end);
    ToolResult r = dump(actions);
    EXPECT_TRUE(containsLines(r.output, {std::string("0x000f ") + c.line, endLine})) << r.output;
  }
}

// What players get past is no fault: empty code runs nothing, and code
// without an End action stops at its end (a warning).
TEST_F(DumpActions, EmptyCodeAndAMissingEnd) {
  ToolResult empty = dump(Bytes{});
  EXPECT_EQ(empty.status, kWellFormed) << empty.output;
  EXPECT_EQ(empty.output.find("tulo-dump:"), std::string::npos) << empty.output;
  ToolResult noEnd = dump(fromHex("06"));
  EXPECT_EQ(noEnd.status, kWellFormed) << noEnd.output;
  EXPECT_TRUE(containsLines(noEnd.output,
                            {"0x000f Play", "tulo-dump: warning at offset 0x0010: the code has no "
                                            "End action; players stop at its end"}))
      << noEnd.output;
}

// DoInitAction: the sprite's id, then its actions (at 0x0f + 2).  No tag
// defines sprite 1 here, which is noted.
TEST_F(DumpActions, DoInitAction) {
  constexpr int kDoInitAction = 59;
  ToolResult r = dumpFile(movieWithTag(kDoInitAction, fromHex("01 00  06 00")));
  EXPECT_EQ(r.status, kWellFormed) << r.output;
  EXPECT_TRUE(containsLines(r.output, {"0x000d tag 59 DoInitAction length 4", "sprite 1",
                                       "0x0011 Play", "0x0012 End"}))
      << r.output;
  EXPECT_TRUE(containsLines(r.output, {"tulo-dump: warning at offset 0x000d: DoInitAction "
                                       "initialises the sprite character 1, which no tag before "
                                       "defines"}))
      << r.output;
}

// Code after the End action is listed, with a warning: players never run it.
TEST_F(DumpActions, CodeAfterEnd) {
  ToolResult r = dump(fromHex("06 00 07 00"));
  EXPECT_EQ(r.status, kWellFormed) << r.output;
  EXPECT_TRUE(containsLines(r.output, {"0x000f Play", "0x0010 End", "0x0011 Stop", "0x0012 End"}))
      << r.output;
  EXPECT_TRUE(containsLines(
      r.output, {"tulo-dump: warning at offset 0x0011: 2 bytes of code after the End action"}))
      << r.output;
}

// --- malformed code: a clear message, never a crash ------------------------------

struct BadCase {
  const char *name;
  const char *hex;
  std::vector<std::string> lines;  // in the listing
  const char *offset;              // of the fault reported on standard error
  const char *message;
};

const BadCase kBadCases[] = {
  // The body ends inside the 3-byte header of a long action.
  {"truncated header", "06 96 01",
   {"0x000f Play", "0x0010 Push (error: action header truncated: 2 of 3 bytes left)"},
   "0x0010", "Push action: action header truncated: 2 of 3 bytes left"},
  // Push of length 5 at 0x0f: payload from 0x12, but only 2 bytes follow.
  {"length past the end", "96 05 00 07 01",
   {"0x000f Push (error: length 5 runs 3 bytes past the end of the code)"},
   "0x000f", "Push action: length 5 runs 3 bytes past the end of the code"},
  // A double needs 8 bytes; the push holds 2.
  {"truncated value", "96 03 00 06 00 00  00",
   {"0x000f Push (error: operands truncated)", "0x0015 End"},
   "0x000f", "Push action: operands truncated"},
  // A string without its terminating zero inside the payload.
  {"unterminated string", "96 03 00 00 61 62  00",
   {"0x000f Push (error: operands truncated)", "0x0015 End"},
   "0x000f", "Push action: operands truncated"},
  {"unknown push type", "96 02 00 0A 00  00",
   {"0x000f Push (error: unknown push type 10)", "0x0014 End"},
   "0x000f", "Push action: unknown push type 10"},
  {"constant without pool", "96 02 00 08 03  00",
   {"0x000f Push constant 3 (error: not in the constant pool)", "0x0014 End"},
   "0x000f", "Push action: constant 3 not in the constant pool"},
  {"payload left over", "81 03 00 05 00 FF  00",
   {"0x000f GotoFrame 5 (error: 1 byte of the payload unread)", "0x0015 End"},
   "0x000f", "GotoFrame action: 1 byte of the payload unread"},
  // Jump +2 from 0x14 lands on 0x16, inside the push at 0x14..0x18.
  {"branch into an action", "99 02 00 02 00  96 02 00 05 01  00",
   {"0x000f Jump +2 -> 0x0016 (error: target not on an action boundary)",
    "0x0014 Push boolean true", "0x0019 End"},
   "0x000f", "Jump action: target 0x0016 not on an action boundary"},
  // 0x0f + 5 + 0x100 = 0x114, far beyond the 6 bytes of code.
  {"branch outside the code", "9D 02 00 00 01  00",
   {"0x000f If +256 -> 0x0114 (error: target outside the code)", "0x0014 End"},
   "0x000f", "If action: target 0x0114 outside the code"},
  // A function whose code size (255) runs past the end of the code.
  // The header ends at 0x17, so the body would end at 0x17 + 0xFF = 0x116.
  {"function body past the end", "9B 05 00 00 00 00 FF 00  06  00",
   {"0x000f DefineFunction \"\" () size 255 -> 0x0116 (error: end of the body outside the code)",
    "0x0017 Play", "0x0018 End"},
   "0x000f", "DefineFunction action: end of the body 0x0116 outside the code"},
  // A with body that ends inside the push after it (0x14 + 2 = 0x16).
  {"with body into an action", "94 02 00 02 00  96 02 00 05 01  00",
   {"0x000f With size 2 -> 0x0016 (error: end of the body not on an action boundary)"},
   "0x000f", "With action: end of the body 0x0016 not on an action boundary"},
  // The function body is 0x17..0x1c; the jump in it goes to 0x17 + 5 + 1.
  {"branch out of a function body", "9B 05 00 00 00 00 05 00  99 02 00 01 00  06  00",
   {"0x0017 Jump +1 -> 0x001d (error: target outside the enclosing body)", "0x001c Play",
    "0x001d End"},
   "0x0017", "Jump action: target 0x001d outside the enclosing body 0x0017..0x001c"},
  // A with body (0x1c..0x1f) reaching past the function body around it
  // (0x17..0x1d).
  {"body past the enclosing body", "9B 05 00 00 00 00 06 00  94 02 00 03 00  06  07  00",
   {"0x0017 With size 3 -> 0x001f (error: end of the body outside the enclosing body)"},
   "0x0017", "With action: end of the body 0x001f outside the enclosing body 0x0017..0x001d"},
  // The function header is cut after its name.
  {"truncated function header", "9B 02 00 66 00  00",
   {"0x000f DefineFunction \"f\" () (error: operands truncated)", "0x0014 End"},
   "0x000f", "DefineFunction action: operands truncated"},
  // Of two faults the first one is reported; the listing marks both.
  // (The jump at 0x14 goes to 0x19 - 1, its own last byte.)
  {"two faults", "96 02 00 0A 00  99 02 00 FF FF  00",
   {"0x000f Push (error: unknown push type 10)",
    "0x0014 Jump -1 -> 0x0018 (error: target not on an action boundary)", "0x0019 End"},
   "0x000f", "Push action: unknown push type 10"},
};

TEST_F(DumpActions, ReportsMalformedCode) {
  for (const BadCase &c : kBadCases) {
    SCOPED_TRACE(c.name);
    ToolResult r = dump(fromHex(c.hex));
    EXPECT_TRUE(containsLines(r.output, c.lines)) << r.output;
    EXPECT_EQ(r.status, kMalformed) << r.output;
    std::string report = std::string("tulo-dump: error at offset ") + c.offset +
                         ": DoAction tag at offset 0x000d: " + c.message;
    EXPECT_TRUE(containsLines(r.output, {report})) << r.output;
  }
}

// Arbitrary bytes as code: the listing ends with a message or an End, never
// with a crash.  The bytes come from a fixed linear congruential sequence,
// biased towards the long actions that carry operands.
TEST_F(DumpActions, SurvivesArbitraryBytes) {
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return uint8_t(state >> 16);
  };
  const uint8_t kLongCodes[] = {0x81, 0x83, 0x87, 0x88, 0x8A, 0x8B, 0x8C, 0x8D,
                                0x94, 0x96, 0x99, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F};
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    Bytes actions;
    int n = 1 + next() % 60;
    for (int i = 0; i < n; ++i) {
      uint8_t b = next();
      actions.push_back(b % 3 == 0 ? kLongCodes[b % sizeof kLongCodes] : next() % 24);
    }
    ToolResult r = dump(actions);
    EXPECT_NE(r.output.find("0x000f"), std::string::npos) << r.output;
    EXPECT_TRUE(r.status == kWellFormed || r.status == kMalformed) << r.output;
  }
}

}  // namespace
