// ranges.cpp -- parsing --chars.
#include "ranges.hpp"

#include <cctype>
#include <cstddef>

namespace tulofont {
namespace {

// Reads the list in one left-to-right pass: parseRanges holds the position, and parseCode takes
// one code from it and leaves it on the first character not consumed. The separators are handled
// in parseRanges alone. Parsing stops at the first error, with a message that quotes the input.
constexpr unsigned kLastCode = 0xFFFF;  // codes of the font file are 16-bit
constexpr size_t kMaxDigits = 6;        // enough for any Unicode code point

// One code at text[pos...]; pos moves past it.
bool parseCode(const std::string &text, size_t &pos, unsigned &code, std::string &error) {
  const size_t start = pos;
  if (pos + 1 < text.size() && (text[pos] == 'U' || text[pos] == 'u') && text[pos + 1] == '+') pos += 2;
  const size_t digits = pos;
  unsigned long value = 0;
  // Takes up to seven digits, one more than allowed, so that the check below sees an overlong
  // code; seven digits are 28 bits, so value cannot overflow.
  while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos])) && pos - digits < kMaxDigits + 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
    value = value * 16 + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
    ++pos;
  }
  if (pos == digits || pos - digits > kMaxDigits) {
    error = "\"" + text.substr(start) + "\" does not start with a hexadecimal code such as U+0041";
    return false;
  }
  if (value > kLastCode) {
    error = text.substr(start, pos - start) + " is above U+FFFF: the font file holds 16-bit codes";
    return false;
  }
  code = static_cast<unsigned>(value);
  return true;
}

}  // namespace

bool parseRanges(const std::string &text, std::vector<CodeRange> &ranges, std::string &error) {
  ranges.clear();
  size_t pos = 0;
  for (;;) {
    const size_t start = pos;
    CodeRange r{};
    if (!parseCode(text, pos, r.first, error)) return false;
    // A lone code is a range of one: "41" gives 0x41 to 0x41.
    r.last = r.first;
    if (pos < text.size() && text[pos] == '-') {
      ++pos;
      if (!parseCode(text, pos, r.last, error)) return false;
      if (r.last < r.first) {
        error = text.substr(start, pos - start) + " runs backwards";
        return false;
      }
    }
    // Ranges stay in input order, neither sorted nor merged; after a later error the earlier ones
    // remain in the vector.
    ranges.push_back(r);
    if (pos == text.size()) return true;
    if (text[pos] != ',') {
      error = "unexpected \"" + text.substr(pos) + "\" after " + text.substr(start, pos - start);
      return false;
    }
    // A code must follow the comma, so "41," fails in parseCode.
    ++pos;
  }
}

}  // namespace tulofont
