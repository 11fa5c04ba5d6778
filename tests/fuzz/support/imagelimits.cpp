#include "imagelimits.hpp"

namespace fuzzlimits {
namespace {

constexpr unsigned long kMaxPixels = 1024 * 1024;

unsigned le16(const uint8_t *p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// Walks the GIF blocks: the screen, the colour tables, extensions and image
// descriptors, each image's data sub-blocks.
bool hugeGif(const uint8_t *d, size_t n) {
  if (n < 13) return false;
  if (static_cast<unsigned long>(le16(d + 6)) * le16(d + 8) > kMaxPixels) return true;
  size_t p = 13;
  if (d[10] & 0x80) p += 3u << ((d[10] & 7) + 1);
  auto skipSubBlocks = [&] {
    while (p < n && d[p] != 0) p += 1 + d[p];
    ++p;
  };
  while (p < n) {
    if (d[p] == 0x21) {          // extension: label, sub-blocks
      p += 2;
      skipSubBlocks();
    } else if (d[p] == 0x2C) {   // image descriptor
      if (n - p < 10) return false;
      if (static_cast<unsigned long>(le16(d + p + 5)) * le16(d + p + 7) > kMaxPixels) return true;
      const uint8_t flags = d[p + 9];
      p += 10;
      if (flags & 0x80) p += 3u << ((flags & 7) + 1);
      ++p;                       // LZW minimum code size
      skipSubBlocks();
    } else {
      return false;              // trailer or junk: giflib stops there
    }
  }
  return false;
}

}  // namespace

bool declaresHugeImage(const uint8_t *d, size_t n) {
  if (n >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return hugeGif(d, n);
  if (n >= 24 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') {
    const unsigned long w = (unsigned long)d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19];
    const unsigned long h = (unsigned long)d[20] << 24 | d[21] << 16 | d[22] << 8 | d[23];
    return w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels;
  }
  return false;
}

}  // namespace fuzzlimits
