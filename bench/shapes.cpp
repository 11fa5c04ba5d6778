// Speed of drawing and encoding shapes: straight edges, circles, cubic
// curves at several tolerances, and a morph.
#include <benchmark/benchmark.h>

#include "libtulo.h"

namespace {

void BM_ShapeEdges(benchmark::State &state) {
  const int edges = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SWFShape shape = newSWFShape();
    SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
    // The steps run through 1 to 7 across and -2 to 2 down, so a pair repeats only after 35 edges:
    // i = 0 gives (1, -2), i = 9 gives (3, 2). The horizontal step is never 0, so no edge has zero
    // length.
    for (int i = 0; i < edges; ++i) SWFShape_drawScaledLine(shape, (i % 7) + 1, (i % 5) - 2);
    benchmark::DoNotOptimize(completeSWFBlock(SWFBLOCK(shape)));
    destroySWFShape(shape);
  }
  state.SetItemsProcessed(state.iterations() * edges);
}
BENCHMARK(BM_ShapeEdges)->Arg(100)->Arg(10000);

void BM_Circles(benchmark::State &state) {
  for (auto _ : state) {
    SWFShape shape = newSWFShape();
    for (int i = 0; i < 100; ++i) {
      SWFShape_movePenTo(shape, static_cast<float>(i), 100);
      SWFShape_drawCircle(shape, 50);
    }
    benchmark::DoNotOptimize(completeSWFBlock(SWFBLOCK(shape)));
    destroySWFShape(shape);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Circles);

void BM_Cubic(benchmark::State &state) {
  // The threshold is a library global that outlives this run, so it is put back after the loop;
  // otherwise later benchmarks would draw with the last one set here.
  const int saved = Tulo_cubicThreshold;
  Tulo_setCubicThreshold(static_cast<int>(state.range(0)));
  int pieces = 0;
  for (auto _ : state) {
    SWFShape shape = newSWFShape();
    SWFShape_movePenTo(shape, 0, 0);
    // Each iteration draws the same curve at the same threshold, so keeping the last count is
    // enough for the counter.
    pieces = SWFShape_drawCubicTo(shape, 200, -300, 400, 500, 600, 0);
    benchmark::DoNotOptimize(completeSWFBlock(SWFBLOCK(shape)));
    destroySWFShape(shape);
  }
  state.counters["pieces"] = pieces;
  Tulo_setCubicThreshold(saved);
}
// 10 is the default.
BENCHMARK(BM_Cubic)->Arg(10000)->Arg(100)->Arg(10)->Arg(1);

void BM_Morph(benchmark::State &state) {
  for (auto _ : state) {
    SWFMorph morph = newSWFMorphShape();
    // Both shapes are obtained from the morph, and only the morph is destroyed below.
    SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
    SWFShape_setRightFillStyle(start, SWFShape_addSolidFillStyle(start, 255, 0, 0, 255));
    SWFShape_setRightFillStyle(end, SWFShape_addSolidFillStyle(end, 0, 0, 255, 255));
    // Each pass adds one edge to both shapes, keeping their edge counts equal while the edges
    // differ: i = 4 adds (10, 1) to the start and (20, 4) to the end.
    for (int i = 0; i < 1000; ++i) {
      SWFShape_drawScaledLine(start, 10, i % 3);
      SWFShape_drawScaledLine(end, 20, i % 5);
    }
    benchmark::DoNotOptimize(completeSWFBlock(SWFBLOCK(morph)));
    destroySWFMorph(morph);
  }
}
BENCHMARK(BM_Morph);

}  // namespace

BENCHMARK_MAIN();
