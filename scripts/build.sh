#!/usr/bin/env bash
# Configures and builds the project into build/ (incremental when build/ exists).
# LIVRANO_WERROR=1 builds with warnings as errors (CI); LIVRANO_RAPIDO=1 leaves out the benchmarks and the
# sanitizer builds, for a quick local build.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
opcoes=()
[ -n "${LIVRANO_WERROR:-}" ] && opcoes+=(-DLIVRANO_WERROR=ON)
[ -n "${LIVRANO_RAPIDO:-}" ] && opcoes+=(-DLIVRANO_BENCH=OFF -DLIVRANO_SANITIZERS=OFF)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opcoes[@]}" >/dev/null
elif [ ${#opcoes[@]} -gt 0 ]; then
  cmake -S . -B build "${opcoes[@]}" >/dev/null
fi
cmake --build build --parallel "$(nproc)"
