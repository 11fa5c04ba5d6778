// Error reporting: the default handlers, the message handlers and SWF_assert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// What a message handler was handed.
struct Received {
  std::vector<std::string> messages;
  std::vector<void *> data;
};

void receive(const char *message, void *userdata) {
  Received *r = static_cast<Received *>(userdata);
  r->messages.push_back(message);
  r->data.push_back(userdata);
}

// Puts the process-wide handlers back as the test found them.
class HandlerGuard {
 public:
  HandlerGuard() : error_(SWF_error), warn_(SWF_warn) {}
  ~HandlerGuard() {
    setSWFErrorFunction(error_);
    setSWFWarnFunction(warn_);
  }

 private:
  SWFMsgFunc error_;
  SWFMsgFunc warn_;
};

// The handler gets the finished text, formatted once by the library, with
// its own pointer; a trailing newline is not part of the text, and outside
// text with conversions in it arrives as it was.
TEST(Error, MessageHandlersGetTheFinishedText) {
  struct Row { const char *name; void (*call)(); const char *text; bool error; };
  const Row rows[] = {
    {"error, formatted",      [] { SWF_error("bad value %d in %s", 7, "x"); }, "bad value 7 in x", true},
    {"error, own newline",    [] { SWF_error("ends its line\n"); },           "ends its line",    true},
    {"warning, formatted",    [] { SWF_warn("careful: %s", "y"); },            "careful: y",       false},
    {"warning, outside text", [] { SWF_warn("%s", "100%s %d"); },              "100%s %d",         false},
    {"library error",         [] { Tulo_useSWFVersion(9); },
     "Only SWF versions 4, 5 and 6 are currently supported!", true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    HandlerGuard guard;
    Received errors, warnings;
    Tulo_setErrorMessageHandler(receive, &errors);
    Tulo_setWarnMessageHandler(receive, &warnings);
    r.call();
    const Received &got = r.error ? errors : warnings;
    const Received &other = r.error ? warnings : errors;
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0], r.text);
    EXPECT_EQ(got.data[0], &got);
    EXPECT_TRUE(other.messages.empty());
  }
  // The handler returned: the library went on (the version was stored).
  EXPECT_EQ(SWF_versionNum, 9);
  Tulo_init();
}

TEST(Error, MessageHandlerGetsLongMessageWhole) {
  HandlerGuard guard;
  Received errors;
  Tulo_setErrorMessageHandler(receive, &errors);
  const std::string text(5000, 'a');
  SWF_error("%s!", text.c_str());
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], text + "!");
}

// A message handler and a printf-style callback replace each other: the one
// installed last gets the reports.
TEST(Error, HandlerInstalledLastReceivesTheReports) {
  HandlerGuard guard;
  Received errors;
  {
    MessageCapture capture;
    const SWFMsgFunc callback = SWF_error;
    Tulo_setErrorMessageHandler(receive, &errors);
    Tulo_setErrorFunction(callback);
    SWF_error("to the callback");
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"to the callback"});
    Tulo_setErrorMessageHandler(receive, &errors);
    SWF_error("to the handler");
    EXPECT_EQ(errors.messages, std::vector<std::string>{"to the handler"});
    EXPECT_EQ(capture.errors().size(), 1u);
  }
}

// A null handler puts the default back: it prints and ends the process.
TEST(ErrorDeathTest, NullMessageHandlerRestoresTheDefault) {
  EXPECT_EXIT(
      {
        close(1);
        Received errors;
        Tulo_setErrorMessageHandler(receive, &errors);
        Tulo_setErrorMessageHandler(nullptr, nullptr);
        SWF_error("bad value %d", 7);
      },
      testing::ExitedWithCode(1), testing::Eq("bad value 7\n"));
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
