// goal_output: writing an uncompressed movie whose blocks are completed
// already, through a run sink that appends to memory, beside a memcpy of
// the same bytes.  Two movies: one of many small shapes and their
// placements (many short tags), and one of a few large lossless bitmaps
// (a few long tags).  The host's byte sink is timed too, for comparison.
//
// Goals: at least 1 GB/s and at most 30 times the memcpy for the shapes,
// at most 10 times for the bitmaps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "goal.h"

extern "C" {
#include "libtulo.h"
}

namespace {

void appendRun(const unsigned char *bytes, int length, void *data) {
  auto *v = static_cast<std::vector<unsigned char> *>(data);
  v->insert(v->end(), bytes, bytes + length);
}

void appendByte(int b, void *data) { static_cast<std::vector<unsigned char> *>(data)->push_back(static_cast<unsigned char>(b)); }

void discardErrors(const char *, ...) {}

// 20,000 shapes of 24 edges, ten placed per frame.
SWFMovie shapesMovie(std::vector<SWFShape> &shapes) {
  SWFMovie movie = newSWFMovie();
  for (int i = 0; i < 20000; ++i) {
    SWFShape s = newSWFShape();
    SWFShape_setLineStyle(s, 20, 0, 0, 0, 255);
    SWFShape_setRightFillStyle(s, SWFShape_addSolidFillStyle(s, 255, i % 256, 0, 255));
    for (int e = 0; e < 24; ++e) SWFShape_drawScaledLine(s, (e * 37 + i) % 400 - 200, (e * 53 + i) % 300 - 150);
    shapes.push_back(s);
    SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(s));
    SWFDisplayItem_moveTo(item, static_cast<float>(i % 300), static_cast<float>(i % 200));
    if (i % 10 == 9) SWFMovie_nextFrame(movie);
  }
  return movie;
}

// Eight lossless bitmaps of 2 MB of compressed (random) pixel data each.
SWFMovie bitmapsMovie() {
  SWFMovie movie = newSWFMovie();
  uint32_t seed = 1;
  for (int i = 0; i < 8; ++i) {
    dblData data = static_cast<dblData>(calloc(1, sizeof(struct dbl_data)));
    data->width = 1024;
    data->height = 512;
    data->format = 5;
    data->hasalpha = 1;
    data->length = 2 << 20;
    data->data = static_cast<unsigned char *>(malloc(static_cast<size_t>(data->length)));
    for (int k = 0; k < data->length; ++k) {
      seed = seed * 1103515245u + 12345u;
      data->data[k] = static_cast<unsigned char>(seed >> 24);
    }
    SWFDBLBitmapData bitmap = newSWFDBLBitmapData_fromData(data);
    free(data);  // the bitmap owns the pixels now
    SWFMovie_add(movie, SWFBLOCK(bitmap));
    SWFMovie_nextFrame(movie);
  }
  return movie;
}

void runGoal(benchmark::State &state, SWFMovie movie, double limitRatio, bool runs) {
  std::vector<unsigned char> sink;
  // The first write completes every block.
  SWFMovie_outputRuns(movie, appendRun, &sink, -1);
  const size_t bytes = sink.size();
  sink.reserve(bytes * 2);
  std::vector<unsigned char> copy(bytes);
  const goal::Pair p = goal::timePairs(
      state,
      [&] {
        sink.clear();
        if (runs) SWFMovie_outputRuns(movie, appendRun, &sink, -1);
        else SWFMovie_output(movie, appendByte, &sink, -1);
        benchmark::DoNotOptimize(sink.data());
      },
      [&] {
        std::memcpy(copy.data(), sink.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
      });
  const double mbps = bytes / p.a / 1e6;
  goal::report(state, mbps, p.ratio, limitRatio);
  state.counters["file_MB"] = bytes / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_GoalShapesMovieRunSink(benchmark::State &state) {
  std::vector<SWFShape> shapes;
  SWFMovie movie = shapesMovie(shapes);
  runGoal(state, movie, 30, true);
  destroySWFMovie(movie);
  for (SWFShape s : shapes) destroySWFShape(s);
}

// The 1 GB/s floor of the same write, as its own row: figure MB/s against 1000.
void BM_GoalShapesMovieMBps(benchmark::State &state) {
  std::vector<SWFShape> shapes;
  SWFMovie movie = shapesMovie(shapes);
  runGoal(state, movie, 30, true);
  const double mbps = state.counters["figure"];
  goal::report(state, mbps, mbps / 1000.0, 1.0, true);
  destroySWFMovie(movie);
  for (SWFShape s : shapes) destroySWFShape(s);
}

void BM_GoalBitmapMovieRunSink(benchmark::State &state) {
  Tulo_setErrorFunction(discardErrors);
  SWFMovie movie = bitmapsMovie();
  runGoal(state, movie, 10, true);
  destroySWFMovie(movie);
}

// For comparison only: the same movie through a host's byte sink.
void BM_ShapesMovieByteSink(benchmark::State &state) {
  std::vector<SWFShape> shapes;
  SWFMovie movie = shapesMovie(shapes);
  runGoal(state, movie, 0, false);
  state.counters.erase("limit");
  state.counters.erase("ratio");
  destroySWFMovie(movie);
  for (SWFShape s : shapes) destroySWFShape(s);
}

}  // namespace

BENCHMARK(BM_GoalShapesMovieRunSink)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalShapesMovieMBps)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalBitmapMovieRunSink)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapesMovieByteSink)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
