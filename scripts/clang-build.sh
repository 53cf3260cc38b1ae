# Sourced by scripts/test.sh and scripts/fuzz.sh: the clang configurations.
# JUCE 7.0.5's headers hold a template constructor that clang 22 rejects when it
# parses it (gcc never instantiates it); parsing template bodies only when used
# (-fdelayed-template-parsing) lets them compile unchanged.
clang_build() { # <build dir> <sanitizer flags> <cmake options...>
    local dir="$1" flags="$2"
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -fdelayed-template-parsing" \
        -DCMAKE_C_FLAGS_RELEASE="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g -DNDEBUG" \
        -DBASSMERGE_COUNT_ALLOCATIONS=OFF -DBASSMERGE_BUILD_BENCHMARKS=OFF -DBASSMERGE_LTO=OFF "$@"
}

# The AddressSanitizer and UndefinedBehaviorSanitizer build in build/asan: it serves the
# suite and the fuzz targets, so all of it carries the fuzzer's coverage hooks.
asan_build() {
    clang_build build/asan "-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
        -DBASSMERGE_BUILD_FUZZER=ON -DBASSMERGE_SANITIZED_MODULE=ON
}
