#!/usr/bin/env bash
# Installs what building, testing and benchmarking kvFinLib needs on a Debian machine.
# Safe to run any number of times: it installs only what is missing.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev ca-certificates libsqlite3-dev libpugixml-dev
  libquantlib0-dev nlohmann-json3-dev rapidjson-dev
  nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some Node.js builds and as its own package with others.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The CouchDB-compatible server the tests run against, pinned by tests/package-lock.json.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$root/tests/package-lock.json" ]; then
  if [ ! -f "$root/tests/node_modules/.package-lock.json" ] ||
     ! cmp -s "$root/tests/package-lock.json" "$root/tests/node_modules/.kvfin-installed-lock"; then
    npm ci --prefix "$root/tests" --no-audit --no-fund --loglevel=error
    cp "$root/tests/package-lock.json" "$root/tests/node_modules/.kvfin-installed-lock"
  fi
fi
