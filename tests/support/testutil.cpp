/*
 * Turns what the library writes into byte vectors and hex text for tests to compare, and parses
 * such text back. The output, block and movie helpers share appendByte as their sink, with the
 * target vector passed as its data pointer. Library messages are formatted into two process-wide
 * lists, which MessageCapture empties and exposes.
 */
#include "testutil.hpp"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tulotest {
namespace {

void appendByte(int b, void *data) {
  static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b));
}

std::vector<std::string> gErrors;
std::vector<std::string> gWarnings;

// Formats in two passes: the first only measures, and works on a copy because vsnprintf uses up
// the va_list it is given. Empty text or a formatting error gives an empty string.
std::string vformat(const char *fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string s(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) vsnprintf(&s[0], size_t(n) + 1, fmt, ap);
  return s;
}

void captureError(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  gErrors.push_back(vformat(fmt, ap));
  va_end(ap);
}

void captureWarning(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  gWarnings.push_back(vformat(fmt, ap));
  va_end(ap);
}

}  // namespace

std::string hex(const uint8_t *data, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

std::string hex(const Bytes &bytes) { return hex(bytes.data(), bytes.size()); }

Bytes fromHex(const std::string &text) {
  Bytes out;
  // -1 means no high digit is waiting. For "A5", hi becomes 10, then 10 * 16 + 5 = 165 is pushed;
  // an odd last digit is dropped.
  int hi = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (hi < 0) hi = v;
    else { out.push_back(uint8_t(hi * 16 + v)); hi = -1; }
  }
  return out;
}

Bytes bits(const std::string &text) {
  Bytes out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    // Each eighth digit starts a zero byte, so unfilled low bits stay 0: "101" gives 0xA0.
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= uint8_t(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes outputBytes(SWFOutput out) {
  Bytes b;
  SWFOutput_writeToMethod(out, appendByte, &b);
  return b;
}

std::string outputHex(SWFOutput out) { return hex(outputBytes(out)); }

Bytes blockBytes(SWFBlock block) {
  Bytes b;
  writeSWFBlockToMethod(block, appendByte, &b);
  return b;
}

std::string blockHex(SWFBlock block) { return hex(blockBytes(block)); }

Bytes movieBytes(SWFMovie movie, int level) {
  Bytes b;
  SWFMovie_output(movie, appendByte, &b, level);
  return b;
}

Bytes uncompressSWF(const Bytes &file) {
  if (file.size() < 8 || file[0] != 'C') throw std::runtime_error("not a compressed SWF");
  // The little-endian length counts the uncompressed file with its 8-byte prefix, hence the
  // minimum of 8 and the subtraction below.
  uLongf length = file[4] | (file[5] << 8) | (file[6] << 16) | (uLongf(file[7]) << 24);
  if (length < 8) throw std::runtime_error("bad length field");
  Bytes out(length);
  std::copy(file.begin(), file.begin() + 8, out.begin());
  out[0] = 'F';
  // Goes in as the room available and comes back as the bytes produced: a body longer than the
  // field says makes uncompress fail, a shorter one shrinks the result.
  uLongf bodyLength = length - 8;
  int rc = uncompress(out.data() + 8, &bodyLength, file.data() + 8, uLong(file.size() - 8));
  if (rc != Z_OK) throw std::runtime_error("inflate failed");
  out.resize(8 + bodyLength);
  return out;
}

Bytes readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string scratchDir(const std::string &name) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(TULO_BINARY_DIR) / "test-scratch" / name;
  // Wipes what an earlier run left under this name, so tests running side by side need different
  // names.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// The previous handlers are saved before being replaced. Since the lists are shared, a nested
// capture also discards what the outer one recorded.
MessageCapture::MessageCapture() : oldError_(SWF_error), oldWarn_(SWF_warn) {
  gErrors.clear();
  gWarnings.clear();
  SWF_error = captureError;
  SWF_warn = captureWarning;
}

MessageCapture::~MessageCapture() {
  SWF_error = oldError_;
  SWF_warn = oldWarn_;
}

// Refers to the live list, which later messages, clear() or a new capture change.
const std::vector<std::string> &MessageCapture::errors() const { return gErrors; }
const std::vector<std::string> &MessageCapture::warnings() const { return gWarnings; }
void MessageCapture::clear() {
  gErrors.clear();
  gWarnings.clear();
}

void resetLibrary() { Tulo_init(); }

}  // namespace tulotest
