// swf5_fuzz: libFuzzer target for the SWF5 script compiler.  Any bytes, as
// a script, must compile or be reported, never crash, hang or leak; what
// compiles must be a valid action body (compilecheck.hpp): whole actions,
// branches on action boundaries, ActionEnd last, the same bytes when the
// script is compiled again.  The constant pool is on, as by default.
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
  Tulo_useSWFVersion(size > 0 && (data[0] & 1) ? 6 : 5);
  fuzzcheck::checkCompile(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
