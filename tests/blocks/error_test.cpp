// Error reporting: the default handlers and SWF_assert.
#include <gtest/gtest.h>
#include <unistd.h>

#include "testutil.hpp"

using tulotest::MessageCapture;

namespace {

// The default error handler prints on standard output and ends the process
// with a failure status.  The statement sends stdout to stderr so that the
// death test can match the message.
TEST(ErrorDeathTest, DefaultErrorPrintsAndExitsWithOne) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        error_default("bad value %d", 7);
      },
      testing::ExitedWithCode(1), "bad value 7");
}

TEST(ErrorDeathTest, LibraryErrorThroughDefaultHandlerExitsWithOne) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        SWF_assert(0);
      },
      testing::ExitedWithCode(1), "failed assertion");
}

TEST(Error, DefaultWarningPrintsExactlyAndReturns) {
  testing::internal::CaptureStdout();
  warn_default("careful: %s", "x");
  warn_default("%d\n", 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "careful: x3\n");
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
