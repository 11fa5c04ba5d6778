// goal_dependencies: clips nested n deep, a clip of n members, and n clips
// each given a shape the movie defined after it, each shown in a movie and
// written, at two sizes: the time and peak heap per clip or member at the
// large size over those at the small one.
//
// Goals: time and memory linear (ratio at most 1.5) from 1,000 to 10,000
// levels, from 10,000 to 100,000 members, and from 2,500 to 25,000 clips
// given a later shape (a movie of 100,000 tags, each clip's shape moved in
// front of it when the movie is written).
#include <vector>

#include "goal.h"
#include "heap_count.h"

extern "C" {
#include "libtulo.h"
}

namespace {

void discard(const unsigned char *, int, void *) {}

// Clip i shows clip i-1; the innermost shows a shape.
void nestedClips(int levels) {
  SWFShape shape = newSWFShape();
  SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
  SWFShape_drawScaledLine(shape, 100, 100);
  std::vector<SWFMovieClip> clips;
  SWFBlock inner = SWFBLOCK(shape);
  for (int i = 0; i < levels; ++i) {
    SWFMovieClip clip = newSWFMovieClip();
    SWFMovieClip_add(clip, inner);
    SWFMovieClip_nextFrame(clip);
    clips.push_back(clip);
    inner = SWFBLOCK(clip);
  }
  SWFMovie movie = newSWFMovie();
  SWFMovie_add(movie, inner);
  SWFMovie_nextFrame(movie);
  SWFMovie_outputRuns(movie, discard, nullptr, -1);
  destroySWFMovie(movie);
  for (SWFMovieClip clip : clips) destroySWFMovieClip(clip);
  destroySWFShape(shape);
}

// One clip showing n shapes in one frame.
void clipOfMembers(int members) {
  std::vector<SWFShape> shapes;
  SWFMovieClip clip = newSWFMovieClip();
  for (int i = 0; i < members; ++i) {
    SWFShape shape = newSWFShape();
    shapes.push_back(shape);
    SWFMovieClip_add(clip, SWFBLOCK(shape));
  }
  SWFMovieClip_nextFrame(clip);
  SWFMovie movie = newSWFMovie();
  SWFMovie_add(movie, SWFBLOCK(clip));
  SWFMovie_nextFrame(movie);
  SWFMovie_outputRuns(movie, discard, nullptr, -1);
  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
  for (SWFShape s : shapes) destroySWFShape(s);
}

// n empty clips shown in frame 1, n shapes in frame 2; then each clip is
// given its shape, which the movie holds after the clip.
void clipsGivenLaterShapes(int n) {
  std::vector<SWFMovieClip> clips;
  std::vector<SWFShape> shapes;
  SWFMovie movie = newSWFMovie();
  for (int i = 0; i < n; ++i) {
    clips.push_back(newSWFMovieClip());
    SWFMovie_add(movie, SWFBLOCK(clips.back()));
  }
  SWFMovie_nextFrame(movie);
  for (int i = 0; i < n; ++i) {
    shapes.push_back(newSWFShape());
    SWFMovie_add(movie, SWFBLOCK(shapes.back()));
  }
  SWFMovie_nextFrame(movie);
  for (int i = 0; i < n; ++i) {
    SWFMovieClip_add(clips[size_t(i)], SWFBLOCK(shapes[size_t(i)]));
    SWFMovieClip_nextFrame(clips[size_t(i)]);
  }
  SWFMovie_outputRuns(movie, discard, nullptr, -1);
  destroySWFMovie(movie);
  for (SWFMovieClip clip : clips) destroySWFMovieClip(clip);
  for (SWFShape s : shapes) destroySWFShape(s);
}

struct Cost {
  double seconds, peak;
};

template <class F> Cost measure(F &&f, int n, int rounds) {
  std::vector<double> t;
  long long peak = 0;
  for (int i = 0; i < rounds; ++i) {
    Tulo_init();  // ids run out after 65535 characters
    heapcount::resetPeak();
    const long long before = heapcount::gInUse;
    t.push_back(goal::timeOnce([&] { f(n); }));
    peak = std::max(peak, heapcount::gPeak - before);
  }
  return {goal::median(t) / n, static_cast<double>(peak) / n};
}

template <class F> void growth(benchmark::State &state, F &&f, int small, int large, bool memory) {
  double ratio = 0, figure = 0;
  for (auto _ : state) {
    const Cost a = measure(f, small, 9), b = measure(f, large, 5);
    ratio = memory ? b.peak / a.peak : b.seconds / a.seconds;
    figure = memory ? b.peak : b.seconds * 1e9;
    state.SetIterationTime(a.seconds * small + b.seconds * large);
  }
  goal::report(state, figure, ratio, 1.5);
}

void BM_GoalNestedClipsTime(benchmark::State &state) { growth(state, nestedClips, 1000, 10000, false); }
void BM_GoalNestedClipsMemory(benchmark::State &state) { growth(state, nestedClips, 1000, 10000, true); }
// Shapes draw ids too: 60,000 members stay within the 65,535 ids.
void BM_GoalClipMembersTime(benchmark::State &state) { growth(state, clipOfMembers, 6000, 60000, false); }
void BM_GoalClipMembersMemory(benchmark::State &state) { growth(state, clipOfMembers, 6000, 60000, true); }

void BM_GoalLateShapesTime(benchmark::State &state) { growth(state, clipsGivenLaterShapes, 2500, 25000, false); }
void BM_GoalLateShapesMemory(benchmark::State &state) { growth(state, clipsGivenLaterShapes, 2500, 25000, true); }

}  // namespace

BENCHMARK(BM_GoalNestedClipsTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalNestedClipsMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalClipMembersTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalClipMembersMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GoalLateShapesTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalLateShapesMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
