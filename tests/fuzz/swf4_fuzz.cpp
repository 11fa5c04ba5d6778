// Fuzz target for the SWF4 script compiler (the version setting 4): any
// bytes, as a script, must compile or be reported, never crash, hang or
// leak.
//
//   clang++ -fsanitize=fuzzer,address,undefined swf4_fuzz.cpp <libtulo.a
//   built with -fsanitize=fuzzer-no-link,address,undefined> -lz -lpng -lgif
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
#include "libtulo.h"
}

namespace {
void quiet(const char *, ...) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
  Tulo_useSWFVersion(4);
  const std::string script(reinterpret_cast<const char *>(data), size);
  SWFAction action = compileSWFActionCode(script.c_str());
  if (action) destroySWFAction(action);
  return 0;
}
