#!/usr/bin/env bash
# The main job: sets up the machine, builds the library and runs its example client.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
build="$root/build/release"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DKVFIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kvfin_example
"$build/examples/kvfin_example"
