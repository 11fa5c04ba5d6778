// error.cpp -- the two process-wide report callbacks and their defaults.
// Every module reports through SWF_error (fatal) and SWF_warn (non-fatal);
// a host may install handlers that return.
#include "tulo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" {

void warn_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  std::vprintf(msg, args);
  va_end(args);
}

void error_default(const char *msg, ...) {
  va_list args;
  va_start(args, msg);
  std::vprintf(msg, args);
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
