#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test. Incremental: a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLORA_SANITIZE=ON -DSTALLORA_TESTS=ON \
    -DSTALLORA_BENCH=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

# The readers of save, loca and model files, and of the news and cross-promotion lists and caches, under libFuzzer: a clang build of their own, a few seconds
# each, starting from the seed corpora (new finds go to a scratch folder, not into the repository).
fuzz=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALLORA_FUZZ=ON \
    -DSTALLORA_TESTS=OFF -DSTALLORA_BENCH=OFF >/dev/null
targets="save_reader loca_reader model_loader news_list news_cache crosspromo_list crosspromo_cache"
cmake --build "$fuzz" --target $(for t in $targets; do echo "fuzz_$t"; done)
for target in $targets; do
    scratch=$(mktemp -d)
    if ! "$fuzz/fuzz/fuzz_$target" -max_total_time=5 -timeout=10 -rss_limit_mb=2048 "$scratch" \
        "fuzz/corpus/$target" >"$scratch.log" 2>&1; then
        tail -40 "$scratch.log"
        echo "fuzzing $target found a fault (input saved in the working folder as crash-*)" >&2
        rm -rf "$scratch" "$scratch.log"
        exit 1
    fi
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs' "$scratch.log")"
    rm -rf "$scratch" "$scratch.log"
done
