// dump.hpp -- the pieces tulo-dump's tag decoders share.
//
// tulo-dump reads SWF files on its own, without the library's writer code,
// so that a fault in the writer cannot hide behind the same fault in the
// reader.  Every read is bounds-checked: a decoder that runs past the end of
// its tag body gets zeros and Reader::ok() turns false; the caller then
// reports the offset.
//
// Decoders for a family of tags live in their own file (dump_shapes.cpp,
// dump_actions.cpp, ...) and register themselves with TULO_DUMP_DECODER.
#ifndef TULO_DUMP_HPP
#define TULO_DUMP_HPP

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace dump {

class Reader {
 public:
  Reader(const uint8_t *data, size_t size, size_t fileOffset)
      : data_(data), size_(size), base_(fileOffset) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  bool atEnd() const { return pos_ >= size_; }
  // Offset in the (uncompressed) file of the next byte.
  size_t fileOffset() const { return base_ + pos_; }

  uint8_t u8() {
    align();
    if (pos_ >= size_) { ok_ = false; return 0; }
    return data_[pos_++];
  }
  uint16_t u16() { uint16_t lo = u8(); return uint16_t(lo | (u8() << 8)); }
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32() { uint32_t lo = u16(); return lo | (uint32_t(u16()) << 16); }
  // Zero-terminated string; a missing terminator clears ok().
  std::string str() {
    align();
    std::string s;
    while (pos_ < size_ && data_[pos_] != 0) s += char(data_[pos_++]);
    if (pos_ >= size_) { ok_ = false; return s; }
    ++pos_;
    return s;
  }
  // The next n bytes, or nullptr (and ok() false) when fewer remain.
  const uint8_t *bytes(size_t n) {
    align();
    if (n > size_ - pos_) { ok_ = false; pos_ = size_; return nullptr; }
    const uint8_t *p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // A reader over the next n bytes (clipped to what remains).
  Reader sub(size_t n) {
    align();
    if (n > size_ - pos_) { ok_ = false; n = size_ - pos_; }
    Reader r(data_ + pos_, n, base_ + pos_);
    pos_ += n;
    return r;
  }

  // Bit fields, most significant bit first.
  uint32_t ubits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bitpos_ == 0) {
        if (pos_ >= size_) { ok_ = false; return 0; }
        cur_ = data_[pos_++];
        bitpos_ = 8;
      }
      --bitpos_;
      v = (v << 1) | ((cur_ >> bitpos_) & 1u);
    }
    return v;
  }
  int32_t sbits(int n) {
    if (n == 0) return 0;
    uint32_t v = ubits(n);
    if (n < 32 && (v & (1u << (n - 1)))) v |= ~((1u << n) - 1);
    return int32_t(v);
  }
  void align() { bitpos_ = 0; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t base_;
  size_t pos_ = 0;
  int bitpos_ = 0;
  uint8_t cur_ = 0;
  bool ok_ = true;
};

struct Context;
// Prints the decoded fields of one tag body.  Output lines start with
// ctx.indent(); the tag's own header line is already printed.
using TagDecoder = void (*)(Reader &body, Context &ctx, int code);

struct Context {
  std::ostream &out;
  int version;      // from the file header
  int depth = 0;    // nesting (tags inside DefineSprite)
  std::string indent() const { return std::string(2 + 2 * depth, ' '); }
};

// Decoders by tag code.
std::map<int, TagDecoder> &decoders();
inline bool registerDecoder(int code, TagDecoder fn) {
  decoders()[code] = fn;
  return true;
}

// Name of a tag code ("DefineShape3"), or "Unknown".
const char *tagName(int code);

// Lists the tags of body (a tag sequence up to an End tag or the end of the
// data), one header line each followed by the decoder's lines.  Returns
// false after reporting a malformed tag.  Used for the file body and for
// the tags nested in DefineSprite.
bool dumpTags(Reader &body, Context &ctx);

// Disassembles a run of action records (a DoAction body, a clip action or
// button action record) one action per line.  Set at start-up by the file
// that implements it; null until then, and decoders print only the size.
using ActionDisassembler = void (*)(Reader &code, Context &ctx);
ActionDisassembler &actionDisassembler();

// Common records, printed the way every decoder prints them.
std::string readRect(Reader &r);     // "(xmin,xmax,ymin,ymax)" twips
std::string readMatrix(Reader &r);   // "[sx sy r0 r1 tx ty]"
std::string readCXform(Reader &r, bool withAlpha);
std::string readRGB(Reader &r);      // "#rrggbb"
std::string readRGBA(Reader &r);     // "#rrggbbaa"

}  // namespace dump

#define TULO_DUMP_CONCAT2(a, b) a##b
#define TULO_DUMP_CONCAT(a, b) TULO_DUMP_CONCAT2(a, b)
// TULO_DUMP_DECODER(SWF code, function): registers a decoder at start-up.
#define TULO_DUMP_DECODER(code, fn) \
  static const bool TULO_DUMP_CONCAT(registered_, __LINE__) = ::dump::registerDecoder(code, fn)

#endif
