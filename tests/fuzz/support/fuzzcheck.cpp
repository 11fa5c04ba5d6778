// fuzzcheck.cpp -- the oracles of fuzzcheck.hpp.
#include "fuzzcheck.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "dump.hpp"

namespace fuzzcheck {
namespace {

// Both counts run on for the life of the process and are not reset here; the reports of one call
// are the difference before and after it.
long errors = 0;
long warnings = 0;
void countError(const char *, ...) { ++errors; }
void countWarning(const char *, ...) { ++warnings; }

// The sink for tagBytes and movieBytes; data must point to a vector of bytes. The range is tested
// before the cast, which would quietly turn 256 into 0.
void appendByte(int b, void *data) {
  if (b < 0 || b > 255) fail("a sink was given " + std::to_string(b) + ", not a byte");
  static_cast<std::vector<uint8_t> *>(data)->push_back(uint8_t(b));
}

// Action codes whose data the check reads (the rest only need their length).
constexpr int kEnd = 0x00;
constexpr int kFirstWithLength = 0x80;
constexpr int kWaitForFrame = 0x8A;    // UI16 frame, UI8 skip count
constexpr int kWaitForFrame2 = 0x8D;   // UI8 skip count
constexpr int kWith = 0x94;            // UI16 body size
constexpr int kJump = 0x99;            // SI16 offset from the next action
constexpr int kDefineFunction = 0x9B;  // name, UI16 n, n names, UI16 body size
constexpr int kIf = 0x9D;              // SI16 offset from the next action

// Low byte first: 43 02 gives 0x0243. The caller makes sure that two bytes are there.
unsigned u16(const uint8_t *p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

}  // namespace

// Callers carry on without a return after a failed check, so this must not come back.
void fail(const std::string &what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void quietHandlers() {
  Tulo_setErrorFunction(countError);
  Tulo_setWarnFunction(countWarning);
}
long errorCount() { return errors; }
long warningCount() { return warnings; }

std::vector<uint8_t> tagBytes(SWFBlock block) {
  const long total = completeSWFBlock(block);
  std::vector<uint8_t> bytes;
  const long written = writeSWFBlockToMethod(block, appendByte, &bytes);
  const std::string kind = "block of type " + std::to_string(SWFBlock_getType(block));
  if (written != total || long(bytes.size()) != total)
    fail(kind + " completes to " + std::to_string(total) + " bytes, returns " +
         std::to_string(written) + " from its write and writes " + std::to_string(bytes.size()));
  // Returns before the header is read, as there are no bytes to read it from.
  if (total == 0) return bytes;  // a block that writes nothing
  if (total < 2) fail(kind + " writes " + std::to_string(total) + " byte");
  // RECORDHEADER: UI16 code << 6 | length, 0x3F escaping to a UI32 length.
  size_t header = 2;
  // The low six bits are the length and the rest is the code: 0x0243 is code 9, length 3.
  size_t length = u16(bytes.data()) & 0x3F;
  if (length == 0x3F) {
    if (total < 6) fail(kind + " has a long header cut short");
    // Two little-endian halves make the UI32: 00 00 01 00 gives 65536.
    length = u16(bytes.data() + 2) | size_t(u16(bytes.data() + 4)) << 16;
    header = 6;
  }
  if (header + length != bytes.size())
    fail(kind + ": the tag header gives " + std::to_string(length) + " bytes, the body has " +
         std::to_string(bytes.size() - header));
  if (int(u16(bytes.data()) >> 6) != int(SWFBlock_getType(block)))
    fail(kind + " writes the tag code " + std::to_string(u16(bytes.data()) >> 6));
  return bytes;
}

long checkBlock(SWFBlock block) { return long(tagBytes(block).size()); }

// One walk over the actions notes where each starts and where branches, bodies and skips lead.
// Those are judged only after the walk, because a forward branch may land on an action not yet
// reached.
void checkActionBody(const uint8_t *code, size_t size, const std::string &what) {
  auto bad = [&](const std::string &why) { fail(what + ": " + why); };
  // The size is tested first, so that an empty body is reported and not indexed at -1.
  if (size == 0 || code[size - 1] != kEnd) bad("the actions do not end with ActionEnd");
  std::set<size_t> starts;
  struct Target { size_t from; long to; const char *kind; };
  std::vector<Target> targets;
  size_t p = 0;
  // Actions that count the actions they skip: (start of the next, count).
  std::vector<std::pair<size_t, unsigned>> skips;
  while (p < size) {
    starts.insert(p);
    const int op = code[p];
    if (op < kFirstWithLength) { ++p; continue; }
    if (size - p < 3) bad("an action header runs past the end at " + std::to_string(p));
    const size_t length = u16(code + p + 1);
    // The length leaves out the three header bytes. Once next is known to be within size, the
    // operands at d can be read up to length.
    const size_t next = p + 3 + length;
    if (next > size) bad("action " + dump::hexByte(unsigned(op)) + " at " + std::to_string(p) + " runs past the end");
    const uint8_t *d = code + p + 3;
    if ((op == kJump || op == kIf)) {
      if (length != 2) bad("a branch at " + std::to_string(p) + " has length " + std::to_string(length));
      // The offset is signed and counts from the next action: a jump at 10 has its next at 15, so
      // -5 lands on the jump itself. The sum is a long so that a target before the start stays
      // negative and is caught below.
      targets.push_back({p, long(next) + int16_t(u16(d)), "branch"});
    } else if (op == kWith) {
      if (length != 2) bad("With at " + std::to_string(p) + " has length " + std::to_string(length));
      targets.push_back({p, long(next + u16(d)), "With body"});
    } else if (op == kDefineFunction) {
      size_t q = 0;
      // Moves q past one name and its zero byte. As q never exceeds length, the subtractions below
      // cannot wrap.
      auto skipString = [&] {
        while (q < length && d[q] != 0) ++q;
        if (q == length) bad("DefineFunction at " + std::to_string(p) + " has an unterminated name");
        ++q;
      };
      skipString();
      if (length - q < 2) bad("DefineFunction at " + std::to_string(p) + " is cut short");
      const unsigned params = u16(d + q);
      q += 2;
      for (unsigned i = 0; i < params; ++i) skipString();
      // Just the body size may remain. A function "f" without parameters has length 6: two bytes
      // of name, two of count, two of size.
      if (length - q != 2) bad("DefineFunction at " + std::to_string(p) + " has the wrong length");
      targets.push_back({p, long(next + u16(d + q)), "function body"});
    } else if (op == kWaitForFrame) {
      if (length != 3) bad("WaitForFrame at " + std::to_string(p) + " has length " + std::to_string(length));
      skips.push_back({next, d[2]});
    } else if (op == kWaitForFrame2) {
      if (length != 1) bad("WaitForFrame2 at " + std::to_string(p) + " has length " + std::to_string(length));
      skips.push_back({next, d[0]});
    }
    p = next;
  }
  // The end counts as a boundary, so a branch or body may stop right behind the last action.
  starts.insert(size);
  for (const Target &t : targets)
    if (t.to < 0 || !starts.count(size_t(t.to)))
      bad(std::string("the ") + t.kind + " of the action at " + std::to_string(t.from) +
          " ends at " + std::to_string(t.to) + ", not on an action boundary");
  for (const auto &skip : skips) {
    auto it = starts.find(skip.first);
    // Each step passes one action. With starts 0, 6, 7 and the end 8, a WaitForFrame at 0 may skip
    // two actions from 6, while a third step runs off the set.
    for (unsigned i = 0; i < skip.second && it != starts.end(); ++i) ++it;
    if (it == starts.end()) bad("a WaitForFrame skips past the end of the actions");
  }
}

std::vector<uint8_t> actionBytes(SWFAction action) {
  std::vector<uint8_t> bytes = tagBytes(reinterpret_cast<SWFBlock>(action));
  const size_t header = bytes.size() >= 2 && (u16(bytes.data()) & 0x3F) == 0x3F ? 6 : 2;
  // tagBytes has already checked the header, so it is only cut off here; the minimum keeps the
  // erase in range when the block wrote nothing.
  bytes.erase(bytes.begin(), bytes.begin() + std::min(header, bytes.size()));
  return bytes;
}

void checkMovieFile(const std::vector<uint8_t> &swf, const std::string &what) {
  std::ostringstream listing, diagnostics;
  const int status = dump::dumpFile(swf, listing, diagnostics);
  // Any diagnostic text fails the file, even when the status is 0.
  if (status != 0 || !diagnostics.str().empty())
    fail(what + ": tulo-dump gives status " + std::to_string(status) + ":\n" + diagnostics.str());
  // Every tag is one tulo-dump decodes (so its length was checked against
  // its fields), or a ShowFrame or End tag, which have no body.  Tag lines
  // read "0x0014 tag 9 SetBackgroundColor length 3".
  std::istringstream lines(listing.str());
  for (std::string line; std::getline(lines, line);) {
    const size_t tag = line.find(" tag ");
    // Passes over listing lines that are not tag lines. A line holding " tag " has a character
    // other than a space, so the search for one succeeds.
    if (tag == std::string::npos || line.compare(line.find_first_not_of(' '), 2, "0x") != 0) continue;
    int code = -1;
    size_t length = 0;
    char name[64] = "";
    if (std::sscanf(line.c_str() + tag, " tag %d %63s length %zu", &code, name, &length) != 3) continue;
    const bool bodiless = code == 0 || code == 1;
    if (bodiless ? length != 0 : !dump::decoders().count(code))
      fail(what + ": the file holds " + line.substr(line.find_first_not_of(' ')) +
           (bodiless ? ", which has no body" : ", which tulo-dump does not decode"));
  }
}

std::vector<uint8_t> movieBytes(SWFMovie movie, int level) {
  std::vector<uint8_t> bytes;
  const int n = SWFMovie_output(movie, appendByte, &bytes, level);
  // The returned count is held against what the sink received.
  if (n != int(bytes.size()))
    fail("SWFMovie_output returns " + std::to_string(n) + " after writing " + std::to_string(bytes.size()) + " bytes");
  return bytes;
}

}  // namespace fuzzcheck
