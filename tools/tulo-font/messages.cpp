// messages.cpp -- collecting the library's reports.
#include "messages.hpp"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include "libtulo.h"
}

namespace tulofont {
namespace {

std::string gFirstError;

void onError(const char *format, ...) {
  if (!gFirstError.empty()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  gFirstError = text[0] ? text : "error";
}

// Warnings of the library concern its own callers; the tool has none to
// pass on.
void onWarning(const char *, ...) {}

}  // namespace

void collectLibraryMessages() {
  Tulo_setErrorFunction(onError);
  Tulo_setWarnFunction(onWarning);
}

std::string takeLibraryError() {
  std::string e;
  e.swap(gFirstError);
  return e;
}

}  // namespace tulofont
