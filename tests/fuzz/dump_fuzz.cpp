// dump_fuzz: libFuzzer target for tulo-dump's reader as a whole
// (dump::dumpFile): the prefix, inflating a compressed body, the header and
// every tag decoder, nested sprites and the action disassembler.  Any bytes
// must give a listing and an exit status, never a crash, a hang, a read out
// of bounds or memory beyond the reader's stated limits.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the movies fuzz_seeds writes (the examples' and the tests' kinds of
// tags, plain and compressed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "dump.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The decoders register themselves at start-up: none means the program
  // was linked without them, and only the tag walk would be fuzzed.
  if (dump::decoders().empty()) abort();
  const std::vector<uint8_t> file(data, data + size);
  std::ostringstream listing, diagnostics;
  const int status = dump::dumpFile(file, listing, diagnostics);
  if (status < 0 || status > 2) abort();
  // A malformed file is reported: one error line.
  if (status == 1 && diagnostics.str().find("tulo-dump: error at offset ") == std::string::npos) abort();
  return 0;
}
