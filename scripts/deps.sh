#!/usr/bin/env bash
# Installs every Debian package that building, installing and testing Bassmerge needs.
# Idempotent: when everything is present it changes nothing and asks no registry.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source juce-tools        # JUCE 7 with its bundled VST 3 SDK
    libgtest-dev libgmock-dev libbenchmark-dev
    libexpat1-dev                         # reads the saved state
    libpugixml-dev                        # the fuzzer's independent reading of it
    clang-22 libclang-rt-22-dev           # sanitizers, RealtimeSanitizer, libFuzzer
    xvfb xauth fonts-dejavu-core          # the editor's tests run on a virtual display
    fontconfig-config                     # /etc/fonts/fonts.conf, where JUCE looks for the font folders
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
