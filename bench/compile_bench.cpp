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

namespace {

constexpr int kLines = 10000;

// A mix of the statements scripts are made of, one per line: assignments
// with arithmetic and strings, calls, member and element access, objects and
// arrays, branches, loops and top-level function declarations.  Names repeat
// every 100 lines, as in real scripts, so the constant pool stays small.
std::string generateScript(int lines) {
  std::string s;
  char buf[256];
  for (int i = 0; i < lines; ++i) {
    int n = i % 100;
    switch (i % 10) {
      case 0: snprintf(buf, sizeof buf, "function f%d(a, b) { return a * b + %d; }\n", n, i); break;
      case 1: snprintf(buf, sizeof buf, "v%d = v%d + 3 * (w %% 7) - %d.5;\n", n, (n + 1) % 100, i); break;
      case 2: snprintf(buf, sizeof buf, "s%d = \"item \" + v%d + \" of \" + total;\n", n, n); break;
      case 3: snprintf(buf, sizeof buf, "if (v%d > %d && !done) { count++; } else { count -= 2; }\n", n, i); break;
      case 4: snprintf(buf, sizeof buf, "for (i = 0; i < %d; i++) { sum += i * v%d; }\n", n + 1, n); break;
      case 5: snprintf(buf, sizeof buf, "o.p%d = [1, 2, \"three\", {x: %d, y: v%d}];\n", n, i, n); break;
      case 6: snprintf(buf, sizeof buf, "trace(f%d(v%d, %d) + o.p%d[1]);\n", n - n % 10, n, i, n); break;
      case 7: snprintf(buf, sizeof buf, "while (k%d < 10) { k%d += 1; if (k%d == 5) break; }\n", n, n, n); break;
      case 8: snprintf(buf, sizeof buf, "r = v%d ? o.m%d(1, \"a\", v%d) : random(%d);\n", n, n, n, i); break;
      default: snprintf(buf, sizeof buf, "switch (v%d) { case 1: a = 1; break; case 2: a = 2; default: a = 0; }\n", n); break;
    }
    s += buf;
  }
  return s;
}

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
