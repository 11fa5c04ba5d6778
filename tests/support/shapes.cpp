/*
 * Makes bitmaps and shape streams through the library and decodes what the library writes.
 * decodeEdges reads a record stream bit by bit, while the tag readers work on bytes: fileTags
 * steps over the file header and leaves the rest to tagsIn, whose result codesOf can reduce to the
 * codes.
 */
#include "shapes.hpp"

#include <cstdlib>
#include <cstring>

#include "blocks/dbl.h"
#include "blocks/shape.h"

namespace tulotest {

std::string recordStreamHex(SWFShape shape) {
  // This changes the caller's shape: its type stays 0 and it is ended.
  shape->character.block.type = static_cast<SWFBlocktype>(0);
  SWFShape_end(shape);
  return outputHex(SWFShape_getOutput(shape));
}

namespace {

// Most significant bit first, as the record stream is written.
class BitReader {
 public:
  explicit BitReader(const Bytes &bytes) : bytes_(bytes) {}
  uint32_t bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const size_t byte = pos_ / 8;
      // Bits past the end read as 0, so a truncated stream never reads outside bytes_.
      const int bit = (byte < bytes_.size()) ? (bytes_[byte] >> (7 - pos_ % 8)) & 1 : 0;
      v = (v << 1) | static_cast<uint32_t>(bit);
      ++pos_;
    }
    return v;
  }
  // Two's complement in n bits: 11101 reads as 29, its top bit is set, and 29 - 32 gives -3. A
  // width of 0 gives 0.
  int64_t sbits(int n) {
    const uint32_t v = bits(n);
    return (n > 0 && (v >> (n - 1)) & 1) ? int64_t(v) - (int64_t(1) << n) : int64_t(v);
  }
  bool atEnd() const { return pos_ >= bytes_.size() * 8; }

 private:
  const Bytes &bytes_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<Edge> decodeEdges(const Bytes &stream) {
  std::vector<Edge> edges;
  BitReader r(stream);
  const int fillBits = int(r.bits(4)), lineBits = int(r.bits(4));
  int64_t x = 0, y = 0;
  while (!r.atEnd()) {
    if (r.bits(1) == 0) {  // style change, or the end record
      const uint32_t flags = r.bits(5);
      // Six zero bits in a row, the record type and five flags, are the end record; padding after
      // it is not read.
      if (flags == 0) break;
      if (flags & 1) {
        const int n = int(r.bits(5));
        // A move is absolute, so it replaces the pen position instead of adding to it.
        x = r.sbits(n);
        y = r.sbits(n);
      }
      // The style indices are not kept, but their bits must be consumed to stay in step with the
      // stream.
      if (flags & 2) r.bits(fillBits);
      if (flags & 4) r.bits(fillBits);
      if (flags & 8) r.bits(lineBits);
      continue;
    }
    const bool straight = r.bits(1);
    // The stored width is two less than the real one, so 3 means 5 bits.
    const int n = int(r.bits(4)) + 2;
    Edge e{!straight, x, y, 0, 0, 0, 0};
    if (straight) {
      int64_t dx = 0, dy = 0;
      // The first bit set means both deltas follow. Otherwise a second bit tells a vertical edge
      // (1) from a horizontal one (0).
      if (r.bits(1)) {
        dx = r.sbits(n);
        dy = r.sbits(n);
      } else if (r.bits(1)) {
        dy = r.sbits(n);
      } else {
        dx = r.sbits(n);
      }
      // A straight edge gets its midpoint as control, rounded toward the start: a dx of 5 adds 2.
      e.cx = x + dx / 2;
      e.cy = y + dy / 2;
      x += dx;
      y += dy;
    } else {
      // The control is relative to the start of the curve, but the end point is relative to the
      // control.
      e.cx = x + r.sbits(n);
      e.cy = y + r.sbits(n);
      x = e.cx + r.sbits(n);
      y = e.cy + r.sbits(n);
    }
    e.x1 = x;
    e.y1 = y;
    edges.push_back(e);
  }
  return edges;
}

SWFBitmap makeBitmap(int width, int height) {
  dbl_data data{};
  data.length = 4;
  data.hasalpha = 0;
  data.format = 5;
  data.width = static_cast<unsigned short>(width);
  data.height = static_cast<unsigned short>(height);
  data.data = static_cast<byte *>(std::malloc(4));
  std::memset(data.data, 0, 4);
  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmapData_fromData(&data));
}

SWFBitmap makeSolidBitmap(int width, int height, uint32_t argb) {
  // Format 5: one 32-bit pixel per entry, A R G B.
  std::vector<unsigned char> raw;
  for (int i = 0; i < width * height; ++i)
    for (int shift : {24, 16, 8, 0}) raw.push_back(static_cast<unsigned char>(argb >> shift));
  dbl_data data{};
  data.hasalpha = 0;
  data.format = 5;
  data.width = static_cast<unsigned short>(width);
  data.height = static_cast<unsigned short>(height);
  compressDBLData(&data, raw.data(), raw.size());
  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmapData_fromData(&data));
}

std::vector<Tag> tagsIn(const uint8_t *data, size_t size) {
  std::vector<Tag> tags;
  size_t pos = 0;
  while (pos + 2 <= size) {
    const int head = data[pos] | (data[pos + 1] << 8);
    pos += 2;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > size) break;
      length = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) |
               (size_t(data[pos + 3]) << 24);
      pos += 4;
    }
    // A tag that claims more bytes than are left is dropped, and reading stops with the tags found
    // so far.
    if (pos + length > size) break;
    tags.push_back({head >> 6, Bytes(data + pos, data + pos + length)});
    pos += length;
  }
  return tags;
}

std::vector<Tag> fileTags(const Bytes &swf) {
  if (swf.size() < 9) return {};
  // After the 8-byte prefix: RECT (5-bit width, four fields), rate, count.
  const int nBits = swf[8] >> 3;
  // Adding 7 rounds up to whole bytes: with 15-bit fields the RECT has 65 bits and takes 9 bytes,
  // so the tags start at 8 + 9 + 4 = 21.
  const size_t rectBytes = (5 + 4 * nBits + 7) / 8;
  const size_t start = 8 + rectBytes + 4;
  if (start > swf.size()) return {};
  return tagsIn(swf.data() + start, swf.size() - start);
}

std::vector<int> codesOf(const std::vector<Tag> &tags) {
  std::vector<int> codes;
  for (const Tag &t : tags) codes.push_back(t.code);
  return codes;
}

}  // namespace tulotest
