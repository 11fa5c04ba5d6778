// error.cpp -- the two process-wide report callbacks and their defaults.
// Every module reports through SWF_error (fatal) and SWF_warn (non-fatal);
// a host may install handlers that return.
#include "tulo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kShortReport = 1024;

// The defaults write to standard error: a host that sends its movie to
// standard output must not find a report inside the file.  A report always
// ends its line, so the next one (or the shell prompt) starts on a fresh
// one; a message that carries its own newline gets no second one.
//
// The handler also reports "Out of memory", so a short message is formatted
// on the stack; a longer one takes the heap and, failing that, goes out cut
// at the stack buffer's size.
void printReport(const char *msg, va_list args) {
  va_list again;
  va_copy(again, args);
  char small[kShortReport];
  const int n = std::vsnprintf(small, sizeof small, msg, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  const char *text = small;
  size_t length = static_cast<size_t>(n);
  char *large = nullptr;
  if (length >= sizeof small) {
    large = static_cast<char *>(std::malloc(length + 1));
    if (large) {
      std::vsnprintf(large, length + 1, msg, again);
      text = large;
    } else {
      length = sizeof small - 1;
    }
  }
  va_end(again);
  std::fwrite(text, 1, length, stderr);
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  std::free(large);
}

}  // namespace

extern "C" {

void warn_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  printReport(msg, args);
  va_end(args);
}

void error_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  printReport(msg, args);
  va_end(args);
  // A failure must not look like success to whoever runs the host.
  std::exit(EXIT_FAILURE);
}

SWFMsgFunc SWF_warn = warn_default;
SWFMsgFunc SWF_error = error_default;

void setSWFWarnFunction(SWFMsgFunc warnfunc) { SWF_warn = warnfunc; }

void setSWFErrorFunction(SWFMsgFunc errorfunc) { SWF_error = errorfunc; }

void SWF_assert(int c) {
  if (!c) SWF_error("failed assertion");
}

}  // extern "C"
