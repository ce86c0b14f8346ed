#!/usr/bin/env bash
# Configures (once) and builds the project in build/ (Release, Ninja, ccache).
# QF_BUILD_JOBS caps the parallel compiles (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build -j"${QF_BUILD_JOBS:-$(nproc)}" "$@"
