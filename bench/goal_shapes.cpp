// goal_shapes: drawing, completing and writing a shape of n straight edges
// or n curves, beside a direct encoder that writes the same edge records
// from the same deltas; the time per edge at 1,000,000 edges over that at
// 10,000; the heap a shape holds per edge while it is drawn, and what a
// small shape holds once completed.
//
// Goals: at most 6 times the direct encoder for straight edges and 2.5
// times for curves; flat per-edge time (ratio at most 1.5); at most 16
// bytes per edge while drawing; a small shape holds at most 1 KiB.
#include <cstdint>
#include <vector>

#include "goal.h"
#include "heap_count.h"

extern "C" {
#include "libtulo.h"
}

namespace {

void discard(const unsigned char *, int, void *) {}

int dxOf(int i) { return (i * 37) % 401 - 200; }
int dyOf(int i) { return (i * 53) % 301 - 150; }

void libraryShape(int edges, bool curves) {
  SWFShape shape = newSWFShape();
  SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
  if (curves)
    for (int i = 0; i < edges; ++i) SWFShape_drawScaledCurve(shape, dxOf(i) | 1, dyOf(i) | 1, dyOf(i + 1) | 1, dxOf(i + 1) | 1);
  else
    for (int i = 0; i < edges; ++i) SWFShape_drawScaledLine(shape, dxOf(i) | 1, dyOf(i) | 1);
  writeSWFBlockToRunMethod(SWFBLOCK(shape), discard, nullptr);
  destroySWFShape(shape);
}

// The yardstick: the edge records of the same deltas, written straight
// into a buffer with a 64-bit bit accumulator.
struct Bits {
  std::vector<uint8_t> &out;
  uint64_t acc = 0;
  int n = 0;
  void put(uint32_t v, int bits) {
    acc = (acc << bits) | (v & ((uint64_t{1} << bits) - 1));
    n += bits;
    while (n >= 8) {
      n -= 8;
      out.push_back(static_cast<uint8_t>(acc >> n));
    }
  }
};

int sbits(int v) {
  const uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  return (m ? 32 - __builtin_clz(m) : 0) + 1;
}

void directShape(int edges, bool curves, std::vector<uint8_t> &out) {
  out.clear();
  Bits b{out};
  for (int i = 0; i < edges; ++i) {
    if (curves) {
      const int c[4] = {dxOf(i) | 1, dyOf(i) | 1, dyOf(i + 1) | 1, dxOf(i + 1) | 1};
      int w = 2;
      for (int v : c) w = std::max(w, sbits(v));
      b.put(2, 2);
      b.put(static_cast<uint32_t>(w - 2), 4);
      for (int v : c) b.put(static_cast<uint32_t>(v), w);
    } else {
      const int dx = dxOf(i) | 1, dy = dyOf(i) | 1;
      const int w = std::max(sbits(dx), sbits(dy));
      b.put(3, 2);
      b.put(static_cast<uint32_t>(w - 2), 4);
      b.put(1, 1);
      b.put(static_cast<uint32_t>(dx), w);
      b.put(static_cast<uint32_t>(dy), w);
    }
  }
  b.put(0, 6);
  if (b.n) b.put(0, 8 - b.n);
  benchmark::DoNotOptimize(out.data());
}

void versusDirect(benchmark::State &state, bool curves, double limit) {
  const int edges = 100000;
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(edges) * 12);
  const goal::Pair p = goal::timePairs(state, [&] { libraryShape(edges, curves); },
                                       [&] { directShape(edges, curves, out); });
  goal::report(state, p.a / edges * 1e9, p.ratio, limit);
}

void BM_GoalStraightEdgesVsDirect(benchmark::State &state) { versusDirect(state, false, 6); }
void BM_GoalCurvesVsDirect(benchmark::State &state) { versusDirect(state, true, 2.5); }

void BM_GoalEdgeTimeFlat(benchmark::State &state) {
  double ratio = 0, figure = 0;
  for (auto _ : state) {
    std::vector<double> small, large;
    for (int i = 0; i < 3; ++i) {
      large.push_back(goal::timeOnce([] { libraryShape(1000000, false); }) / 1000000);
      for (int k = 0; k < 5; ++k) small.push_back(goal::timeOnce([] { libraryShape(10000, false); }) / 10000);
    }
    ratio = goal::median(large) / goal::median(small);
    figure = goal::median(large) * 1e9;
    state.SetIterationTime(goal::median(large) * 1e6);
  }
  goal::report(state, figure, ratio, 1.5);
}

void BM_GoalBytesPerEdgeWhileDrawing(benchmark::State &state) {
  const int edges = 1000000;
  double perEdge = 0;
  for (auto _ : state) {
    const long long before = heapcount::gInUse;
    heapcount::resetPeak();
    SWFShape shape = newSWFShape();
    SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
    for (int i = 0; i < edges; ++i) SWFShape_drawScaledLine(shape, dxOf(i) | 1, dyOf(i) | 1);
    perEdge = static_cast<double>(heapcount::gPeak - before) / edges;
    destroySWFShape(shape);
    state.SetIterationTime(1);
  }
  goal::report(state, perEdge, perEdge / 16, 1);
}

void BM_GoalSmallShapeBytes(benchmark::State &state) {
  double held = 0;
  for (auto _ : state) {
    const long long before = heapcount::gInUse;
    SWFShape shape = newSWFShape();
    SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
    SWFShape_setRightFillStyle(shape, SWFShape_addSolidFillStyle(shape, 255, 0, 0, 255));
    SWFShape_drawScaledLine(shape, 100, 0);
    SWFShape_drawScaledLine(shape, 0, 100);
    SWFShape_drawScaledLine(shape, -100, 0);
    SWFShape_drawScaledLine(shape, 0, -100);
    completeSWFBlock(SWFBLOCK(shape));
    held = static_cast<double>(heapcount::gInUse - before);
    destroySWFShape(shape);
    state.SetIterationTime(1);
  }
  goal::report(state, held, held / 1024, 1);
}

}  // namespace

BENCHMARK(BM_GoalStraightEdgesVsDirect)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalCurvesVsDirect)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalEdgeTimeFlat)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalBytesPerEdgeWhileDrawing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalSmallShapeBytes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
