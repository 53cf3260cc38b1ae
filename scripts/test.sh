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
stage "JUCE's assertions on: test suite, host tests and JUCE hosting, module included (g++)"
# JUCE_FORCE_DEBUG compiles the framework's jasserts and leak detector into the shared
# code, the module and the JUCE hosting tests' own copy of the framework; each assertion
# fails the test that was running, at the assertion's file and line. -O1 keeps the build
# short and the suite quick, where a Debug build would run the signal tests at -O0.
cmake -S . -B build/assert -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 \
    -DBASSMERGE_FRAMEWORK_ASSERTIONS=ON -DBASSMERGE_BUILD_BENCHMARKS=OFF
cmake --build build/assert -j "$jobs" --target bassmerge_tests bassmerge_stress_tests \
    bassmerge_host_tests bassmerge_juce_host_tests
run_ctest --test-dir build/assert -j "$jobs"

#-------------------------------------------------------------------------------
# The clang configurations (clang_build, asan_build).
source scripts/clang-build.sh

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

#-------------------------------------------------------------------------------
stage "AddressSanitizer and UndefinedBehaviorSanitizer: test suite and corpus replay (clang)"
asan_build
# The instrumented module is built too, and the host tests load it: its sanitizer symbols
# resolve against the runtime that the loading test program carries.
cmake --build build/asan -j "$jobs" --target bassmerge_tests bassmerge_stress_tests bassmerge_state_fuzzer \
    bassmerge_host_tests bassmerge_juce_host_tests bassmerge_module_state_fuzzer
run_ctest --test-dir build/asan -j "$jobs"

#-------------------------------------------------------------------------------
stage "Saved-state fuzzing: the corpus, then a fixed seed and number of runs (libFuzzer)"
# The same seed, runs and corpus give the same inputs, so the verdict depends on the code
# alone; about a minute on the build machine. Long random searches: scripts/fuzz.sh.
# New inputs go to a scratch corpus; the seed corpus in the repository stays as it is.
# Anything found is written to build/asan/fuzz-findings/: add it to tests/fuzz/corpus
# and as a case in tests/SavedStateTests.cpp once fixed.
rm -rf build/asan/fuzz-scratch build/asan/fuzz-findings
mkdir -p build/asan/fuzz-scratch build/asan/fuzz-findings
run_headless build/asan/tests/fuzz/bassmerge_state_fuzzer \
    -seed=20261231 -runs=130000 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/asan/fuzz-findings/ \
    build/asan/fuzz-scratch tests/fuzz/corpus

#-------------------------------------------------------------------------------
stage "Module state fuzzing through IComponent::setState: corpus replay, then a fixed seed and count (libFuzzer)"
# The sanitized module loaded as a host loads it. Both corpora are replayed first (the
# restore's blobs reach the module through the same call); the fixed seed and number of
# runs (a minute or two) make the verdict the same for the same code.
# Anything found is written to build/asan/module-fuzz-findings/: add it to
# tests/fuzz/module-corpus and as a case in tests/host/HostStateTests.cpp once fixed.
rm -rf build/asan/module-fuzz-scratch build/asan/module-fuzz-findings
mkdir -p build/asan/module-fuzz-scratch build/asan/module-fuzz-findings
run_headless build/asan/tests/fuzz/bassmerge_module_state_fuzzer \
    -seed=20261231 -runs=12000 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/asan/module-fuzz-findings/ \
    build/asan/module-fuzz-scratch tests/fuzz/module-corpus tests/fuzz/corpus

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
