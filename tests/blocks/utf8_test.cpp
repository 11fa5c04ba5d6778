// UTF-8 decoding into 16-bit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testutil.hpp"

using namespace tulotest;

namespace {

// The advance separates two meanings of 0xFFFF: with 0 the decoder stopped at the end or at bytes
// it does not decode, with 3 it read a real U+FFFF.
struct CharCase { const char *name; const char *bytes; unsigned short code; int advance; };
// A two-byte character takes five bits of the lead and six of the next byte: C3 A9 gives 3 << 6 |
// 0x29 = 0xE9. The top bits of the second byte are ignored, so C3 29 gives the same code.
const CharCase kCharCases[] = {
  // name                          bytes            code    advance
  {"ASCII",                        "41",            0x41,   1},
  {"two bytes",                    "C3 A9",         0xE9,   2},
  {"three bytes",                  "E2 82 AC",      0x20AC, 3},
  {"U+FFFF decodes like the end",  "EF BF BF",      0xFFFF, 3},
  {"overlong two bytes",           "C1 81",         0x41,   2},
  {"continuation not checked",     "C3 29",         0xE9,   2},
  {"four-byte lead",               "F0 9F 98 80",   0xFFFF, 0},
  {"lone continuation byte",       "80",            0xFFFF, 0},
  {"two bytes cut by the end",     "C3",            0xFFFF, 0},
  {"three bytes cut by the end",   "E2 82",         0xFFFF, 0},
  {"the end",                      "",              0xFFFF, 0},
};

// The std::string supplies the zero that ends the text, which is what cuts a sequence short in the
// cases that stop early.
std::string text(const char *hexBytes) {
  const Bytes b = fromHex(hexBytes);
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST(UTF8, GetChar) {
  for (const CharCase &c : kCharCases) {
    SCOPED_TRACE(c.name);
    const std::string s = text(c.bytes);
    // The decoder moves this pointer, so its distance from the start is the number of bytes
    // consumed.
    const char *p = s.c_str();
    EXPECT_EQ(UTF8GetChar(&p), c.code);
    EXPECT_EQ(p - s.c_str(), c.advance);
  }
}

TEST(UTF8, ExpandString) {
  struct Row { const char *name; std::string text; std::vector<unsigned short> codes; };
  const Row rows[] = {
    {"héllo",                          text("68 C3 A9 6C 6C 6F"), {0x68, 0xE9, 0x6C, 0x6C, 0x6F}},
    {"stops at a four-byte lead",      text("41 F0 9F 98 80 42"), {0x41}},
    {"stops at U+FFFF",                text("41 EF BF BF 42"),    {0x41}},
    {"keeps what came before a cut",   text("41 42 C3"),          {0x41, 0x42}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    unsigned short *codes = nullptr;
    const int n = UTF8ExpandString(row.text.c_str(), &codes);
    // Stops the test on a wrong count, before the next line reads n codes from the array.
    ASSERT_EQ(n, int(row.codes.size()));
    EXPECT_EQ(std::vector<unsigned short>(codes, codes + n), row.codes);
    // The array belongs to the caller and is released with free().
    free(codes);
  }
}

TEST(UTF8, ExpandEmptyStringStoresNull) {
  // The pointer starts as its own address, so a null afterwards must have been stored by the call.
  unsigned short *codes = reinterpret_cast<unsigned short *>(&codes);  // anything but null
  EXPECT_EQ(UTF8ExpandString("", &codes), 0);
  EXPECT_EQ(codes, nullptr);
}

TEST(UTF8, ExpandPastOneGrowthStep) {
  const std::string s(300, 'x');
  unsigned short *codes = nullptr;
  ASSERT_EQ(UTF8ExpandString(s.c_str(), &codes), 300);
  // The first and last codes show that growing the array kept the early ones and reached the end.
  EXPECT_EQ(codes[0], 'x');
  EXPECT_EQ(codes[299], 'x');
  free(codes);
}

TEST(UTF8, Length) {
  struct Row { const char *name; std::string text; int length; };
  // Counts can differ from ExpandString: 41 EF BF BF 42 has length 3 but expands to one code,
  // because expansion takes U+FFFF for the end.
  const Row rows[] = {
    {"héllo",                          text("68 C3 A9 6C 6C 6F"), 5},
    {"empty",                          "",                        0},
    {"a lone lead at the end",         text("68 C3"),             1},
    {"a three-byte lead cut short",    text("68 E2 82"),          1},
    {"stops at a four-byte lead",      text("41 F0 9F 98 80 42"), 1},
    {"stops at a continuation byte",   text("41 80 42"),          1},
    {"U+FFFF counts as a character",   text("41 EF BF BF 42"),    3},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(UTF8Length(row.text.c_str()), row.length);
  }
}
