// ranges.hpp -- the character ranges of --chars: "U+0020-007E,U+00C0-00FF".
#ifndef TULO_FONT_RANGES_HPP
#define TULO_FONT_RANGES_HPP

#include <string>
#include <vector>

namespace tulofont {

struct CodeRange {
  unsigned first;
  unsigned last;  // inclusive
};

// Parses a comma-separated list of codes and code ranges, each code
// hexadecimal with an optional "U+" ("U+0041", "U+0020-007E", "41-5A").
// Codes are 16-bit: anything above U+FFFF is refused, as is a range that
// runs backwards.  On failure returns false and sets error.
bool parseRanges(const std::string &text, std::vector<CodeRange> &ranges, std::string &error);

}  // namespace tulofont

#endif
