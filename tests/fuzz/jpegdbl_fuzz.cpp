// jpegdbl_fuzz: libFuzzer target for the JPEG scan and writer
// (newSWFJpegBitmap_fromInput, and with the second half of the input as
// its alpha data newSWFJpegWithAlpha_fromInput) and the DBL reader
// (newSWFDBLBitmap_fromInput), over buffer inputs and over stream inputs.
// The input gets the JPEG and DBL signatures in front when it has neither,
// and the first byte then picks which.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs it.
//
// Every bitmap made must write a tag whose body has exactly the length its
// header gives, twice over (a movie saved twice reads its inputs again); a
// failure must not crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzzcheck.hpp"

namespace {

void check(SWFBlock block) {
  if (!block) return;
  const long first = fuzzcheck::checkBlock(block);
  if (fuzzcheck::tagBytes(block).size() != size_t(first)) fuzzcheck::fail("a second write differs in length");
}

void readAll(std::vector<uint8_t> &bytes, bool stream) {
  const size_t half = bytes.size() / 2;
  FILE *files[3] = {nullptr, nullptr, nullptr};
  auto input = [&](int i, uint8_t *p, size_t n) {
    if (!stream) return newSWFInput_buffer(p, int(n));
    files[i] = fmemopen(p, n ? n : 1, "rb");
    return files[i] ? newSWFInput_stream(files[i]) : newSWFInput_buffer(p, 0);
  };
  const bool isDbl = bytes.size() >= 2 && bytes[0] == 'D' && bytes[1] == 'B';
  SWFInput whole = input(0, bytes.data(), bytes.size());
  if (isDbl) {
    SWFDBLBitmap dbl = newSWFDBLBitmap_fromInput(whole);
    check(reinterpret_cast<SWFBlock>(dbl));
    if (dbl) destroySWFBitmap(reinterpret_cast<SWFBitmap>(dbl));
  } else {
    SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(whole);
    check(reinterpret_cast<SWFBlock>(jpeg));
    if (jpeg) destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
    SWFInput first = input(1, bytes.data(), half);
    SWFInput alpha = input(2, bytes.data() + half, bytes.size() - half);
    SWFJpegWithAlpha withAlpha = newSWFJpegWithAlpha_fromInput(first, alpha);
    check(reinterpret_cast<SWFBlock>(withAlpha));
    if (withAlpha) destroySWFBitmap(reinterpret_cast<SWFBitmap>(withAlpha));
    destroySWFInput(first);
    destroySWFInput(alpha);
  }
  destroySWFInput(whole);
  for (FILE *f : files)
    if (f) fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  std::vector<uint8_t> bytes;
  const bool signed_ = size >= 2 && ((data[0] == 0xFF && data[1] == 0xD8) || (data[0] == 'D' && data[1] == 'B'));
  if (!signed_ && size > 0) {
    if (data[0] & 1) bytes = {'D', 'B'};
    else bytes = {0xFF, 0xD8};
    bytes.insert(bytes.end(), data + 1, data + size);
  } else {
    bytes.assign(data, data + size);
  }
  readAll(bytes, false);
  readAll(bytes, true);
  return 0;
}
