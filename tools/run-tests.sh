#!/usr/bin/env bash
# Installs what the project needs, checks the layer order of the libraries,
# builds the test configuration (AddressSanitizer and UndefinedBehaviorSanitizer,
# compiled with clang, which builds these sources about twice as fast as gcc)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

python3 tools/check-layers.py

BUILD_DIR="${OMBRI_TEST_BUILD_DIR:-build-test}"
JOBS="$(nproc)"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMBRI_SANITIZE=ON \
  -DCMAKE_C_COMPILER="${CC:-clang}" -DCMAKE_CXX_COMPILER="${CXX:-clang++}"
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Twice as many tests as cores: many tests spend part of their time waiting
# (event loops, timers, the virtual X server, the OpenCL runtime building its
# programs), and a second test per core fills that time (two cores: 6.8 minutes
# of tests instead of 11).
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$((JOBS * 2))"
