#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzzes for a minute (loading and emission, the
# command line and the picture readers, a third each), and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=$(nproc)

# Bounded fuzzing runs: loading and emission with arbitrary files, arbitrary
# command lines (pictures made into screens among their batches), and the PNG,
# JPEG and BMP readers with arbitrary pictures, 20 seconds each; an input that runs
# for 10 seconds (a batch that hangs) fails like a crash. New inputs go to
# build-fuzz/corpus*; fuzz/corpus* hold the committed seeds.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPIXADOR_FUZZ=ON \
  -DPIXADOR_TESTS=OFF -DPIXADOR_BENCH=OFF -DPIXADOR_WINDOW=OFF
cmake --build build-fuzz -j "$jobs" --target pixador-fuzz pixador-fuzz-command-line pixador-fuzz-pictures
for target in pixador-fuzz:corpus pixador-fuzz-command-line:corpus-command-line pixador-fuzz-pictures:corpus-pictures; do
  program=${target%%:*} corpus=${target#*:}
  mkdir -p "build-fuzz/$corpus"
  "build-fuzz/$program" -max_total_time=20 -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "build-fuzz/$corpus" "fuzz/$corpus"
done

cmake -S . -B build-test -DPIXADOR_SANITIZE=ON -DPIXADOR_BENCH=OFF
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
