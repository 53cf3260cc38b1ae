#!/usr/bin/env bash
# A long fuzzing campaign, run by hand: random seeds, parallel workers, a time box. CI runs
# a fixed seed and number of runs instead (scripts/test.sh), so that it never depends on luck.
#
# Usage: scripts/fuzz.sh SECONDS [target]
#   target         a fuzz target of the build (default: bassmerge_state_fuzzer)
#   FUZZ_WORKERS   parallel workers (default: 4)
#
# Builds the target in build/asan (the sanitizer build of scripts/test.sh), copies it into
# build/fuzz-campaigns/<target>-<time>/ and runs that copy, so a rebuild cannot change it
# mid-run. Findings and the log go to that folder; new inputs grow build/fuzz-corpus/<target>/,
# where the next campaign starts. Add a finding to tests/fuzz/corpus (or module-corpus, when
# only the module shows it) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:?usage: scripts/fuzz.sh SECONDS [target]}"
target="${2:-bassmerge_state_fuzzer}"
workers="${FUZZ_WORKERS:-4}"

source scripts/clang-build.sh
mkdir -p build
if ! { asan_build && cmake --build build/asan -j "$workers" --target "$target"; } > build/fuzz-build.log 2>&1; then
    tail -n 30 build/fuzz-build.log
    exit 1
fi

campaign="build/fuzz-campaigns/$target-$(date -u +%Y%m%dT%H%M%SZ)"
corpus="build/fuzz-corpus/$target"
seeds=(tests/fuzz/corpus)
[[ "$target" == bassmerge_module_state_fuzzer ]] && seeds+=(tests/fuzz/module-corpus)
mkdir -p "$campaign/findings" "$corpus"
binary="$(find build/asan -type f -name "$target" -perm -u+x | head -n 1)"
cp "$binary" "$campaign/$target"

echo "fuzzing $target for $seconds s on $workers workers; findings in $campaign/findings"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The targets create the framework's GUI support, which wants a display.
xvfb-run -a -s "-screen 0 1280x1024x24" "$campaign/$target" \
    -fork="$workers" -ignore_crashes=1 -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$campaign/findings/" "$corpus" "${seeds[@]}" 2>&1 | tee "$campaign/log"

# The last status line holds the executions of all workers together.
grep -E '^#[0-9]+' "$campaign/log" | tail -n 1
ls "$campaign/findings"
