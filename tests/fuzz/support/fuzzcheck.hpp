// fuzzcheck.hpp -- the oracles the fuzz targets share.  Each check that
// fails prints what is wrong on standard error and aborts, which libFuzzer
// (and the replay driver) report as a finding.
#ifndef TULO_FUZZCHECK_HPP
#define TULO_FUZZCHECK_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace fuzzcheck {

// Prints "fuzz check failed: <what>" and aborts.
[[noreturn]] void fail(const std::string &what);

// Installs error and warning handlers that return (and print nothing): a
// report is expected, a crash or a bad file is not.  Counts the reports.
void quietHandlers();
long errorCount();
long warningCount();

// Completes the block and writes it: the bytes written must be the total
// completion gave, and the tag header's code and length must match the
// block's type and the body written.  Returns the tag (header and body),
// which is empty for a block that writes nothing.
std::vector<uint8_t> tagBytes(SWFBlock block);
// The same, returning the total only.
long checkBlock(SWFBlock block);

// The body of a DoAction tag, a clip action or a button action: a run of
// whole actions (1 byte below 0x80, else code, UI16 length, data) that ends
// with ActionEnd, every Jump and If landing on the start of an action of
// the run or its end, every DefineFunction and With body, every Try block
// and every WaitForFrame skip ending on an action boundary.
void checkActionBody(const uint8_t *code, size_t size, const std::string &what);
// The bytes of an action block (SWFAction), written through its block hooks.
std::vector<uint8_t> actionBytes(SWFAction action);

// tulo-dump's reader must list the file without an error or a warning.
void checkMovieFile(const std::vector<uint8_t> &swf, const std::string &what);

// The bytes of a whole movie, through SWFMovie_output (level -1: plain).
std::vector<uint8_t> movieBytes(SWFMovie movie, int level);

}  // namespace fuzzcheck

#endif
