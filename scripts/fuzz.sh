#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a bounded time each and
# prints the executions and the findings of each:
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      (default 60 s; FUZZ_JOBS=6)
# Builds the targets with clang in build-fuzz/ (TULO_FUZZ=ON) and the seed
# generator in build/, writes the seeds (build-fuzz/seeds/TARGET), then runs
# FUZZ_JOBS processes of each target on its corpus (build-fuzz/corpus/TARGET,
# kept from run to run), the seeds and the regression inputs
# (tests/fuzz/regressions/TARGET).  Findings land in
# build-fuzz/findings/TARGET/; copy one into tests/fuzz/regressions/TARGET/
# once it is fixed, and the normal test suite replays it.  Each run's counts
# are added to build-fuzz/fuzz-history.tsv, whose totals are printed too.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-6}
bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target fuzz_seeds
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTULO_FUZZ=ON -DTULO_BUILD_TESTS=OFF -DTULO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
rm -rf build-fuzz/seeds
build/fuzz_seeds build-fuzz/seeds

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

history=$here/build-fuzz/fuzz-history.tsv
summary=()
for t in "${targets[@]}"; do
  corpus=$here/build-fuzz/corpus/$t findings=$here/build-fuzz/findings/$t logs=$here/build-fuzz/logs/$t
  mkdir -p "$corpus" "$findings"
  rm -rf "$logs"
  mkdir -p "$logs"
  dirs=("$corpus")
  [ -d "build-fuzz/seeds/$t" ] && dirs+=("$here/build-fuzz/seeds/$t")
  [ -d "tests/fuzz/regressions/$t" ] && dirs+=("$here/tests/fuzz/regressions/$t")
  echo "fuzz: $t, $jobs processes, $seconds s"
  before=$(ls "$findings" | wc -l)
  (cd "$logs" && "$here/build-fuzz/$t" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
     -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
     "${dirs[@]}" >/dev/null 2>&1 || true)
  runs=$(cat "$logs"/fuzz-*.log 2>/dev/null | awk '/^stat::number_of_executed_units:/ {n += $2} END {print n + 0}')
  found=$(( $(ls "$findings" | wc -l) - before ))
  printf '%s\t%s\t%s\n' "$t" "$runs" "$found" >> "$history"
  summary+=("$(printf '%-14s %12s executions %3s findings' "$t" "$runs" "$found")")
done

echo
echo "this run:"
printf '  %s\n' "${summary[@]}"
echo "all runs (build-fuzz/fuzz-history.tsv):"
awk -F'\t' '{runs[$1] += $2; found[$1] += $3} END {for (t in runs) printf "  %-14s %12d executions %3d findings\n", t, runs[t], found[t]}' "$history" | sort
