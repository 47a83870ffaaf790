#!/usr/bin/env bash
# Rewrites the seed corpora of the png, bmp and jpeg fuzz targets from the
# builders of the format tests: usage tools/make-raster-corpus.sh <builddir>.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
for f in png bmp jpeg; do rm -rf "$root/fuzz/corpus/$f"; done
OMBRI_FUZZ_SEED_DIR="$root/fuzz/corpus" QT_QPA_PLATFORM=offscreen \
  "$build/tests/test_formats" --gtest_filter='*FuzzSeeds*'
