// error.cpp -- the two process-wide report callbacks, their defaults and the
// message handlers.  Every module reports through SWF_error (fatal) and
// SWF_warn (non-fatal); a host may install handlers that return.
#include "tulo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kShortReport = 1024;

// The text of one report, formatted once.  "Out of memory" is reported too,
// so a short message is formatted on the stack; a longer one takes the heap
// and, failing that, is cut at the stack buffer's size.  The trailing
// newline some messages carry is not part of the text: the default handlers
// end every line themselves, and a message handler gets the bare text.
class Report {
 public:
  Report(const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small_, sizeof small_, format, args);
    if (n < 0) {
      small_[0] = '\0';
    } else if (static_cast<size_t>(n) < sizeof small_) {
      length_ = static_cast<size_t>(n);
    } else {
      large_ = static_cast<char *>(std::malloc(static_cast<size_t>(n) + 1));
      if (large_) {
        std::vsnprintf(large_, static_cast<size_t>(n) + 1, format, again);
        text_ = large_;
        length_ = static_cast<size_t>(n);
      } else {
        length_ = sizeof small_ - 1;
      }
    }
    va_end(again);
    if (length_ > 0 && text_[length_ - 1] == '\n') text_[--length_] = '\0';
  }
  ~Report() { std::free(large_); }
  Report(const Report &) = delete;
  Report &operator=(const Report &) = delete;

  const char *text() const { return text_; }

  // The defaults write to standard error: a host that sends its movie to
  // standard output must not find a report inside the file.
  void print() const {
    std::fwrite(text_, 1, length_, stderr);
    std::fputc('\n', stderr);
  }

 private:
  char small_[kShortReport];
  char *large_ = nullptr;
  char *text_ = small_;
  size_t length_ = 0;
};

// The message handlers, active while SWF_error (SWF_warn) is the forwarder.
SWFMessageHandler gErrorHandler = nullptr;
void *gErrorData = nullptr;
SWFMessageHandler gWarnHandler = nullptr;
void *gWarnData = nullptr;

void forwardError(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  const Report report(msg, args);
  va_end(args);
  // Read at the call: the handler may install another one.
  if (gErrorHandler) gErrorHandler(report.text(), gErrorData);
}

void forwardWarning(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  const Report report(msg, args);
  va_end(args);
  if (gWarnHandler) gWarnHandler(report.text(), gWarnData);
}

}  // namespace

extern "C" {

void warn_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  const Report report(msg, args);
  va_end(args);
  report.print();
}

void error_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  {
    const Report report(msg, args);
    report.print();
  }
  va_end(args);
  // A failure must not look like success to whoever runs the host.
  std::exit(EXIT_FAILURE);
}

SWFMsgFunc SWF_warn = warn_default;
SWFMsgFunc SWF_error = error_default;

void setSWFWarnFunction(SWFMsgFunc warnfunc) {
  gWarnHandler = nullptr;
  gWarnData = nullptr;
  SWF_warn = warnfunc;
}

void setSWFErrorFunction(SWFMsgFunc errorfunc) {
  gErrorHandler = nullptr;
  gErrorData = nullptr;
  SWF_error = errorfunc;
}

void Tulo_setErrorMessageHandler(SWFMessageHandler handler, void *userdata) {
  gErrorHandler = handler;
  gErrorData = handler ? userdata : nullptr;
  SWF_error = handler ? forwardError : error_default;
}

void Tulo_setWarnMessageHandler(SWFMessageHandler handler, void *userdata) {
  gWarnHandler = handler;
  gWarnData = handler ? userdata : nullptr;
  SWF_warn = handler ? forwardWarning : warn_default;
}

void SWF_assert(int c) {
  if (!c) SWF_error("failed assertion");
}

}  // extern "C"
