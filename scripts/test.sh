#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: with g++, and with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (where each fuzz target also runs for a
# bounded time). Both trees run under one CTest, whose summary line closes the output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="$(nproc)"
build="$root/build"
fuzz_seconds="${KVFIN_FUZZ_SECONDS:-60}"

cmake -S . -B "$build/gcc" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVFIN_TEST_PREFIX=gcc. >/dev/null
cmake --build "$build/gcc" -j"$jobs"

cmake -S . -B "$build/clang-asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVFIN_SANITIZE=ON -DKVFIN_FUZZ=ON -DKVFIN_FUZZ_SECONDS="$fuzz_seconds" \
  -DKVFIN_TEST_PREFIX=asan. >/dev/null
cmake --build "$build/clang-asan" -j"$jobs"

# One CTest run over both trees.
cat > "$build/CTestTestfile.cmake" <<'CTEST'
subdirs("gcc" "clang-asan")
CTEST

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
