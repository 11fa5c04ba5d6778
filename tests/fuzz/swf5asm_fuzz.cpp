// swf5asm_fuzz: libFuzzer target for the SWF5 inline assembler.  The input
// is the text of an asm block between two statements, so that nearly every
// run reaches the assembler's grammar, its mnemonics, pushes and branch
// labels; what compiles is checked as by swf5_fuzz (compilecheck.hpp).
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the assembler scripts of the compiler tests, which fuzz_seeds
// collects (the part inside the braces).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compilecheck.hpp"
#include "fuzzcheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  Tulo_useSWFVersion(5);
  const std::string body(reinterpret_cast<const char *>(data), size);
  fuzzcheck::checkCompile("x = 1;\nasm {\n" + body + "\n}\ny = x;\n");
  return 0;
}
