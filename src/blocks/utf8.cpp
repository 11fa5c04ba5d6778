// utf8.cpp -- UTF-8 to 16-bit character codes.
//
// Only the one-, two- and three-byte forms exist here: a code is 16 bits, so
// a four-byte lead (a character above U+FFFF) ends the decoding, as does a
// stray continuation byte.  Continuation bytes are taken as they come (their
// 10xxxxxx pattern is not checked) and overlong forms are accepted; texts
// stored with such bytes keep decoding as they always did.
#include "blocks/utf8.h"

#include "tulo.h"

namespace {

constexpr unsigned short kNoChar = 0xFFFF;  // end of text or an undecodable byte
constexpr int kExpandStep = 256;           // codes per growth of an expansion

// Length of the sequence a lead byte starts: 1, 2 or 3, or 0 for a byte that
// starts no sequence of this decoder (a continuation byte, a four-byte lead
// and above).
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 0;
}

// Whether the n - 1 bytes after the lead are all there (none is the NUL).
bool complete(const unsigned char *s, int n) {
  for (int i = 1; i < n; ++i)
    if (s[i] == 0) return false;
  return true;
}

}  // namespace

unsigned short UTF8GetChar(const char **strptr) {
  if (!strptr || !*strptr) return kNoChar;
  const auto *s = reinterpret_cast<const unsigned char *>(*strptr);
  if (s[0] == 0) return kNoChar;
  const int n = sequenceLength(s[0]);
  if (n == 0 || !complete(s, n)) return kNoChar;
  unsigned short code;
  if (n == 1) code = s[0];
  else if (n == 2) code = static_cast<unsigned short>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
  else code = static_cast<unsigned short>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
  *strptr += n;
  return code;
}

int UTF8ExpandString(const char *string, unsigned short **outstr) {
  unsigned short *codes = nullptr;
  int count = 0;
  const char *p = string;
  // U+FFFF itself decodes to the end marker, and so ends the text too.
  for (unsigned short c; (c = UTF8GetChar(&p)) != kNoChar;) {
    if (count % kExpandStep == 0) codes = tulo::growArray(codes, static_cast<size_t>(count) + kExpandStep);
    codes[count++] = c;
  }
  if (outstr) *outstr = codes;
  else free(codes);
  return count;
}

int UTF8Length(const char *string) {
  if (!string) return 0;
  const auto *s = reinterpret_cast<const unsigned char *>(string);
  int count = 0;
  while (*s) {
    const int n = sequenceLength(*s);
    if (n == 0 || !complete(s, n)) break;
    ++count;
    s += n;
  }
  return count;
}
