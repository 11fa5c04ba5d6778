// png_fuzz: libFuzzer target for the PNG conversion alone
// (newSWFDBLBitmap_fromPngInput), with the signature put in front when the
// input lacks it and every chunk's CRC recomputed, so that the fuzzer's
// changes reach the chunk parsers and the decoder instead of stopping at
// libpng's checksum test.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs it.
//
// A bitmap made must write a tag whose body has exactly the length its
// header gives; a failure must not crash, hang or leak.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzcheck.hpp"
#include "imagelimits.hpp"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Chunks: length (BE32), type (4), data, CRC (BE32) over type and data.  A
// length past the end is cut to what remains, so the last chunk gets a CRC.
void fixChunks(std::vector<uint8_t> &png) {
  size_t p = sizeof kSignature;
  while (png.size() - p >= 12) {
    size_t length = be32(&png[p]);
    if (length > png.size() - p - 12) break;
    const uint32_t crc = uint32_t(crc32(0, &png[p + 4], uInt(length + 4)));
    uint8_t *out = &png[p + 8 + length];
    out[0] = uint8_t(crc >> 24);
    out[1] = uint8_t(crc >> 16);
    out[2] = uint8_t(crc >> 8);
    out[3] = uint8_t(crc);
    p += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  std::vector<uint8_t> png;
  if (size < sizeof kSignature || memcmp(data, kSignature, sizeof kSignature) != 0)
    png.assign(kSignature, kSignature + sizeof kSignature);
  png.insert(png.end(), data, data + size);
  fixChunks(png);
  if (fuzzlimits::declaresHugeImage(png.data(), png.size())) return 0;

  SWFInput input = newSWFInput_buffer(png.data(), int(png.size()));
  if (SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(input)) {
    fuzzcheck::checkBlock(reinterpret_cast<SWFBlock>(bitmap));
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  }
  destroySWFInput(input);
  return 0;
}
