#!/usr/bin/env bash
# Builds in Release and runs every benchmark; each prints its RESULT lines last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
build="$root/build/release"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DKVFIN_BENCH=ON \
  -DKVFIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
status=0
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" || status=1
done
exit $status
