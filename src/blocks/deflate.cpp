// deflate.cpp -- the zlib stream of a compressed movie whose body holds
// bytes that are compressed already.  A bitmap's zlib data or a JPEG does
// not shrink under deflate, and searching it for matches at level 9 costs
// as much as compressing the rest of the movie, so those runs go into
// stored blocks and only the bytes between them are compressed.
//
// libdeflate compresses whole buffers only, each into a complete deflate
// stream whose last block is marked final.  The pieces are joined into one
// stream: in each compressed piece that stored blocks follow, the final
// block is found by walking the piece's blocks (decoding its symbols,
// producing no output), its final bit is cleared, and the first stored
// block's header goes right after its end-of-block code.
//
// Deflate facts used here: bits are packed from the least significant bit
// of each byte; a block starts with BFINAL (1 bit) and BTYPE (2 bits: 0
// stored, 1 fixed codes, 2 dynamic codes); a stored block then skips to the
// byte boundary and holds LEN, its one's complement NLEN (16 bits each,
// little-endian) and LEN bytes, at most 65535.
#include "blocks/deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "blocks/dbl.h"
#include "blocks/method.h"
#include "blocks/output.h"

namespace tulo {

namespace {

// The innermost recorder, or null.
StoredRunRecorder *gRecorder = nullptr;

size_t writtenLength(SWFOutput out) {
  return static_cast<size_t>(out->pos - out->buffer) + (out->bitpos > 0 ? 1 : 0);
}

}  // namespace

StoredRunRecorder::StoredRunRecorder(SWFOutput target) : target_(target), outer_(gRecorder) { gRecorder = this; }

StoredRunRecorder::~StoredRunRecorder() { gRecorder = outer_; }

AlreadyCompressed::AlreadyCompressed(SWFByteOutputMethod method, void *data) {
  if (!gRecorder || method != SWFOutputMethod || data != gRecorder->target_) return;
  recorder_ = gRecorder;
  start_ = writtenLength(recorder_->target_);
}

AlreadyCompressed::~AlreadyCompressed() {
  if (!recorder_) return;
  const size_t end = writtenLength(recorder_->target_);
  std::vector<ByteRun> &runs = recorder_->runs_;
  // A scope inside this one recorded part of the same bytes.
  while (!runs.empty() && runs.back().start >= start_) runs.pop_back();
  if (end <= start_) return;
  if (!runs.empty() && runs.back().start + runs.back().length == start_)
    runs.back().length = end - runs.back().start;
  else
    runs.push_back({start_, end - start_});
}

namespace {

// Runs apart by less than this are joined, the bytes between (tag headers,
// a placement) stored with them: a piece of its own would cost more in
// block headers than compressing those bytes saves.
constexpr size_t kJoinGap = 256;
// A shorter run is compressed with its neighbours: the pieces around it
// would each start their codes and their window afresh.
constexpr size_t kMinStoredRun = 4096;

constexpr size_t kMaxStoredBlock = 0xFFFF;
constexpr size_t kStoredBlockFields = 4;  // LEN and NLEN
constexpr int kBlockHeaderBits = 3;
constexpr size_t kZlibHeaderSize = 2;
constexpr size_t kAdlerSize = 4;

// The stored runs worth their own blocks, joined across short gaps.
std::vector<ByteRun> planStoredRuns(size_t n, const std::vector<ByteRun> &stored) {
  std::vector<ByteRun> joined;
  for (const ByteRun &r : stored) {
    if (r.start >= n || r.length == 0) continue;
    const ByteRun run{r.start, std::min(r.length, n - r.start)};
    if (!joined.empty() && run.start < joined.back().start + joined.back().length + kJoinGap &&
        run.start >= joined.back().start) {
      ByteRun &last = joined.back();
      last.length = std::max(last.start + last.length, run.start + run.length) - last.start;
    } else {
      joined.push_back(run);
    }
  }
  joined.erase(std::remove_if(joined.begin(), joined.end(), [](const ByteRun &r) { return r.length < kMinStoredRun; }),
               joined.end());
  return joined;
}

size_t storedBlocks(size_t length) { return (length + kMaxStoredBlock - 1) / kMaxStoredBlock; }

// ---- walking a deflate stream ----------------------------------------------

class BitReader {
 public:
  BitReader(const unsigned char *p, size_t n) : p_(p), n_(n) {}

  size_t position() const { return pos_; }
  // Past the end: the stream was cut short (or is not one).
  bool overrun() const { return pos_ > n_ * 8; }

  // At least the next 32 bits from the position, zeros beyond the end.
  uint64_t peek() const {
    const size_t byte = pos_ >> 3;
    uint64_t v = 0;
    if (byte + 8 <= n_) {
      for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p_[byte + i]) << (8 * i);
    } else {
      for (size_t i = 0; byte + i < n_; ++i) v |= static_cast<uint64_t>(p_[byte + i]) << (8 * i);
    }
    return v >> (pos_ & 7);
  }
  uint32_t bits(int k) {
    const uint32_t v = static_cast<uint32_t>(peek() & ((uint64_t{1} << k) - 1));
    pos_ += static_cast<size_t>(k);
    return v;
  }
  void skip(size_t k) { pos_ += k; }
  void align() { pos_ = (pos_ + 7) & ~size_t{7}; }

 private:
  const unsigned char *p_;
  size_t n_;
  size_t pos_ = 0;
};

constexpr int kMaxCodeBits = 15;
constexpr int kFastBits = 9;
constexpr int kMaxSymbols = 288;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLength = 257;
constexpr int kLengthCodes = 29;
constexpr int kDistanceCodes = 30;

// Extra bits after each length code (257 on) and each distance code.
constexpr uint8_t kLengthExtra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[kDistanceCodes] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A canonical Huffman code: codes up to kFastBits long are looked up in a
// table indexed by the next bits; longer ones are decoded a bit at a time.
struct Huffman {
  uint16_t count[kMaxCodeBits + 1];
  uint16_t symbol[kMaxSymbols];         // by code length, then by value
  uint16_t fast[1 << kFastBits];        // symbol << 4 | length, 0 for a longer code

  // False for lengths that describe no prefix code (too many short codes).
  bool build(const uint8_t *lengths, int n) {
    std::fill(count, count + kMaxCodeBits + 1, 0);
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = left * 2 - count[len];
      if (left < 0) return false;
    }
    uint16_t offset[kMaxCodeBits + 2] = {};
    for (int len = 1; len <= kMaxCodeBits; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + count[len]);
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbol[offset[lengths[i]]++] = static_cast<uint16_t>(i);
    std::fill(fast, fast + (1 << kFastBits), 0);
    unsigned code = 0;
    int index = 0;
    for (int len = 1; len <= kFastBits; ++len) {
      for (int k = 0; k < count[len]; ++k, ++code) {
        // Codes go most significant bit first: the table is indexed by
        // the bits in the order they are read.
        unsigned reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
        const uint16_t entry = static_cast<uint16_t>(symbol[index++] << 4 | len);
        for (unsigned i = reversed; i < (1u << kFastBits); i += 1u << len) fast[i] = entry;
      }
      code <<= 1;
    }
    return true;
  }

  // The next symbol, or -1 for bits that are no code.
  int decode(BitReader &in) const {
    const uint64_t ahead = in.peek();
    const uint16_t entry = fast[ahead & ((1u << kFastBits) - 1)];
    if (entry) {
      in.skip(entry & 15u);
      return entry >> 4;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= static_cast<int>((ahead >> (len - 1)) & 1u);
      const int c = count[len];
      if (code - c < first) {
        in.skip(static_cast<size_t>(len));
        return symbol[index + code - first];
      }
      index += c;
      first = (first + c) << 1;
      code <<= 1;
    }
    return -1;
  }
};

// Reads the symbols of one block up to its end-of-block code.
bool skipSymbols(BitReader &in, const Huffman &literals, const Huffman &distances) {
  for (;;) {
    if (in.overrun()) return false;
    int sym = literals.decode(in);
    if (sym < 0) return false;
    if (sym < kEndOfBlock) continue;
    if (sym == kEndOfBlock) return true;
    sym -= kFirstLength;
    if (sym >= kLengthCodes) return false;
    in.skip(kLengthExtra[sym]);
    const int d = distances.decode(in);
    if (d < 0 || d >= kDistanceCodes) return false;
    in.skip(kDistanceExtra[d]);
  }
}

bool fixedCodes(Huffman &literals, Huffman &distances) {
  uint8_t lengths[kMaxSymbols];
  std::fill(lengths, lengths + 144, 8);
  std::fill(lengths + 144, lengths + 256, 9);
  std::fill(lengths + 256, lengths + 280, 7);
  std::fill(lengths + 280, lengths + kMaxSymbols, 8);
  uint8_t distanceLengths[32];
  std::fill(distanceLengths, distanceLengths + 32, 5);
  return literals.build(lengths, kMaxSymbols) && distances.build(distanceLengths, 32);
}

bool dynamicCodes(BitReader &in, Huffman &literals, Huffman &distances) {
  // The order in which the lengths of the code-length code are stored.
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  const int nLiterals = static_cast<int>(in.bits(5)) + 257;
  const int nDistances = static_cast<int>(in.bits(5)) + 1;
  const int nCodeLengths = static_cast<int>(in.bits(4)) + 4;
  if (nLiterals > 286 || nDistances > kDistanceCodes) return false;
  uint8_t lengths[286 + kDistanceCodes] = {};
  for (int i = 0; i < nCodeLengths; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(in.bits(3));
  Huffman lengthCode;
  if (!lengthCode.build(lengths, 19)) return false;
  std::fill(lengths, lengths + 19, 0);
  const int total = nLiterals + nDistances;
  int index = 0;
  while (index < total) {
    if (in.overrun()) return false;
    const int sym = lengthCode.decode(in);
    if (sym < 0) return false;
    if (sym < 16) {
      lengths[index++] = static_cast<uint8_t>(sym);
      continue;
    }
    uint8_t value = 0;
    int repeat;
    if (sym == 16) {  // the previous length, 3 to 6 times
      if (index == 0) return false;
      value = lengths[index - 1];
      repeat = 3 + static_cast<int>(in.bits(2));
    } else if (sym == 17) {  // zeros, 3 to 10
      repeat = 3 + static_cast<int>(in.bits(3));
    } else {  // zeros, 11 to 138
      repeat = 11 + static_cast<int>(in.bits(7));
    }
    if (index + repeat > total) return false;
    std::fill(lengths + index, lengths + index + repeat, value);
    index += repeat;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  return literals.build(lengths, nLiterals) && distances.build(lengths + nLiterals, nDistances);
}

// The bit positions of the final block's header and of the end of the
// stream (the bit after the final end-of-block code, or after a final
// stored block's data).
struct StreamEnd {
  size_t finalHeader;
  size_t end;
};

bool findEnd(const unsigned char *p, size_t n, StreamEnd *result) {
  BitReader in(p, n);
  Huffman literals, distances;
  for (;;) {
    const size_t header = in.position();
    const bool final = in.bits(1) != 0;
    const uint32_t type = in.bits(2);
    if (type == 0) {
      in.align();
      const uint32_t length = in.bits(16);
      const uint32_t complement = in.bits(16);
      if ((length ^ complement) != 0xFFFF) return false;
      in.skip(size_t{8} * length);
    } else if (type == 1) {
      if (!fixedCodes(literals, distances) || !skipSymbols(in, literals, distances)) return false;
    } else if (type == 2) {
      if (!dynamicCodes(in, literals, distances) || !skipSymbols(in, literals, distances)) return false;
    } else {
      return false;
    }
    if (in.overrun()) return false;
    if (final) {
      *result = {header, in.position()};
      return true;
    }
  }
}

void setBit(unsigned char *p, size_t bit, bool value) {
  const auto mask = static_cast<unsigned char>(1u << (bit & 7));
  if (value)
    p[bit >> 3] = static_cast<unsigned char>(p[bit >> 3] | mask);
  else
    p[bit >> 3] = static_cast<unsigned char>(p[bit >> 3] & ~mask);
}

// The two header bytes libdeflate gives a stream of this level: deflate
// with a 32 KiB window, the level hint, and the check bits that make the
// pair a multiple of 31.
void writeZlibHeader(unsigned char *out, int level) {
  const unsigned hint = level < 2 ? 0 : level < 6 ? 1 : level < 8 ? 2 : 3;
  unsigned header = 0x7800u | hint << 6;
  header += 31 - header % 31;
  out[0] = static_cast<unsigned char>(header >> 8);
  out[1] = static_cast<unsigned char>(header & 0xff);
}

struct Compressor {
  explicit Compressor(int level) : c(libdeflate_alloc_compressor(std::clamp(level, 0, 9))) {}
  ~Compressor() {
    if (c) libdeflate_free_compressor(c);
  }
  Compressor(const Compressor &) = delete;
  Compressor &operator=(const Compressor &) = delete;
  libdeflate_compressor *c;
};

// Where a joined stream goes: a buffer of fixed room, or one that grows
// (malloc'd) as the pieces come, to what they need and no more.
struct StreamOut {
  unsigned char *p;
  size_t used;
  size_t room;
  bool grows;
  bool reserve(size_t n) {
    if (room - used >= n) return true;
    if (!grows) return false;
    auto *grown = static_cast<unsigned char *>(std::realloc(p, used + n));
    if (!grown) return false;
    p = grown;
    room = used + n;
    return true;
  }
};

// Builds one zlib stream from pieces that are compressed, each on its own,
// and runs that are stored.  A compressed piece that is not the last one
// loses its final mark, and the next block's header goes right after its
// end-of-block code: the stored block that follows it, or an empty stored
// block that brings the next compressed piece to a byte boundary.
class StreamJoiner {
 public:
  StreamJoiner(StreamOut &out, int level) : out_(out), level_(level), compressor_(level) {}

  bool begin() {
    if (!compressor_.c || !out_.reserve(kZlibHeaderSize)) return false;
    writeZlibHeader(out_.p + out_.used, level_);
    out_.used += kZlibHeaderSize;
    return true;
  }

  bool compressed(const unsigned char *in, size_t n, bool last) {
    if (headerPending_ && !stored(nullptr, 0, false)) return false;
    adler_ = libdeflate_adler32(adler_, in, n);
    if (out_.grows && !out_.reserve(libdeflate_deflate_compress_bound(compressor_.c, n))) return false;
    unsigned char *at = out_.p + out_.used;
    const size_t length = libdeflate_deflate_compress(compressor_.c, in, n, at, out_.room - out_.used);
    if (length == 0) return false;
    if (last) {
      out_.used += length;
      return true;
    }
    StreamEnd end;
    if (!findEnd(at, length, &end)) return false;
    setBit(at, end.finalHeader, false);
    // The header's three zero bits (not final, stored) start right after
    // the end-of-block code; the bits of the byte up to its boundary are
    // skipped.  With fewer than three bits left in the last byte, the
    // header runs on into a zero byte of its own.
    for (size_t bit = end.end; bit < length * 8; ++bit) setBit(at, bit, false);
    headerBit_ = out_.used * 8 + end.end;
    out_.used += length;
    if (length * 8 - end.end < kBlockHeaderBits) {
      if (!out_.reserve(1)) return false;
      out_.p[out_.used++] = 0;
    }
    headerPending_ = true;
    return true;
  }

  // n may be 0: one empty block.
  bool stored(const unsigned char *in, size_t n, bool last) {
    if (n > 0) adler_ = libdeflate_adler32(adler_, in, n);
    size_t left = n;
    do {
      const size_t piece = std::min(left, kMaxStoredBlock);
      const bool final = last && piece == left;
      if (!out_.reserve(1 + kStoredBlockFields + piece)) return false;
      if (headerPending_) {
        setBit(out_.p, headerBit_, final);
        headerPending_ = false;
      } else {
        out_.p[out_.used++] = final ? 1 : 0;
      }
      unsigned char *q = out_.p + out_.used;
      q[0] = static_cast<unsigned char>(piece & 0xff);
      q[1] = static_cast<unsigned char>(piece >> 8);
      q[2] = static_cast<unsigned char>(~piece & 0xff);
      q[3] = static_cast<unsigned char>((~piece >> 8) & 0xff);
      if (piece > 0) std::memcpy(q + kStoredBlockFields, in, piece);
      out_.used += kStoredBlockFields + piece;
      in += piece;
      left -= piece;
    } while (left > 0);
    return true;
  }

  // The Adler-32 of everything the pieces held, in order.
  bool end() {
    if (!out_.reserve(kAdlerSize)) return false;
    for (int i = 3; i >= 0; --i) out_.p[out_.used++] = static_cast<unsigned char>((adler_ >> (8 * i)) & 0xff);
    return true;
  }

 private:
  StreamOut &out_;
  int level_;
  Compressor compressor_;
  bool headerPending_ = false;
  size_t headerBit_ = 0;
  uint32_t adler_ = 1;
};

// Bytes compressed as one piece by zlibCompressInPieces: large enough that
// the window lost at each cut and the empty block between two pieces are
// lost in the noise, small enough that the room one piece needs beyond the
// output so far is small beside the image.
constexpr size_t kPieceSize = size_t{1} << 18;

}  // namespace

size_t zlibStoringBound(size_t n, const std::vector<ByteRun> &stored) {
  const std::vector<ByteRun> plan = planStoredRuns(n, stored);
  if (plan.empty()) return zlibBound(n);
  size_t bound = kZlibHeaderSize + kAdlerSize;
  size_t at = 0;
  for (const ByteRun &r : plan) {
    // A compressed piece, the byte its stored header may need, the runs.
    if (r.start > at) bound += libdeflate_deflate_compress_bound(nullptr, r.start - at) + 1;
    bound += r.length + storedBlocks(r.length) * (1 + kStoredBlockFields);
    at = r.start + r.length;
  }
  if (at < n) bound += libdeflate_deflate_compress_bound(nullptr, n - at);
  return bound;
}

size_t zlibCompressStoring(unsigned char *out, size_t room, const unsigned char *in, size_t n, int level,
                           const std::vector<ByteRun> &stored) {
  const std::vector<ByteRun> plan = planStoredRuns(n, stored);
  if (plan.empty()) return zlibCompress(out, room, in, n, level);
  // The adler takes four bytes at the end: the pieces leave them.
  if (room < kAdlerSize) return 0;
  StreamOut target{out, 0, room - kAdlerSize, false};
  StreamJoiner joiner(target, level);
  if (!joiner.begin()) return 0;
  size_t at = 0;
  for (const ByteRun &r : plan) {
    if (r.start > at && !joiner.compressed(in + at, r.start - at, false)) return 0;
    if (!joiner.stored(in + r.start, r.length, r.start + r.length == n)) return 0;
    at = r.start + r.length;
  }
  // The last piece keeps its final block.
  if (at < n && !joiner.compressed(in + at, n - at, true)) return 0;
  target.room += kAdlerSize;
  return joiner.end() ? target.used : 0;
}

}  // namespace tulo

struct SWFPieceStream {
  explicit SWFPieceStream(int level) : joiner(out, level) { ok = joiner.begin(); }
  tulo::StreamOut out{nullptr, 0, 0, true};
  tulo::StreamJoiner joiner;
  bool ok;
  bool ended = false;
};

namespace tulo {

SWFPieceStream *newPieceStream(int level) {
  auto *stream = new (std::nothrow) SWFPieceStream(level);
  if (stream && !stream->ok) {
    destroyPieceStream(stream);
    return nullptr;
  }
  return stream;
}

bool addPiece(SWFPieceStream *stream, const unsigned char *in, size_t n, bool last) {
  if (!stream->ok || stream->ended) return false;
  // An empty input is one empty final block.
  stream->ok = n > 0 ? stream->joiner.compressed(in, n, last) : stream->joiner.stored(nullptr, 0, last);
  if (last) stream->ended = true;
  return stream->ok;
}

unsigned char *finishPieceStream(SWFPieceStream *stream, size_t *length) {
  if (!stream->ok || !stream->ended || !stream->joiner.end()) return nullptr;
  unsigned char *bytes = stream->out.p;
  *length = stream->out.used;
  stream->out.p = nullptr;
  return bytes;
}

void destroyPieceStream(SWFPieceStream *stream) {
  if (!stream) return;
  std::free(stream->out.p);
  delete stream;
}

unsigned char *zlibCompressInPieces(const unsigned char *in, size_t n, int level, size_t *length) {
  SWFPieceStream *stream = newPieceStream(level);
  if (!stream) return nullptr;
  bool ok = true;
  size_t at = 0;
  do {
    const size_t piece = std::min(kPieceSize, n - at);
    ok = addPiece(stream, in + at, piece, at + piece == n);
    at += piece;
  } while (ok && at < n);
  unsigned char *bytes = ok ? finishPieceStream(stream, length) : nullptr;
  destroyPieceStream(stream);
  return bytes;
}

}  // namespace tulo
