// goal_compression: a compressed movie of shapes and the conversion of a
// 4096 x 4096 RGBA PNG, each beside zlib's compress2 at level 9 on the same
// bytes (the movie's body; the converted pixels), and the conversion's
// peak heap beside its floor (the decoded pixels plus the compressed
// output).
//
// Goals: at most half of compress2's time, with no more output bytes; the
// conversion's peak at most its floor.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "goal.h"
#include "heap_count.h"

extern "C" {
#include "libtulo.h"
}

namespace {

void appendRun(const unsigned char *bytes, int length, void *data) {
  auto *v = static_cast<std::vector<unsigned char> *>(data);
  v->insert(v->end(), bytes, bytes + length);
}

// Builds 20,000 shapes in 2,000 frames of ten. The shapes go into the caller's vector, and the
// caller destroys them after the movie.
SWFMovie shapesMovie(std::vector<SWFShape> &shapes) {
  SWFMovie movie = newSWFMovie();
  for (int i = 0; i < 20000; ++i) {
    SWFShape s = newSWFShape();
    SWFShape_setLineStyle(s, 20, 0, 0, 0, 255);
    SWFShape_setRightFillStyle(s, SWFShape_addSolidFillStyle(s, 255, i % 256, 0, 255));
    // The offsets stay within -200..199 and -150..149, and adding i makes neighbouring shapes
    // differ: for e = 1 they are -163 and -97 when i = 0, but -162 and -96 when i = 1.
    for (int e = 0; e < 24; ++e) SWFShape_drawScaledLine(s, (e * 37 + i) % 400 - 200, (e * 53 + i) % 300 - 150);
    shapes.push_back(s);
    SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(s));
    SWFDisplayItem_moveTo(item, static_cast<float>(i % 300), static_cast<float>(i % 200));
    // The last shape, i = 19999, also ends in 9, so no shape is left in an unfinished frame.
    if (i % 10 == 9) SWFMovie_nextFrame(movie);
  }
  return movie;
}

// The size of out is the room compress2 gets, so callers allocate compressBound bytes; too little
// room makes the result 0. out is not shrunk: the return value tells how much of it is used.
size_t zlib9(const std::vector<unsigned char> &in, std::vector<unsigned char> &out) {
  uLongf n = static_cast<uLongf>(out.size());
  if (compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK) return 0;
  benchmark::DoNotOptimize(out.data());
  return n;
}

void BM_GoalCompressedMovieVsZlib9(benchmark::State &state) {
  std::vector<SWFShape> shapes;
  SWFMovie movie = shapesMovie(shapes);
  std::vector<unsigned char> plain, packed;
  SWFMovie_outputRuns(movie, appendRun, &plain, -1);  // completes the blocks
  // appendRun only appends, so without this the body would hold the movie twice.
  plain.clear();
  SWFMovie_outputRuns(movie, appendRun, &plain, -1);
  // The first 8 bytes of an SWF file, its signature, version and length, stay uncompressed in a
  // compressed movie, so zlib is given what follows them.
  const std::vector<unsigned char> body(plain.begin() + 8, plain.end());
  std::vector<unsigned char> zout(compressBound(static_cast<uLong>(body.size())));
  size_t zlibBytes = 0;
  const goal::Pair p = goal::timePairs(
      state,
      [&] {
        // Keeps a single movie in packed, so that its size after the loop is that of the last
        // write.
        packed.clear();
        SWFMovie_outputRuns(movie, appendRun, &packed, 9);
      },
      [&] { zlibBytes = zlib9(body, zout); });
  const double ourBytes = static_cast<double>(packed.size() - 8);
  // p.a is in seconds, so the figure is in milliseconds. A write of 100 ms beside 250 ms for zlib
  // gives a ratio of 0.4, within the limit.
  goal::report(state, p.a * 1e3, p.ratio, 0.5);
  state.counters["bytes_vs_zlib9"] = ourBytes / static_cast<double>(zlibBytes);
  destroySWFMovie(movie);
  for (SWFShape s : shapes) destroySWFShape(s);
}

// The bytes goal of the same movie as a row of its own.
void BM_GoalCompressedMovieBytesVsZlib9(benchmark::State &state) {
  std::vector<SWFShape> shapes;
  SWFMovie movie = shapesMovie(shapes);
  std::vector<unsigned char> plain, packed;
  SWFMovie_outputRuns(movie, appendRun, &plain, -1);
  plain.clear();
  SWFMovie_outputRuns(movie, appendRun, &plain, -1);
  const std::vector<unsigned char> body(plain.begin() + 8, plain.end());
  std::vector<unsigned char> zout(compressBound(static_cast<uLong>(body.size())));
  double ratio = 0;
  for (auto _ : state) {
    packed.clear();
    SWFMovie_outputRuns(movie, appendRun, &packed, 9);
    ratio = static_cast<double>(packed.size() - 8) / static_cast<double>(zlib9(body, zout));
    // Sizes are the result here, so a nominal second stands in for the time that UseManualTime
    // expects.
    state.SetIterationTime(1);
  }
  goal::report(state, static_cast<double>(packed.size()), ratio, 1);
  destroySWFMovie(movie);
  for (SWFShape s : shapes) destroySWFShape(s);
}

constexpr int kSide = 4096;

std::vector<uint8_t> makePixels() {
  std::vector<uint8_t> p(size_t(kSide) * kSide * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t *q = &p[(size_t(y) * kSide + x) * 4];
      q[0] = uint8_t(x / 16 + (seed >> 29));
      q[1] = uint8_t(y / 16);
      // Without its low four bits x ^ y depends only on x / 16 and y / 16, so blue is constant
      // over squares of 16 x 16 pixels: x = 20, y = 5 gives 17, stored as 16.
      q[2] = uint8_t((x ^ y) & 0xF0);
      // The left half is opaque; the right half fades from 255 in the top sixteen rows to 0 in the
      // bottom sixteen, with 155 at y = 1600.
      q[3] = uint8_t(x < kSide / 2 ? 255 : 255 - y / 16);
    }
  return p;
}

void appendPng(png_structp png, png_bytep data, png_size_t n) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void flushPng(png_structp) {}

bool encode(png_structp png, png_infop info, std::vector<png_bytep> &rows) {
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
  if (!encode(png, info, rows)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Fixture {
  std::vector<uint8_t> pixels = makePixels();
  std::vector<uint8_t> png = makePng(pixels);
};
Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_GoalPngConversionVsZlib9(benchmark::State &state) {
  Fixture &f = fixture();
  std::vector<unsigned char> zout(compressBound(static_cast<uLong>(f.pixels.size())));
  const goal::Pair p = goal::timePairs(
      state,
      [&] {
        SWFInput input = newSWFInput_buffer(f.png.data(), int(f.png.size()));
        SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(input);
        benchmark::DoNotOptimize(bitmap);
        destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
        destroySWFInput(input);
      },
      [&] { zlib9(f.pixels, zout); });
  goal::report(state, p.a * 1e3, p.ratio, 0.5);
}

void BM_GoalPngConversionPeakVsFloor(benchmark::State &state) {
  Fixture &f = fixture();
  double ratio = 0, peak = 0;
  for (auto _ : state) {
    SWFInput input = newSWFInput_buffer(f.png.data(), int(f.png.size()));
    // The fixture and the input are already allocated, so what they hold is subtracted from the
    // peak.
    const long long before = heapcount::gInUse;
    heapcount::resetPeak();
    SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(input);
    peak = static_cast<double>(heapcount::gPeak - before);
    // Has to be read while the bitmap is alive: after destroySWFBitmap its output would no longer
    // be counted.
    const double held = static_cast<double>(heapcount::gInUse - before);  // the compressed output
    // With 67,108,864 pixel bytes and, say, 10,000,000 held, the floor is 77,108,864 bytes; a peak
    // above that gives a ratio over the limit of 1.
    ratio = peak / (static_cast<double>(f.pixels.size()) + held);
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
    destroySWFInput(input);
    state.SetIterationTime(1);
  }
  goal::report(state, peak / static_cast<double>(f.pixels.size()), ratio, 1.0);
  state.counters["figure_is_peak_over_pixel_bytes"] = 1;
}

}  // namespace

// timePairs passes only the library's time to SetIterationTime, so the reported time leaves out
// zlib's. Five pairs, an odd number, make each median a value that was measured.
BENCHMARK(BM_GoalCompressedMovieVsZlib9)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalCompressedMovieBytesVsZlib9)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalPngConversionVsZlib9)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalPngConversionPeakVsFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
