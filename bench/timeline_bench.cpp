// Timelines with many blocks: a block list's membership test, characters
// shown in two movies, clips with many members.
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace {

void discard(int, void *) {}

// One movie, n tags: every append asks the list whether it holds the block.
void BM_MovieOfManyTags(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SWFMovie movie = newSWFMovie();
    for (int i = 0; i < n; ++i) SWFMovie_addBlock(movie, newSWFShowFrameBlock());
    benchmark::DoNotOptimize(SWFMovie_output(movie, discard, nullptr, -1));
    destroySWFMovie(movie);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MovieOfManyTags)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// n shapes, ten to a frame, each shown in two movies.  Closing a frame
// walks every item of the display list, so this grows with n squared.
void BM_ShapesSharedByTwoMovies(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<SWFShape> shapes;
  for (int i = 0; i < n; ++i) shapes.push_back(newSWFShape());
  for (auto _ : state) {
    SWFMovie movies[2] = {newSWFMovie(), newSWFMovie()};
    for (SWFMovie movie : movies) {
      for (int i = 0; i < n; ++i) {
        SWFMovie_add(movie, SWFBLOCK(shapes[i]));
        if (i % 10 == 9) SWFMovie_nextFrame(movie);
      }
      benchmark::DoNotOptimize(SWFMovie_output(movie, discard, nullptr, -1));
    }
    for (SWFMovie movie : movies) destroySWFMovie(movie);
  }
  for (SWFShape shape : shapes) destroySWFShape(shape);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShapesSharedByTwoMovies)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A clip showing n shapes, shown in a movie.
void BM_ClipOfManyShapes(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<SWFShape> shapes;
  for (int i = 0; i < n; ++i) shapes.push_back(newSWFShape());
  for (auto _ : state) {
    SWFMovieClip clip = newSWFMovieClip();
    for (int i = 0; i < n; ++i) SWFMovieClip_add(clip, SWFBLOCK(shapes[i]));
    SWFMovieClip_nextFrame(clip);
    SWFMovie movie = newSWFMovie();
    SWFMovie_add(movie, SWFBLOCK(clip));
    benchmark::DoNotOptimize(SWFMovie_output(movie, discard, nullptr, -1));
    destroySWFMovie(movie);
    destroySWFMovieClip(clip);
  }
  for (SWFShape shape : shapes) destroySWFShape(shape);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClipOfManyShapes)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
