#!/usr/bin/env bash
# The main job: sets up the machine, builds the library and its kvfin tool, and runs the main
# road: a store, the sample USD curve built, shown, saved, loaded back, its risk set, its plot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
build="$root/build/release"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DKVFIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kvfin_tool
kvfin="$build/tools/kvfin"

data_home="${XDG_DATA_HOME:-$HOME/.local/share}/kvfin"
store="$data_home/store"
picture="$data_home/usd-sofr-3m.svg"
echo "== kvfin init (embedded store in $store)"
"$kvfin" init --store "$store"
echo
echo "== kvfin curve build: the sample USD curve, saved as usd-sofr-3m and loaded back"
"$kvfin" curve build tests/data/usd_yieldcurve.xml --key USD --save usd-sofr-3m --store "$store"
echo
echo "== kvfin curve show usd-sofr-3m"
"$kvfin" curve show usd-sofr-3m --store "$store"
echo
echo "== kvfin curve risk usd-sofr-3m --swap 10Y"
"$kvfin" curve risk usd-sofr-3m --swap 10Y --store "$store"
echo
echo "== kvfin curve plot usd-sofr-3m"
"$kvfin" curve plot usd-sofr-3m -o "$picture" --store "$store" >/dev/null
echo "The zero and forward curves are drawn in $picture"
