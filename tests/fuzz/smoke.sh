#!/usr/bin/env bash
# Runs one fuzz target for a few seconds (a ctest entry of the fuzz build):
#   smoke.sh BINARY NAME SECONDS REGRESSIONS_DIR BUILD_DIR
# The corpus starts from the seeds in BUILD_DIR/seeds/NAME when fuzz_seeds
# wrote them, and from the regression inputs; what the run adds goes to a
# scratch directory.  A finding fails the entry (libFuzzer's exit status).
set -euo pipefail
binary=$1 name=$2 seconds=$3 regressions=$4 build=$5
work=$build/fuzz-smoke/$name
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
dirs=("$work/corpus")
[ -d "$build/seeds/$name" ] && dirs+=("$build/seeds/$name")
[ -d "$regressions" ] && dirs+=("$regressions")
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "${dirs[@]}"
