// swf4_fuzz: libFuzzer target for the SWF4 script dialect, which
// compileSWFActionCode picks when the version setting is 4.  Any bytes, as a
// script, must compile or be reported, never crash, hang or leak; what
// compiles is checked as by swf5_fuzz (compilecheck.hpp).
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the scripts of the compiler tests, which fuzz_seeds collects.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compilecheck.hpp"
#include "fuzzcheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  Tulo_useSWFVersion(4);
  fuzzcheck::checkCompile(std::string(reinterpret_cast<const char *>(data), size));
  Tulo_useSWFVersion(5);
  return 0;
}
