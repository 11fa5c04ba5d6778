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
//
// Contract of a decoder: it reads the whole body.  When it returns, dumpTags
// reports the tag as malformed if the body reader failed (the first failure
// is reported, with its offset and message) or if bytes are left over (the
// tag's length field then disagrees with the fields in it).  A decoder that
// finds a fault of its own calls body.fail("what is wrong") and returns.
// Output lines look like "  name value" with ctx.indent() in front; the
// format is described at the top of main.cpp.
#ifndef TULO_DUMP_HPP
#define TULO_DUMP_HPP

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dump {

class Reader {
 public:
  Reader(const uint8_t *data, size_t size, size_t fileOffset)
      : data_(data), size_(size), base_(fileOffset) {}

  bool ok() const { return ok_; }
  // The first failure: its message and the file offset it happened at.
  const std::string &error() const { return error_; }
  size_t errorOffset() const { return errorOffset_; }
  // Marks the data as malformed at the current position (or at fileOffset);
  // only the first failure is kept.  Later reads return zeros.
  void fail(std::string message) { failAt(fileOffset(), std::move(message)); }
  void failAt(size_t offset, std::string message) {
    if (!ok_) return;
    ok_ = false;
    error_ = std::move(message);
    errorOffset_ = offset;
  }
  // Takes over the failure of a reader over part of this one's data.
  void fail(const Reader &part) {
    if (!part.ok()) failAt(part.errorOffset(), part.error());
  }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  bool atEnd() const { return pos_ >= size_; }
  // Offset in the (uncompressed) file of the next byte.
  size_t fileOffset() const { return base_ + pos_; }

  uint8_t u8() {
    align();
    if (!ok_) return 0;
    if (pos_ >= size_) { overrun(); return 0; }
    return data_[pos_++];
  }
  uint16_t u16() { uint16_t lo = u8(); return uint16_t(lo | (u8() << 8)); }
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32() { uint32_t lo = u16(); return lo | (uint32_t(u16()) << 16); }
  // Zero-terminated string; a missing terminator clears ok().
  std::string str() {
    align();
    if (!ok_) return std::string();
    size_t start = pos_;
    std::string s;
    while (pos_ < size_ && data_[pos_] != 0) s += char(data_[pos_++]);
    if (pos_ >= size_) { failAt(base_ + start, "unterminated string"); return s; }
    ++pos_;
    return s;
  }
  // The next n bytes, or nullptr (and ok() false) when fewer remain.
  const uint8_t *bytes(size_t n) {
    align();
    if (!ok_) return nullptr;
    if (n > size_ - pos_) { overrun(); pos_ = size_; return nullptr; }
    const uint8_t *p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // A reader over the next n bytes (clipped to what remains).
  Reader sub(size_t n) {
    align();
    if (n > size_ - pos_) { overrun(); n = size_ - pos_; }
    Reader r(data_ + pos_, n, base_ + pos_);
    pos_ += n;
    return r;
  }

  // Bit fields, most significant bit first.
  uint32_t ubits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bitpos_ == 0) {
        if (!ok_) return 0;
        if (pos_ >= size_) { overrun(); return 0; }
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
  void overrun() { failAt(base_ + size_, "record runs past the end of the tag"); }

  const uint8_t *data_;
  size_t size_;
  size_t base_;
  size_t pos_ = 0;
  int bitpos_ = 0;
  uint8_t cur_ = 0;
  bool ok_ = true;
  std::string error_;
  size_t errorOffset_ = 0;
};

// The most tulo-dump inflates from one zlib stream, the compressed file
// body (counted with its 8-byte prefix, as the length field counts it) or
// the data of a bitmap tag: 256 MiB.  A length field may claim up to 4 GiB,
// and a stream inflates to up to some 1000 times its size.
constexpr size_t kMaxInflated = size_t(256) << 20;

// What to list (tulo-dump's options).
struct Options {
  bool brief = false;        // the tag lines only, no decoded fields
  bool headerOnly = false;   // the header only
  bool hex = false;          // each listed tag's body in hex as well
  std::set<int> tags{};      // the codes of the tags to list; empty: every tag
};

// The code of a tag name (any case) or number, or -2 when it names none.
int tagCode(const std::string &name);

struct Context;
// Prints the decoded fields of one tag body.  Output lines start with
// ctx.indent(); the tag's own header line is already printed.
using TagDecoder = void (*)(Reader &body, Context &ctx, int code);

struct Context {
  std::ostream &out;
  int version;      // from the file header
  int depth = 0;    // nesting (tags inside DefineSprite)
  // A fault after which the tag list cannot be followed (a header cut
  // short, a tag longer than what holds it) has been reported.
  bool failed = false;
  // Some tag was malformed (reported): the file is, whatever follows.
  bool malformed = false;
  const Options *options = nullptr;
  // Where the listing goes; out writes there while a tag is listed and
  // nowhere while one is left out.
  std::streambuf *listing = nullptr;
  // Character ids defined so far (definition tags), with the offset of the
  // tag that defined each.
  std::map<unsigned, size_t> defined{};
  // Fonts defined so far (DefineFont, DefineFont2): id -> glyph count, for
  // the texts that name them.
  std::map<unsigned, unsigned> fonts{};
  // SoundFormat of the sound stream head of the timeline being listed, -1
  // before one: the layout of its SoundStreamBlock tags depends on it.
  int streamFormat = -1;
  // Ids that ImportAssets tags defined so far: a text field may name an
  // imported font.
  std::set<unsigned> imported{};
  // Indentation of a decoder's lines; tag header lines stand 2 less deep.
  std::string indent() const { return std::string(2 + 2 * depth, ' '); }
};

// Notes, as a warning, a character id that no tag before defines (ids that
// ImportAssets brought count as defined); what names the reference
// ("PlaceObject2 places", "the button record shows").
void referenceId(Context &ctx, size_t offset, unsigned id, const std::string &what);

// Decoders by tag code.
std::map<int, TagDecoder> &decoders();
inline bool registerDecoder(int code, TagDecoder fn) {
  decoders()[code] = fn;
  return true;
}

// Name of a tag code ("DefineShape3"), or "Unknown".
const char *tagName(int code);

// Lists the tags of body (a tag sequence up to the end of the data, which
// should come right after an End tag), one header line each followed by the
// decoder's lines.  A tag whose fields are malformed is reported (and
// ctx.malformed set), and the listing goes on with the next tag; returns
// false after reporting a fault that ends the list (ctx.failed is then
// set).  Counts the ShowFrame tags into
// *showFrames when given.  Used for the file body and for the tags nested in
// DefineSprite (with ctx.depth one more than the sprite's).
bool dumpTags(Reader &body, Context &ctx, int *showFrames = nullptr);

// Disassembles a run of action records (a DoAction body, a clip action or
// button action record) one action per line.  Set at start-up by the file
// that implements it; null until then, and decoders print only the size.
using ActionDisassembler = void (*)(Reader &code, Context &ctx);
ActionDisassembler &actionDisassembler();

// Common records, printed the way every decoder prints them.  Each starts
// on a byte boundary.
std::string readRect(Reader &r);     // "(xmin,xmax,ymin,ymax)" twips
// The same record's fields, and their text as readRect prints it.
struct Rect { int32_t xmin, xmax, ymin, ymax; };
Rect readRectFields(Reader &r);
std::string rectText(const Rect &rect);
// "[scale SX SY rotate R0 R1 translate TX TY]": the scale and rotate terms
// as exact decimals of their
// 16.16 values (a record without scale gives 1 1, without rotate 0 0),
// translation in twips.
std::string readMatrix(Reader &r);
// "identity" (neither flag), else "mult(r,g,b[,a])" and/or "add(r,g,b[,a])"
// separated by a space; multipliers as exact decimals of their 8.8 values.
std::string readCXform(Reader &r, bool withAlpha);
// A glyph outline of a font tag (a SHAPE with one fill style and no line
// style), printed as the shape decoders print their records.
void readGlyphShape(Reader &r, Context &ctx);
std::string readRGB(Reader &r);      // "#rrggbb"
std::string readRGBA(Reader &r);     // "#rrggbbaa"

// Formatting helpers.
std::string hexOffset(size_t offset);                 // "0x0014"
std::string hexByte(unsigned v);                      // "0x1f", the low 8 bits
std::string byteCount(size_t n);                      // "1 byte", "2 bytes"
std::string fixedDecimal(int64_t value, int fractionBits);  // exact: "-0.5"
// In double quotes; \" \\ and \xNN for quotes, backslashes and bytes
// outside printable ASCII.
std::string quoted(const std::string &s);
// Lists a whole SWF file, data being its bytes as stored: the header, then
// every tag, on out; warnings and the errors that make it malformed on
// diagnostics.  Returns tulo-dump's exit status for it: 0 well formed, 1
// malformed or past kMaxInflated.  The program's main() calls it with
// standard output and standard error; the fuzz targets and the tests' movie
// checks call it on bytes in memory.
int dumpFile(const std::vector<uint8_t> &data, std::ostream &out, std::ostream &diagnostics);
// The same with options: the tags listed, how much of each.
int dumpFile(const std::vector<uint8_t> &data, std::ostream &out, std::ostream &diagnostics,
             const Options &options);

// Sends warn and error to diagnostics, after flushing out, while it lives;
// standard output and standard error outside any scope.
class DiagnosticsScope {
 public:
  DiagnosticsScope(std::ostream &out, std::ostream &diagnostics);
  ~DiagnosticsScope();
  DiagnosticsScope(const DiagnosticsScope &) = delete;
  DiagnosticsScope &operator=(const DiagnosticsScope &) = delete;

 private:
  std::ostream *out_;
  std::ostream *diagnostics_;
};

// A note on standard error that does not make the file malformed:
// "tulo-dump: warning at offset 0x0014: message".
void warn(size_t offset, const std::string &message);
// What makes the file malformed, on standard error after what was listed:
// "tulo-dump: error at offset 0x0014: message".
void error(size_t offset, const std::string &message);

}  // namespace dump

#define TULO_DUMP_CONCAT2(a, b) a##b
#define TULO_DUMP_CONCAT(a, b) TULO_DUMP_CONCAT2(a, b)
// TULO_DUMP_DECODER(SWF code, function): registers a decoder at start-up.
#define TULO_DUMP_DECODER(code, fn) \
  static const bool TULO_DUMP_CONCAT(registered_, __LINE__) = ::dump::registerDecoder(code, fn)

#endif
