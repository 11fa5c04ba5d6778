// Error reporting: the default handlers and SWF_assert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testutil.hpp"

using tulotest::MessageCapture;

namespace {

// The default error handler prints on standard error, ends the line and
// ends the process with a failure status.  Standard output is closed in the
// child: a message sent there would be lost and the match fail.
TEST(ErrorDeathTest, DefaultErrorPrintsOnStandardErrorAndExitsWithOne) {
  EXPECT_EXIT(
      {
        close(1);
        error_default("bad value %d", 7);
      },
      testing::ExitedWithCode(1), testing::Eq("bad value 7\n"));
  EXPECT_EXIT(
      {
        close(1);
        error_default("ends its line\n");
      },
      testing::ExitedWithCode(1), testing::Eq("ends its line\n"));
}

TEST(ErrorDeathTest, LibraryErrorThroughDefaultHandlerExitsWithOne) {
  EXPECT_EXIT(
      {
        close(1);
        SWF_assert(0);
      },
      testing::ExitedWithCode(1), testing::Eq("failed assertion\n"));
}

// Nothing reaches standard output, where a host may be writing its movie.
// A message without a newline gets one; one that has its own gets no second.
TEST(Error, DefaultWarningPrintsOnStandardErrorAndReturns) {
  struct Row { const char *name; void (*call)(); const char *printed; };
  const Row rows[] = {
    {"no newline",       [] { warn_default("careful: %s", "x"); }, "careful: x\n"},
    {"own newline",      [] { warn_default("%d\n", 3); },          "3\n"},
    {"leading newline",  [] { warn_default("\n%s", "line"); },     "\nline\n"},
    {"empty",            [] { warn_default("%s", ""); },           "\n"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.call();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.printed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

// A message longer than the handler's stack buffer arrives whole.
TEST(Error, DefaultWarningPrintsLongMessageWhole) {
  const std::string text(5000, 'a');
  testing::internal::CaptureStderr();
  warn_default("%s!", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), text + "!\n");
}

TEST(Error, SettersStoreCallbacks) {
  MessageCapture capture;
  SWFMsgFunc captured = SWF_error;
  setSWFErrorFunction(warn_default);
  EXPECT_EQ(SWF_error, warn_default);
  setSWFWarnFunction(captured);
  EXPECT_EQ(SWF_warn, captured);
}

TEST(Error, AssertReportsOnlyOnZero) {
  MessageCapture capture;
  SWF_assert(1);
  EXPECT_TRUE(capture.errors().empty());
  SWF_assert(0);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "failed assertion");
}

}  // namespace
