// bitmap_fuzz: libFuzzer target for the image readers (JPEG scan and
// stream, DBL header, PNG and GIF conversion) behind newSWFBitmap_fromInput,
// and for the input streams they read through.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the seed images fuzz_seeds writes.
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

#include "imagelimits.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (fuzzlimits::declaresHugeImage(data, size)) return 0;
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
