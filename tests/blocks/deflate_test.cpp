// The zlib stream of a body with already-compressed runs: zlib's own
// inflate must give back the body, and each run long enough to be stored
// must stand in the stream byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "testutil.hpp"

#include "blocks/dbl.h"
#include "blocks/deflate.h"

using tulo::ByteRun;
using tulotest::Bytes;

namespace {

// Bytes deflate cannot shrink.
Bytes noise(size_t n, uint32_t seed) {
  Bytes b(n);
  for (uint8_t &c : b) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<uint8_t>(seed >> 24);
  }
  return b;
}

// Words in a pseudo-random order: bytes deflate shrinks, with codes of
// many lengths.
Bytes text(size_t n) {
  static const char *const kWords[] = {"shape ", "fill ", "line ", "style ", "frame ", "clip ", "depth ", "matrix "};
  Bytes b;
  uint32_t seed = 3;
  while (b.size() < n) {
    seed = seed * 1103515245u + 12345u;
    for (const char *w = kWords[(seed >> 16) % 8]; *w; ++w) b.push_back(static_cast<uint8_t>(*w));
  }
  b.resize(n);
  return b;
}

// A body of text and noise pieces; the noise pieces are its stored runs.
struct Piece {
  bool packed;
  size_t length;
};
struct Body {
  Bytes bytes;
  std::vector<ByteRun> runs;
};
Body bodyOf(const std::vector<Piece> &pieces) {
  Body body;
  uint32_t seed = 7;
  for (const Piece &p : pieces) {
    const Bytes b = p.packed ? noise(p.length, seed++) : text(p.length);
    if (p.packed) body.runs.push_back({body.bytes.size(), p.length});
    body.bytes.insert(body.bytes.end(), b.begin(), b.end());
  }
  return body;
}

Bytes compressStoring(const Body &body, int level) {
  Bytes out(tulo::zlibStoringBound(body.bytes.size(), body.runs));
  const size_t n = tulo::zlibCompressStoring(out.data(), out.size(), body.bytes.data(), body.bytes.size(), level,
                                             body.runs);
  out.resize(n);
  return out;
}

Bytes inflated(const Bytes &stream, size_t expected) {
  Bytes out(expected + 1);
  uLongf n = out.size();
  if (uncompress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
  out.resize(n);
  return out;
}

bool holds(const Bytes &stream, const uint8_t *bytes, size_t n) {
  return std::search(stream.begin(), stream.end(), bytes, bytes + n) != stream.end();
}

struct StoringCase {
  const char *name;
  std::vector<Piece> pieces;
  // The byte ranges (of the body) that stand verbatim in the stream;
  // empty: the stream is the one zlibCompress makes of the whole body.
  std::vector<ByteRun> verbatim;
};

const StoringCase kStoringCases[] = {
    // name                             pieces (packed, length)                          verbatim runs
    {"run between text",                {{false, 3000}, {true, 9000}, {false, 2000}},    {{3000, 9000}}},
    {"run first",                       {{true, 9000}, {false, 2000}},                   {{0, 9000}}},
    {"run last: its block is final",    {{false, 3000}, {true, 9000}},                   {{3000, 9000}}},
    {"whole body one run",              {{true, 9000}},                                  {{0, 9000}}},
    // the 100 text bytes between are stored with the runs
    {"runs joined across a short gap",  {{false, 500}, {true, 5000}, {false, 100}, {true, 5000}, {false, 500}},
                                        {{500, 10100}}},
    {"runs apart",                      {{false, 500}, {true, 5000}, {false, 4000}, {true, 5000}, {false, 500}},
                                        {{500, 5000}, {9500, 5000}}},
    // stored blocks hold at most 65535 bytes
    {"run of several stored blocks",    {{false, 1000}, {true, 200000}, {false, 1000}},  {{1000, 65535}, {66535, 65535}, {132070, 65535}}},
    {"run too short to be stored",      {{false, 3000}, {true, 4000}, {false, 3000}},    {}},
};

TEST(ZlibStoring, InflatesToTheBodyWithRunsStoredVerbatim) {
  for (const StoringCase &c : kStoringCases) {
    const Body body = bodyOf(c.pieces);
    for (int level : {0, 1, 6, 9}) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
      const Bytes stream = compressStoring(body, level);
      ASSERT_FALSE(stream.empty());
      EXPECT_EQ(inflated(stream, body.bytes.size()), body.bytes);
      for (const ByteRun &r : c.verbatim)
        EXPECT_TRUE(holds(stream, body.bytes.data() + r.start, r.length)) << "run at " << r.start;
      if (c.verbatim.empty()) {
        Bytes plain(tulo::zlibBound(body.bytes.size()));
        plain.resize(tulo::zlibCompress(plain.data(), plain.size(), body.bytes.data(), body.bytes.size(), level));
        EXPECT_EQ(stream, plain);
      }
    }
  }
}

// The first stored block's header goes after the compressed piece's last
// code, within its last byte or in a byte of its own: pieces of 64
// lengths end at every bit position of a byte.  When the run ends the
// body, that header is the final one.
TEST(ZlibStoring, EveryEndOfTheCompressedPiece) {
  for (int level : {1, 6, 9}) {
    for (size_t length = 300; length < 364; ++length) {
      for (bool runLast : {false, true}) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(length) + " text bytes" +
                     (runLast ? ", run last" : ""));
        std::vector<Piece> pieces = {{false, length}, {true, 5000}};
        if (!runLast) pieces.push_back({false, 100});
        const Body body = bodyOf(pieces);
        const Bytes stream = compressStoring(body, level);
        EXPECT_EQ(inflated(stream, body.bytes.size()), body.bytes);
        EXPECT_TRUE(holds(stream, body.bytes.data() + length, 5000));
      }
    }
  }
}

TEST(ZlibStoring, TooLittleRoomGivesZero) {
  const Body body = bodyOf({{false, 3000}, {true, 9000}, {false, 3000}});
  const size_t bound = tulo::zlibStoringBound(body.bytes.size(), body.runs);
  for (size_t room : {size_t{0}, size_t{5}, size_t{3000}, size_t{9000}}) {
    SCOPED_TRACE(room);
    Bytes out(bound);
    EXPECT_EQ(tulo::zlibCompressStoring(out.data(), room, body.bytes.data(), body.bytes.size(), 9, body.runs), 0u);
  }
}

}  // namespace

namespace {

// Large inputs are compressed in pieces of 256 KiB joined into one
// stream; up to one piece the stream is the one zlibCompress makes.
TEST(ZlibInPieces, InflatesToTheInput) {
  struct Case {
    const char *name;
    std::vector<Piece> pieces;
  };
  const size_t kPiece = size_t{1} << 18;
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {{false, 1}}},
      {"one piece less a byte", {{false, kPiece - 1}}},
      {"one piece", {{false, kPiece}}},
      {"one piece and a byte", {{false, kPiece}, {false, 1}}},
      {"text and noise across many cuts", {{false, 2 * kPiece}, {true, 8 * kPiece}, {false, 3 * kPiece}}},
  };
  for (const Case &c : cases) {
    const Body body = bodyOf(c.pieces);
    for (int level : {1, 9}) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
      size_t length = 0;
      unsigned char *out = tulo::zlibCompressInPieces(body.bytes.data(), body.bytes.size(), level, &length);
      ASSERT_NE(out, nullptr);
      const Bytes stream(out, out + length);
      free(out);
      EXPECT_EQ(inflated(stream, body.bytes.size()), body.bytes);
      if (body.bytes.size() <= kPiece) {
        Bytes whole(tulo::zlibBound(body.bytes.size()));
        whole.resize(tulo::zlibCompress(whole.data(), whole.size(), body.bytes.data(), body.bytes.size(), level));
        EXPECT_EQ(stream, whole);
      }
    }
  }
}

}  // namespace
