#!/usr/bin/env bash
# Start-up time of the game under Xvfb: process start to the first presented
# frame of the main menu, over several runs; prints each run and the median.
# Usage: bench/startup.sh [build-dir] [runs]   (build-dir made with
# -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BENCH=ON; default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
runs="${2:-15}"
program="$build/quillory_bench_startup_window"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$build" "$runs"
fi
if [ ! -x "$program" ]; then
  echo "startup: $program is not built (configure $build with -DQUILLORY_BENCH=ON)" >&2
  exit 1
fi
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT

measure() {
  local times=()
  for _ in $(seq "$runs"); do
    local start shown
    start=$(date +%s%N)
    shown=$(XDG_DATA_HOME="$store" "$program" | tail -n 1)
    times+=($(((shown - start) / 1000000)))
  done
  echo "runs (ms): ${times[*]}"
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2; print "median (ms): " m}'
}

measure
