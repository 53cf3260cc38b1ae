#!/usr/bin/env bash
# Builds and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="$(nproc)"

# The editor's tests need a display: a virtual one, so nothing needs a real screen.
run_headless() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

stage() { printf '\n==== %s ====\n' "$1"; }

#-------------------------------------------------------------------------------
stage "Release build and test suite (g++)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
run_headless ctest --test-dir build/test --output-on-failure --no-tests=error -j "$jobs"
