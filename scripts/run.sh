#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it. Extra arguments go to the
# game, for example: scripts/run.sh --headless --frames 120
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALLORA_TESTS=OFF -DSTALLORA_BENCH=OFF >/dev/null
cmake --build build --target stallora
exec ./build/app/stallora "$@"
