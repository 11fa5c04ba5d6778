// bitmap_bench: converting a 4096 × 4096 RGBA PNG into a lossless bitmap,
// beside zlib's compress2 at level 9 on the same pixel bytes (the part of
// the conversion that zlib does; the rest is decoding and premultiplying).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace {

constexpr int kSide = 4096;

// Pixels with smooth gradients, a pattern and some noise: neither flat nor
// random, like a photograph with an alpha mask.
std::vector<uint8_t> makePixels() {
  std::vector<uint8_t> p(size_t(kSide) * kSide * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Unsigned arithmetic wraps at 32 bits, so each run gets the same pixels.
      seed = seed * 1103515245u + 12345u;
      uint8_t *q = &p[(size_t(y) * kSide + x) * 4];
      // The top three bits of seed add 0 to 7 to the gradient, and the cast wraps the sum: at x =
      // 4095 with noise 7, 255 + 7 = 262 is stored as 6.
      q[0] = uint8_t(x / 16 + (seed >> 29));
      q[1] = uint8_t(y / 16);
      q[2] = uint8_t((x ^ y) & 0xF0);
      q[3] = uint8_t(x < kSide / 2 ? 255 : 255 - y / 16);
    }
  return p;
}

void appendPng(png_structp png, png_bytep data, png_size_t n) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Appending to a vector leaves nothing to flush, but given a null callback libpng would use its
// own, which takes the io pointer for a FILE.
void flushPng(png_structp) {}

bool encode(png_structp png, png_infop info, std::vector<png_bytep> &rows) {
  // libpng's default error handler jumps back here, and this second return is nonzero. The vectors
  // belong to makePng, so the jump skips no destructor in this function.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

std::vector<uint8_t> makePng(std::vector<uint8_t> &pixels) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendPng, flushPng);
  std::vector<png_bytep> rows(kSide);
  for (int y = 0; y < kSide; ++y) rows[size_t(y)] = &pixels[size_t(y) * kSide * 4];
  // A failed encoding may have left some bytes in out; clearing them makes an empty vector the
  // sign of failure, which BM_ConvertPng tests.
  if (!encode(png, info, rows)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Fixture {
  // Members are initialised in declaration order, so pixels must stay above png, which is encoded
  // from it.
  std::vector<uint8_t> pixels = makePixels();
  std::vector<uint8_t> png = makePng(pixels);
};
Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_ConvertPng(benchmark::State &state) {
  Fixture &f = fixture();
  if (f.png.empty()) {
    state.SkipWithError("could not encode the PNG");
    return;
  }
  for (auto _ : state) {
    SWFInput input = newSWFInput_buffer(f.png.data(), int(f.png.size()));
    SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(input);
    if (!bitmap) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(bitmap);
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
    destroySWFInput(input);
  }
  // Counts pixel bytes, not PNG bytes, as BM_Compress2Level9 does, so the two rates compare
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.pixels.size()));
}

void BM_Compress2Level9(benchmark::State &state) {
  Fixture &f = fixture();
  std::vector<uint8_t> out(compressBound(uLong(f.pixels.size())));
  for (auto _ : state) {
    // compress2 reads n as the room in out and overwrites it with the compressed size, so it has
    // to be reset for each call.
    uLongf n = uLongf(out.size());
    if (compress2(out.data(), &n, f.pixels.data(), uLong(f.pixels.size()), 9) != Z_OK)
      state.SkipWithError("compress2 failed");
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.pixels.size()));
}

}  // namespace

BENCHMARK(BM_ConvertPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Compress2Level9)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
