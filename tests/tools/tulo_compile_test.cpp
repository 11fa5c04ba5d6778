// Runs tulo-compile on small scripts and checks the movies it writes, its
// messages and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

using tulotest::Bytes;
using tulotest::fromHex;
using tulotest::runTool;
using tulotest::ToolResult;

namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

class TuloCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tulotest::scratchDir(std::string("tulo_compile_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string write(const std::string &name, const std::string &text) {
    std::string path = dir_ + "/" + name;
    tulotest::writeFile(path, Bytes(text.begin(), text.end()));
    return path;
  }
  ToolResult run(const std::vector<std::string> &args) {
    ToolResult r = runTool("tulo-compile", args, dir_);
    EXPECT_FALSE(r.signalled) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    return r;
  }
  bool exists(const std::string &name) const { return fs::exists(dir_ + "/" + name); }
  Bytes read(const std::string &name) const { return tulotest::readFile(dir_ + "/" + name); }

  std::string dir_;
};

bool containsBytes(const Bytes &hay, const Bytes &needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// The DoAction tag of "x = 1;": header 13 03 (code 12 << 6 | length 19),
// then the pool ["x"], one push of the pool index 0 and the integer 1,
// SetVariable and End.
const char *kAssignmentTag =
    "13 03  88 04 00 01 00 78 00  96 07 00 08 00 07 01 00 00 00  1D  00";

TEST_F(TuloCompile, WritesOneFrameMovie) {
  write("prog.as", "x = 1;\n");
  ToolResult r = run({"prog.as"});
  ASSERT_EQ(r.status, kOk) << r.output;
  ASSERT_TRUE(exists("prog.swf"));
  Bytes file = read("prog.swf");
  ASSERT_GE(file.size(), 21u);
  EXPECT_EQ(tulotest::hex(file.data(), 4), "46 57 53 05");  // "FWS", version 5
  size_t length = file[4] | (file[5] << 8) | (file[6] << 16) | (size_t(file[7]) << 24);
  EXPECT_EQ(length, file.size());
  EXPECT_TRUE(containsBytes(file, fromHex(kAssignmentTag))) << tulotest::hex(file);
  // One ShowFrame (40 00) followed by End (00 00) closes the file.
  EXPECT_EQ(tulotest::hex(file.data() + file.size() - 4, 4), "40 00 00 00");
}

// Size 550x400 at 20 twips per pixel is (0, 11000, 0, 8000): a 15-bit RECT,
// 78 00 05 5F 00 00 0F A0 00; 29.97 frames per second in 8.8 fixed point is
// floor(7672.32) = 7672 = 0x1DF8: F8 1D; then the frame count 1.
TEST_F(TuloCompile, SizeRateVersionAndOutputName) {
  write("prog.as", "x = 1;\n");
  ToolResult r = run({"-v", "6", "-o", "movie.swf", "--size", "550x400", "--rate", "29.97",
                      "prog.as"});
  ASSERT_EQ(r.status, kOk) << r.output;
  EXPECT_FALSE(exists("prog.swf"));
  Bytes file = read("movie.swf");
  ASSERT_GE(file.size(), 21u);
  EXPECT_EQ(tulotest::hex(file.data(), 4), "46 57 53 06");
  EXPECT_EQ(tulotest::hex(file.data() + 8, 13), "78 00 05 5F 00 00 0F A0 00 F8 1D 01 00");
  EXPECT_TRUE(containsBytes(file, fromHex(kAssignmentTag))) << tulotest::hex(file);
}

TEST_F(TuloCompile, OptionsWithEqualsSign) {
  write("prog.as", "x = 1;\n");
  ToolResult r = run({"--size=550x400", "--rate=29.97", "prog.as"});
  ASSERT_EQ(r.status, kOk) << r.output;
  Bytes file = read("prog.swf");
  ASSERT_GE(file.size(), 21u);
  EXPECT_EQ(tulotest::hex(file.data() + 8, 13), "78 00 05 5F 00 00 0F A0 00 F8 1D 01 00");
}

// Version 4 compiles with the SWF4 dialect and writes a version 4 file:
// the DoAction tag (code 12, length 14) pushes the strings "x" and "1" each
// on its own.  An SWF5 construct is a syntax error there.
TEST_F(TuloCompile, Version4) {
  write("prog.as", "x = 1;\n");
  ToolResult r = run({"-v", "4", "prog.as"});
  ASSERT_EQ(r.status, kOk) << r.output;
  Bytes file = read("prog.swf");
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(tulotest::hex(file.data(), 4), "46 57 53 04");
  EXPECT_TRUE(containsBytes(file, fromHex("0E 03  96 03 00 00 78 00  96 03 00 00 31 00  1D  00")));

  write("func.as", "function f() { }\n");
  r = run({"-v", "4", "func.as"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.output.find("Line 1:  Reason: 'syntax error'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("tulo-compile: 'func.as' did not compile"), std::string::npos) << r.output;
  EXPECT_FALSE(exists("func.swf"));
}

// The default output name replaces the script's extension, or adds one.
TEST_F(TuloCompile, DefaultOutputNames) {
  fs::create_directories(dir_ + "/sub.d");
  write("sub.d/script.as", "x = 1;\n");
  write("noext", "x = 1;\n");
  EXPECT_EQ(run({"sub.d/script.as"}).status, kOk);
  EXPECT_TRUE(exists("sub.d/script.swf"));
  EXPECT_EQ(run({"noext"}).status, kOk);
  EXPECT_TRUE(exists("noext.swf"));
}

// A syntax error shows the line up to the error, a caret under its last
// character and the line number; nothing is written.
TEST_F(TuloCompile, SyntaxError) {
  write("bad.as", "a = 1;\nb = ;\nc = 2;\n");
  ToolResult r = run({"bad.as"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.output.find("b = ;\n    ^\nLine 2:  Reason: 'syntax error'"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("tulo-compile: 'bad.as' did not compile"), std::string::npos)
      << r.output;
  EXPECT_FALSE(exists("bad.swf"));
}

TEST_F(TuloCompile, SyntaxErrorAtEndOfScript) {
  write("bad.as", "a = 1;\nif (a\n");
  ToolResult r = run({"bad.as"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.output.find("Unexpected EOF"), std::string::npos) << r.output;
  EXPECT_FALSE(exists("bad.swf"));
}

// Errors the compiler reports without stopping the parse (a return outside
// a function, an if body too long for its branch) give no action: the tool
// shows them, fails and writes nothing.
TEST_F(TuloCompile, ReportedErrorFailsTheRun) {
  std::string longIf = "if (a) {\n";
  for (int i = 0; i < 3000; ++i) longIf += "x = 1;\n";
  longIf += "}\n";
  struct Case { const char *name; std::string script; const char *message; };
  const Case cases[] = {
      {"ret", "return 1;\n", "return outside function"},
      {"longif", longIf, "branch offset 33000 does not fit in 16 bits"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write(std::string(c.name) + ".as", c.script);
    ToolResult r = run({std::string(c.name) + ".as"});
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tulo-compile: '" + std::string(c.name) + ".as' did not compile"), std::string::npos)
        << r.output;
    EXPECT_FALSE(exists(std::string(c.name) + ".swf"));
  }
}

// A warning is shown and the movie is written.
TEST_F(TuloCompile, WarningKeepsTheMovie) {
  write("warn.as", "x = \"\\x41\";\n");
  ToolResult r = run({"warn.as"});
  EXPECT_EQ(r.status, kOk) << r.output;
  EXPECT_NE(r.output.find("unsupported escape sequence"), std::string::npos) << r.output;
  EXPECT_TRUE(exists("warn.swf"));
}

TEST_F(TuloCompile, EmptyScript) {
  write("empty.as", "");
  ToolResult r = run({"empty.as"});
  EXPECT_EQ(r.status, kOk) << r.output;
  // A DoAction whose body is the End byte alone: 01 03 00.
  EXPECT_TRUE(containsBytes(read("empty.swf"), fromHex("01 03 00")));
}

TEST_F(TuloCompile, UnreadableScripts) {
  fs::create_directories(dir_ + "/folder.as");
  write("nul.as", std::string("x = 1;\0y = 2;\n", 14));
  struct Case { const char *name; std::string script; const char *message; };
  const Case cases[] = {
    {"missing file", "missing.as", "tulo-compile: cannot read 'missing.as': No such file or directory"},
    {"directory",    "folder.as",  "tulo-compile: cannot read 'folder.as': Is a directory"},
    {"zero byte",    "nul.as",     "tulo-compile: 'nul.as' holds a zero byte at offset 6; a script is text"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = run({c.script});
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(exists("missing.swf"));
  EXPECT_FALSE(exists("folder.swf"));
  EXPECT_FALSE(exists("nul.swf"));
}

TEST_F(TuloCompile, UnwritableOutput) {
  write("prog.as", "x = 1;\n");
  ToolResult r = run({"-o", "no/such/dir/out.swf", "prog.as"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.output.find("tulo-compile: cannot write 'no/such/dir/out.swf': No such file or "
                          "directory"),
            std::string::npos)
      << r.output;
}

TEST_F(TuloCompile, BadCommandLines) {
  write("prog.as", "x = 1;\n");
  write("other.as", "x = 2;\n");
  write("movie.swf", "x = 3;\n");
  struct Case { std::vector<std::string> args; const char *message; };
  const Case cases[] = {
    {{}, "tulo-compile: no script given"},
    {{"prog.as", "other.as"}, "tulo-compile: one script at a time, not 'prog.as' and 'other.as'"},
    {{"--bogus", "prog.as"}, "tulo-compile: unknown option '--bogus'"},
    {{"--bogus=1", "prog.as"}, "tulo-compile: unknown option '--bogus=1'"},
    {{"-v", "7", "prog.as"}, "tulo-compile: -v takes 4, 5 or 6, not '7'"},
    {{"-v", "", "prog.as"}, "tulo-compile: -v takes 4, 5 or 6, not ''"},
    {{"prog.as", "-v"}, "tulo-compile: option -v needs a value"},
    {{"prog.as", "-o"}, "tulo-compile: option -o needs a value"},
    {{"-o", "", "prog.as"}, "tulo-compile: -o needs a file name"},
    {{"--size", "550", "prog.as"}, "tulo-compile: --size takes WIDTHxHEIGHT in pixels"},
    {{"--size", "0x400", "prog.as"}, "tulo-compile: --size takes WIDTHxHEIGHT in pixels"},
    {{"--size", "550x-1", "prog.as"}, "tulo-compile: --size takes WIDTHxHEIGHT in pixels"},
    {{"--size", "550x400x3", "prog.as"}, "tulo-compile: --size takes WIDTHxHEIGHT in pixels"},
    {{"--size", "1e9x1", "prog.as"}, "tulo-compile: --size takes WIDTHxHEIGHT in pixels"},
    {{"--rate", "fast", "prog.as"}, "tulo-compile: --rate takes frames per second"},
    {{"--rate", "0", "prog.as"}, "tulo-compile: --rate takes frames per second"},
    {{"--rate", "256", "prog.as"}, "tulo-compile: --rate takes frames per second"},
    {{"--rate", "nan", "prog.as"}, "tulo-compile: --rate takes frames per second"},
    {{"prog.as", "--rate"}, "tulo-compile: option --rate needs a value"},
    // Without -o the movie of movie.swf would be movie.swf itself.
    {{"movie.swf"}, "tulo-compile: the movie would replace the script 'movie.swf'"},
  };
  for (const Case &c : cases) {
    std::string joined;
    for (const std::string &a : c.args) joined += "[" + a + "] ";
    SCOPED_TRACE(joined);
    ToolResult r = run(c.args);
    EXPECT_EQ(r.status, kBadUsage) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(exists("prog.swf"));
  EXPECT_EQ(read("movie.swf").size(), 7u);  // the script is left alone
}

// -z writes a compressed file whose body is the plain file's; players read
// compressed files from version 6 on, so -z without -v makes version 6.
TEST_F(TuloCompile, CompressedMovie) {
  write("prog.as", "x = 1;\n");
  struct Row { std::vector<std::string> args; const char *version; };
  const Row rows[] = {
    {{"-z", "-o", "z.swf", "prog.as"}, "06"},
    {{"-z", "-v", "6", "-o", "z.swf", "prog.as"}, "06"},
  };
  ToolResult plain = run({"-v", "6", "-o", "plain.swf", "prog.as"});
  ASSERT_EQ(plain.status, kOk) << plain.output;
  for (const Row &row : rows) {
    ToolResult r = run(row.args);
    ASSERT_EQ(r.status, kOk) << r.output;
    const Bytes file = read("z.swf");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(tulotest::hex(file.data(), 4), std::string("43 57 53 ") + row.version);  // "CWS"
    EXPECT_EQ(tulotest::uncompressSWF(file), read("plain.swf"));
  }
  ToolResult old = run({"-z", "-v", "5", "prog.as"});
  EXPECT_EQ(old.status, kBadUsage);
  EXPECT_NE(old.output.find("tulo-compile: -z writes a compressed movie, which players read from "
                            "version 6 on, not 5"),
            std::string::npos)
      << old.output;
}

// "-" reads the script from standard input and, unless -o names a file,
// writes the movie to standard output; "-o -" writes there too.
TEST_F(TuloCompile, StandardInputAndOutput) {
  write("prog.as", "x = 1;\n");
  ToolResult reference = run({"-o", "reference.swf", "prog.as"});
  ASSERT_EQ(reference.status, kOk) << reference.output;
  const std::string tool = tulotest::shellQuote(tulotest::toolPath("tulo-compile"));
  struct Row { const char *name; std::string command; };
  const Row rows[] = {
    {"stdin to stdout", tool + " - < prog.as > out.swf"},
    {"file to stdout", tool + " -o - prog.as > out.swf"},
    {"stdin to a file", tool + " -o out.swf - < prog.as"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const std::string command = "cd " + tulotest::shellQuote(dir_) + " && " + row.command;
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read("out.swf"), read("reference.swf"));
    EXPECT_FALSE(exists("-.swf"));
  }
}

TEST_F(TuloCompile, Version) {
  ToolResult r = run({"--version"});
  EXPECT_EQ(r.status, kOk);
  EXPECT_EQ(r.output, "tulo-compile " TULO_VERSION_STRING "\n");
}

TEST_F(TuloCompile, Help) {
  ToolResult r = run({"--help"});
  EXPECT_EQ(r.status, kOk);
  EXPECT_NE(r.output.find("usage: tulo-compile [-v 4|5|6] [-o out.swf] [--size WxH] [--rate R] "
                          "script.as"),
            std::string::npos)
      << r.output;
}

}  // namespace
