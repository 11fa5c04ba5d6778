// bitmap_fuzz: libFuzzer target for the image readers (JPEG scan and
// stream, DBL header, PNG and GIF conversion) behind newSWFBitmap_fromInput,
// and for the input streams they read through.
//
// Build with clang, the library sources instrumented as well, e.g.
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined -Isrc \
//     tests/fuzz/bitmap_fuzz.cpp src/*.cpp src/blocks/*.cpp ... -lpng -lgif -lz
// and run it on a directory of sample images.
//
// Every bitmap made must write a tag whose body has exactly the length its
// header gives; a failure must not crash, hang or leak.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace {

void quiet(const char *, ...) {}

struct Count {
  long bytes = 0;
};
void countByte(int b, void *data) {
  if (b < 0 || b > 255) abort();  // sinks only ever see bytes
  ++static_cast<Count *>(data)->bytes;
}

void checkBitmap(SWFBitmap bitmap) {
  if (!bitmap) return;
  const int total = completeSWFBlock(SWFBLOCK(bitmap));
  Count count;
  if (writeSWFBlockToMethod(SWFBLOCK(bitmap), countByte, &count) != total) abort();
  if (count.bytes != total) abort();
  destroySWFBitmap(bitmap);
}

// Screens and images may legally declare up to 65535 × 65535 pixels, which
// the converters then allocate and compress: slow, not wrong.  Such inputs
// are left out so that the fuzzer spends its time elsewhere.
bool declaresHugeImage(const uint8_t *d, size_t n) {
  constexpr unsigned long kMaxPixels = 1024 * 1024;
  if (n >= 10 && d[0] == 'G' && d[1] == 'I')
    return (unsigned long)(d[6] | d[7] << 8) * (d[8] | d[9] << 8) > kMaxPixels;
  if (n >= 24 && d[1] == 'P' && d[2] == 'N') {
    const unsigned long w = (unsigned long)d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19];
    const unsigned long h = (unsigned long)d[20] << 24 | d[21] << 16 | d[22] << 8 | d[23];
    return w * h > kMaxPixels;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (declaresHugeImage(data, size)) return 0;
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
  std::vector<uint8_t> copy(data, data + size);

  SWFInput input = newSWFInput_buffer(copy.data(), int(copy.size()));
  checkBitmap(newSWFBitmap_fromInput(input));
  destroySWFInput(input);

  // The same bytes through a stream input, which keeps what it read so that
  // the readers can seek back.
  if (FILE *f = fmemopen(copy.data(), size ? size : 1, "rb")) {
    SWFInput stream = newSWFInput_stream(f);
    checkBitmap(newSWFBitmap_fromInput(stream));
    destroySWFInput(stream);
    fclose(f);
  }

  // The same bytes as a JPEG with its second half as the alpha data.
  const size_t half = size / 2;
  SWFInput jpeg = newSWFInput_buffer(copy.data(), int(half));
  SWFInput alpha = newSWFInput_buffer(copy.data() + half, int(size - half));
  checkBitmap(reinterpret_cast<SWFBitmap>(newSWFJpegWithAlpha_fromInput(jpeg, alpha)));
  destroySWFInput(jpeg);
  destroySWFInput(alpha);
  return 0;
}
