#!/usr/bin/env bash
# Sets up, builds in Release and runs the package's main job.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVSD_BUILD_TESTS=OFF -DVSD_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
bash scripts/demo.sh build/release
