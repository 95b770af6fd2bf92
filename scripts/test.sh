#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzzes loading and emission for a minute, and runs
# every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=$(nproc)

# A bounded fuzzing run: loading and emission with arbitrary files for a minute.
# New inputs go to build-fuzz/corpus; fuzz/corpus holds the committed seeds.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPIXADOR_FUZZ=ON \
  -DPIXADOR_TESTS=OFF -DPIXADOR_BENCH=OFF -DPIXADOR_QT=OFF
cmake --build build-fuzz -j "$jobs" --target pixador-fuzz
mkdir -p build-fuzz/corpus
build-fuzz/pixador-fuzz -max_total_time=60 -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus

cmake -S . -B build-test -DPIXADOR_SANITIZE=ON -DPIXADOR_BENCH=OFF
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
