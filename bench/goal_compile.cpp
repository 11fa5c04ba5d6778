// goal_compile: the SWF5 script compiler beside acorn (the JavaScript
// parser, run with node on the same script text, one parse per request, in
// turn with the compiler), and the compiler's time and peak heap per line
// from 1,000 to 100,000 lines.
//
// Goals: at least 3 times acorn's throughput on 10,000 lines (ratio = the
// compiler's time over a third of acorn's, at most 1); time and peak memory
// per line at 100,000 lines at most 1.5 times those at 1,000 lines.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "goal.h"
#include "heap_count.h"

extern "C" {
#include "libtulo.h"
}

#include "script_gen.h"

namespace {

int gErrors = 0;
void countError(const char *, ...) { ++gErrors; }

bool compileOnce(const std::string &script) {
  gErrors = 0;
  SWFAction action = compileSWFActionCode(script.c_str());
  const bool ok = action && gErrors == 0;
  if (action) destroySWFBlock(SWFBLOCK(action));
  return ok;
}

// node running acorn_parse.mjs, fed through a pipe.
struct Acorn {
  pid_t pid = -1;
  FILE *to = nullptr, *from = nullptr;
  bool start(const std::string &file) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      const std::string script = std::string(TULO_SOURCE_DIR) + "/bench/acorn_parse.mjs";
      execlp("node", "node", script.c_str(), file.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to = fdopen(in[1], "w");
    from = fdopen(out[0], "r");
    return to && from;
  }
  double parse() {
    fputs("go\n", to);
    fflush(to);
    double s = -1;
    if (fscanf(from, "%lf", &s) != 1) return -1;
    return s;
  }
  ~Acorn() {
    if (to) fclose(to);
    if (from) fclose(from);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

void BM_GoalCompileVsAcorn(benchmark::State &state) {
  Tulo_setErrorFunction(countError);
  Tulo_useSWFVersion(5);
  const std::string script = generateScript(10000);
  char path[] = "/tmp/tulo-acorn-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    state.SkipWithError("cannot write the script file");
    return;
  }
  close(fd);
  Acorn acorn;
  if (!acorn.start(path) || acorn.parse() < 0) {
    unlink(path);
    state.SkipWithError("node with acorn is not available (bench/run installs it)");
    return;
  }
  bool ok = true;
  // node's own clock: the pipe's round trip is not the parser's time.
  const goal::Pair p = goal::timePairsMeasured(
      state, [&] { ok = compileOnce(script) && ok; }, [&] { return acorn.parse(); });
  unlink(path);
  if (!ok) state.SkipWithError("the generated script did not compile");
  // At least 3 times acorn's throughput: the compiler's time over a third
  // of acorn's is at most 1.
  goal::report(state, 10000 / p.a, p.ratio * 3, 1);
  state.counters["acorn_lines_per_s"] = 10000 / p.b;
}

struct LineCost {
  double secondsPerLine;
  double peakBytesPerLine;
};

LineCost measureLines(int lines, int rounds) {
  const std::string script = generateScript(lines);
  std::vector<double> t;
  long long peak = 0;
  for (int i = 0; i < rounds; ++i) {
    heapcount::resetPeak();
    const long long before = heapcount::gInUse;
    t.push_back(goal::timeOnce([&] { compileOnce(script); }));
    peak = std::max(peak, heapcount::gPeak - before);
  }
  return {goal::median(t) / lines, static_cast<double>(peak) / lines};
}

void BM_GoalCompileTimePerLineFlat(benchmark::State &state) {
  Tulo_setErrorFunction(countError);
  Tulo_useSWFVersion(5);
  double ratio = 0, small = 0;
  for (auto _ : state) {
    const LineCost a = measureLines(1000, 21), b = measureLines(100000, 3);
    ratio = b.secondsPerLine / a.secondsPerLine;
    small = a.secondsPerLine;
    state.SetIterationTime(a.secondsPerLine * 1000 + b.secondsPerLine * 100000);
  }
  goal::report(state, small * 1e9, ratio, 1.5);
  state.counters["figure_unit_ns_per_line"] = 1;
}

void BM_GoalCompileMemoryPerLineFlat(benchmark::State &state) {
  Tulo_setErrorFunction(countError);
  Tulo_useSWFVersion(5);
  double ratio = 0, big = 0;
  for (auto _ : state) {
    const LineCost a = measureLines(1000, 1), b = measureLines(100000, 1);
    ratio = b.peakBytesPerLine / a.peakBytesPerLine;
    big = b.peakBytesPerLine;
    state.SetIterationTime(1);
  }
  goal::report(state, big, ratio, 1.5);
}

}  // namespace

BENCHMARK(BM_GoalCompileVsAcorn)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalCompileTimePerLineFlat)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalCompileMemoryPerLineFlat)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
