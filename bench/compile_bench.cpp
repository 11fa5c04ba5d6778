// Compiles a generated script of 10,000 lines with the SWF5 dialect, and
// scripts made of one 50 MB token (a comment, a string), whose time once
// grew with the square of the token's length.  Reports lines or bytes per
// second and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdarg>
#include <cstdio>
#include <string>

extern "C" {
#include "libtulo.h"
}

#include "script_gen.h"

namespace {

constexpr int kLines = 10000;

int gErrors = 0;
void countError(const char *, ...) { ++gErrors; }

long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

void BM_Compile10kLines(benchmark::State &state) {
  const std::string script = generateScript(kLines);
  Tulo_setErrorFunction(countError);
  Tulo_useSWFVersion(5);
  for (auto _ : state) {
    gErrors = 0;
    SWFAction action = compileSWFActionCode(script.c_str());
    if (!action || gErrors) {
      if (action) destroySWFBlock(SWFBLOCK(action));
      state.SkipWithError("the generated script did not compile");
      break;
    }
    benchmark::DoNotOptimize(action);
    destroySWFBlock(SWFBLOCK(action));
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_KiB"] = double(peakRssKiB());
  state.counters["script_bytes"] = double(script.size());
}
BENCHMARK(BM_Compile10kLines)->Unit(benchmark::kMillisecond);

constexpr size_t kLongToken = 50u << 20;

// One token of 50 MB between the given texts.  The string is too long for a
// push action, which the compiler reports (counted, not fatal here): the
// time measured is that of scanning it.
void compileLongToken(benchmark::State &state, const char *open, const char *close) {
  const std::string script = open + std::string(kLongToken, 'a') + close;
  Tulo_setErrorFunction(countError);
  Tulo_useSWFVersion(5);
  for (auto _ : state) {
    gErrors = 0;
    SWFAction action = compileSWFActionCode(script.c_str());
    benchmark::DoNotOptimize(action);
    if (action) destroySWFBlock(SWFBLOCK(action));
  }
  state.SetBytesProcessed(int64_t(script.size()) * int64_t(state.iterations()));
  state.counters["reports"] = double(gErrors);
  state.counters["peak_rss_KiB"] = double(peakRssKiB());
}

void BM_Compile50MBComment(benchmark::State &state) { compileLongToken(state, "/*", "*/ x = 1;"); }
BENCHMARK(BM_Compile50MBComment)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Compile50MBString(benchmark::State &state) { compileLongToken(state, "x = \"", "\";"); }
BENCHMARK(BM_Compile50MBString)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
