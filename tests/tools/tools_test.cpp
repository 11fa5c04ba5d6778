// What every tool does with its command line: --help prints the usage and
// exits 0, --version prints the library's version and exits 0, a usage
// error exits 2 with a message, a failure exits 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

namespace {

// One command line and what it must produce. The test below runs each row through runTool and
// checks the exit status and the beginning of the output, so a new case needs only a new row.
struct Row {
  const char *tool;
  std::vector<std::string> args;
  int status;
  // Matched as a prefix, so text after it is free; the --version rows end in "\n" so that a longer
  // version string cannot pass.
  std::string says;   // the start of the output
};

TEST(Tools, HelpVersionUsageErrorsAndFailures) {
  // A std::string rather than the bare literal, so that + can join it to the literals in the rows.
  const std::string version = TULO_VERSION_STRING;
  const Row rows[] = {
    {"tulo-dump",    {"--help"},            0, "usage: tulo-dump"},
    {"tulo-dump",    {"--version"},         0, "tulo-dump " + version + "\n"},
    {"tulo-dump",    {"--bogus", "x.swf"},  2, "tulo-dump: unknown option '--bogus'"},
    {"tulo-dump",    {},                    2, "tulo-dump: no file given"},
    {"tulo-dump",    {"missing.swf"},       1, "tulo-dump: cannot read missing.swf"},
    {"tulo-compile", {"--help"},            0, "usage: tulo-compile"},
    {"tulo-compile", {"--version"},         0, "tulo-compile " + version + "\n"},
    {"tulo-compile", {"--bogus", "x.as"},   2, "tulo-compile: unknown option '--bogus'"},
    {"tulo-compile", {"missing.as"},        1, "tulo-compile: cannot read 'missing.as'"},
    {"tulo-image",   {"--help"},            0, "usage: tulo-image"},
    {"tulo-image",   {"--version"},         0, "tulo-image " + version + "\n"},
    {"tulo-image",   {"--bogus", "x.png"},  2, "tulo-image: unknown option '--bogus'"},
    {"tulo-image",   {"missing.png"},       1, "tulo-image: cannot read 'missing.png'"},
    {"tulo-dbl",     {"--help"},            0, "usage: tulo-dbl"},
    {"tulo-dbl",     {"--version"},         0, "tulo-dbl " + version + "\n"},
    {"tulo-dbl",     {"--bogus", "x.png"},  2, "tulo-dbl: unknown option '--bogus'"},
    {"tulo-dbl",     {"missing.png"},       1, "tulo-dbl: cannot open missing.png"},
    {"tulo-font",    {"--help"},            0, "usage: tulo-font"},
    {"tulo-font",    {"--version"},         0, "tulo-font " + version + "\n"},
    {"tulo-font",    {"--bogus", "a", "b"}, 2, "tulo-font: unknown option --bogus"},
    {"tulo-font",    {"missing.ttf", "out.font"}, 1, "tulo-font: "},
  };
  // Tools run with this as their current directory, so the relative missing.* names are looked up
  // here, where the test creates no such file.
  const std::string dir = tulotest::scratchDir("tools-command-lines");
  for (const Row &row : rows) {
    std::string call = row.tool;
    for (const std::string &a : row.args) call += " " + a;
    SCOPED_TRACE(call);
    // Standard error is merged into r.output, so one check serves both usage texts and error
    // messages.
    const tulotest::ToolResult r = tulotest::runTool(row.tool, row.args, dir);
    EXPECT_EQ(r.status, row.status) << r.output;
    // compare clips to the output's length, so output shorter than says gives nonzero and fails
    // instead of throwing.
    EXPECT_EQ(r.output.compare(0, row.says.size(), row.says), 0) << r.output;
  }
}

}  // namespace
