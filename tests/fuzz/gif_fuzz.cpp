// gif_fuzz: libFuzzer target for the GIF conversion alone
// (newSWFDBLBitmap_fromGifInput), with the signature put in front when the
// input lacks it, so that every run reaches giflib and the converter.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs it.
//
// A bitmap made must write a tag whose body has exactly the length its
// header gives; a failure must not crash, hang or leak.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzcheck.hpp"
#include "imagelimits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  std::vector<uint8_t> gif;
  if (size < 6 || (memcmp(data, "GIF87a", 6) != 0 && memcmp(data, "GIF89a", 6) != 0)) {
    static const char kSignature[] = "GIF89a";
    gif.assign(kSignature, kSignature + 6);
  }
  gif.insert(gif.end(), data, data + size);
  if (fuzzlimits::declaresHugeImage(gif.data(), gif.size())) return 0;

  SWFInput input = newSWFInput_buffer(gif.data(), int(gif.size()));
  if (SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromGifInput(input)) {
    fuzzcheck::checkBlock(reinterpret_cast<SWFBlock>(bitmap));
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  }
  destroySWFInput(input);
  return 0;
}
