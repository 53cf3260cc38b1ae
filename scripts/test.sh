#!/usr/bin/env bash
# Builds and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="$(nproc)"

# The editor's tests need a display: a virtual one, so nothing needs a real screen.
run_headless() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

stage() { printf '\n==== %s ====\n' "$1"; }

# Runs CTest headless and adds its cases to the totals of the closing line.
cases_passed=0
cases_skipped=0
run_ctest() {
    local log total skipped
    log="$(mktemp)"
    run_headless ctest --output-on-failure --no-tests=error "$@" | tee "$log"
    total="$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)"
    skipped="$(grep -c '(Skipped)$' "$log" || true)"
    cases_passed=$(( cases_passed + total - skipped ))
    cases_skipped=$(( cases_skipped + skipped ))
    rm -f "$log"
}

#-------------------------------------------------------------------------------
stage "Release build and test suite (g++)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
run_ctest --test-dir build/test -j "$jobs"

#-------------------------------------------------------------------------------
# The clang configurations. JUCE 7.0.5's headers hold a template constructor that
# clang 22 rejects when it parses it (gcc never instantiates it); parsing template
# bodies only when used (-fdelayed-template-parsing) lets them compile unchanged.
clang_build() { # <build dir> <sanitizer flags> <cmake options...>
    local dir="$1" flags="$2"
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -fdelayed-template-parsing" \
        -DCMAKE_C_FLAGS_RELEASE="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g -DNDEBUG" \
        -DBASSMERGE_COUNT_ALLOCATIONS=OFF -DBASSMERGE_BUILD_BENCHMARKS=OFF -DBASSMERGE_LTO=OFF "$@"
}

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

#-------------------------------------------------------------------------------
stage "AddressSanitizer and UndefinedBehaviorSanitizer: test suite and corpus replay (clang)"
# One build serves the suite and the fuzzer: both carry the fuzzer's coverage hooks.
clang_build build/asan "-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DBASSMERGE_BUILD_FUZZER=ON -DBASSMERGE_SANITIZED_MODULE=ON
# The instrumented module is built too, and the host tests load it: its sanitizer symbols
# resolve against the runtime that the loading test program carries.
cmake --build build/asan -j "$jobs" --target bassmerge_tests bassmerge_stress_tests bassmerge_state_fuzzer \
    bassmerge_host_tests bassmerge_juce_host_tests
run_ctest --test-dir build/asan -j "$jobs"

#-------------------------------------------------------------------------------
stage "Saved-state fuzzing for 60 s (libFuzzer)"
# New inputs go to a scratch corpus; the seed corpus in the repository stays as it is.
# Anything found is written to build/asan/fuzz-findings/: add it to tests/fuzz/corpus
# and as a case in tests/SavedStateTests.cpp once fixed.
rm -rf build/asan/fuzz-scratch build/asan/fuzz-findings
mkdir -p build/asan/fuzz-scratch build/asan/fuzz-findings
run_headless build/asan/tests/fuzz/bassmerge_state_fuzzer \
    -max_total_time=60 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/asan/fuzz-findings/ \
    build/asan/fuzz-scratch tests/fuzz/corpus

#-------------------------------------------------------------------------------
stage "ThreadSanitizer: audio, host and message threads at once (clang)"
clang_build build/tsan "-fsanitize=thread"
cmake --build build/tsan -j "$jobs" --target bassmerge_stress_tests
run_ctest --test-dir build/tsan -L stress

#-------------------------------------------------------------------------------
stage "RealtimeSanitizer: processBlock on every path in a real-time context (clang)"
clang_build build/rtsan "-fsanitize=realtime" -DBASSMERGE_BUILD_RTSAN_TESTS=ON -DBASSMERGE_BUILD_STRESS_TESTS=OFF
cmake --build build/rtsan -j "$jobs" --target bassmerge_rtsan_tests
run_ctest --test-dir build/rtsan -j "$jobs" -L rtsan

#-------------------------------------------------------------------------------
stage "Benchmarks: processBlock beside the plain-loop floor, the wrapper beside processBlock, memory per instance"
build/test/benchmarks/bassmerge_benchmarks --benchmark_counters_tabular=true

# Every stage above stops the script on a failure, so reaching this line means none failed.
printf '\nsummary: %d passed, 0 failed, %d skipped\n' "$cases_passed" "$cases_skipped"
