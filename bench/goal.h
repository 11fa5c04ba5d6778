// goal.h -- what the goal benchmarks share: two things timed side by side
// in one run, and the counters bench/run reads.
//
// A goal benchmark runs the library's work (A) and its yardstick (B) in
// turn, A B A B ..., and reports the median of the pair ratios A/B, so that
// a drift of the machine's speed during the run moves both alike.  Each
// goal benchmark sets the counters "ratio" and "limit" (and, for a goal
// that is a floor rather than a ceiling, "floor" = 1); "figure" carries
// the goal's own measure (MB/s, ns per edge, bytes per edge).
#ifndef TULO_BENCH_GOAL_H
#define TULO_BENCH_GOAL_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace goal {

inline double seconds(const std::chrono::steady_clock::time_point &a,
                      const std::chrono::steady_clock::time_point &b) {
  return std::chrono::duration<double>(b - a).count();
}

template <class F> double timeOnce(F &&f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return seconds(start, std::chrono::steady_clock::now());
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times a and b in turn once per iteration (the benchmark's time is a's);
// returns the median seconds of a and of b and the median pair ratio.
struct Pair {
  double a = 0, b = 0, ratio = 0;
};

template <class A, class B> Pair timePairs(benchmark::State &state, A &&a, B &&b) {
  std::vector<double> ta, tb, r;
  for (auto _ : state) {
    const double sa = timeOnce(a);
    const double sb = timeOnce(b);
    state.SetIterationTime(sa);
    ta.push_back(sa);
    tb.push_back(sb);
    r.push_back(sb > 0 ? sa / sb : 0);
  }
  return {median(ta), median(tb), median(r)};
}

// The same with a b that measures itself and returns its seconds (work in
// another process, timed by its own clock).
template <class A, class B> Pair timePairsMeasured(benchmark::State &state, A &&a, B &&b) {
  std::vector<double> ta, tb, r;
  for (auto _ : state) {
    const double sa = timeOnce(a);
    const double sb = b();
    state.SetIterationTime(sa);
    ta.push_back(sa);
    tb.push_back(sb);
    r.push_back(sb > 0 ? sa / sb : 0);
  }
  return {median(ta), median(tb), median(r)};
}

inline void report(benchmark::State &state, double figure, double ratio, double limit, bool floor = false) {
  state.counters["figure"] = figure;
  state.counters["ratio"] = ratio;
  state.counters["limit"] = limit;
  if (floor) state.counters["floor"] = 1;
}

}  // namespace goal

#endif
