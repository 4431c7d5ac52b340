#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer
# (the libFuzzer targets with clang, the threaded tests also with
# ThreadSanitizer), then runs them all through CTest.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
jobs=$(nproc)

# The compiler is chosen when a tree is first configured; naming it again on
# a tree configured with another spelling of it would make CMake drop the
# tree's cache together with the options given here.
compiler() {
  [ -f "$1/CMakeCache.txt" ] || echo "-DCMAKE_C_COMPILER=$2 -DCMAKE_CXX_COMPILER=$3"
}

# The fuzz targets need clang; they live in a tree of their own and the test
# tree runs each of them for a short smoke.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  $(compiler build/fuzz clang clang++) \
  -DVSD_BUILD_FUZZERS=ON -DVSD_BUILD_TESTS=OFF -DVSD_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target vsd_fuzzers -j "$jobs"

# Code that runs threads is also built with ThreadSanitizer, in a tree that
# holds only the threaded tests; the test tree runs each of them there too.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  $(compiler build/tsan gcc g++) \
  -DVSD_TSAN=ON -DVSD_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan --target vsd_threaded_tests -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  $(compiler build/asan gcc g++) \
  -DVSD_SANITIZE=ON -DVSD_BUILD_BENCH=ON -DVSD_FUZZ_BINARY_DIR="$PWD/build/fuzz" \
  -DVSD_TSAN_BINARY_DIR="$PWD/build/tsan" >/dev/null
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build/asan
ctest --output-on-failure -j "$jobs" "$@"
