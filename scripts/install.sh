#!/usr/bin/env bash
# Builds Bassmerge.vst3 in Release and installs it where Linux hosts look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBASSMERGE_BUILD_TESTS=OFF -DBASSMERGE_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target Bassmerge_VST3 -j "$(nproc)"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Bassmerge.vst3"
cp -R "$build/Bassmerge_artefacts/Release/VST3/Bassmerge.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Bassmerge.vst3"
