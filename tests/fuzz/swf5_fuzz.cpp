// Fuzz target for the SWF5 script compiler: any bytes, as a script, must
// compile or be reported, never crash, hang or leak.
//
//   clang++ -fsanitize=fuzzer,address,undefined swf5_fuzz.cpp <libtulo.a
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
  const std::string script(reinterpret_cast<const char *>(data), size);
  SWFAction action = compileSWFActionCode(script.c_str());
  if (action) destroySWFAction(action);
  return 0;
}
