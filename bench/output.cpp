// Speed of the output buffer's bit writer and of whole-movie output.
#include <benchmark/benchmark.h>

#include "libtulo.h"

namespace {

void discard(int, void *) {}

void BM_WriteBits(benchmark::State &state) {
  const int width = static_cast<int>(state.range(0));
  // Sets the low width - 1 bits and leaves the field's top bit clear: width 7 gives 63, width 13
  // gives 4095, width 1 gives 0. Widths must stay within 1 to 31, since 0 would shift by a
  // negative count and 32 would overflow the int.
  const int value = (1 << (width - 1)) - 1;
  for (auto _ : state) {
    SWFOutput out = newSWFOutput();
    for (int i = 0; i < 10000; ++i) SWFOutput_writeBits(out, value, width);
    benchmark::DoNotOptimize(SWFOutput_getLength(out));
    destroySWFOutput(out);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WriteBits)->Arg(1)->Arg(7)->Arg(13)->Arg(31);

void BM_WriteMatrix(benchmark::State &state) {
  // Built once outside the timed loop, so an iteration pays for the buffer and its 1000 writes but
  // not for making the matrix.
  SWFMatrix m = newSWFMatrix(1.5f, 0.25f, -0.25f, 2.0f, 1234, -5678);
  for (auto _ : state) {
    SWFOutput out = newSWFOutput();
    for (int i = 0; i < 1000; ++i) SWFOutput_writeMatrix(out, m);
    benchmark::DoNotOptimize(SWFOutput_getLength(out));
    destroySWFOutput(out);
  }
  destroySWFMatrix(m);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WriteMatrix);

// A movie of many labelled frames, written plain and compressed.
void BM_MovieOutput(benchmark::State &state) {
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SWFMovie movie = newSWFMovie();
    // Building the frames is timed together with the output, so the levels differ only in what
    // SWFMovie_output does.
    for (int i = 0; i < 2000; ++i) {
      SWFMovie_labelFrame(movie, "frame");
      SWFMovie_nextFrame(movie);
    }
    benchmark::DoNotOptimize(SWFMovie_output(movie, discard, nullptr, level));
    destroySWFMovie(movie);
  }
}
BENCHMARK(BM_MovieOutput)->Arg(-1)->Arg(6)->Arg(9);

}  // namespace

BENCHMARK_MAIN();
