#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
# Nothing is installed when everything is already present, so repeated runs are quick and quiet.
set -euo pipefail

packages=(
    build-essential cmake pkg-config python3 python3-mido
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev libgl-dev
    libplist-dev libical-dev libicu-dev libmpv-dev libavutil-dev libsdl2-dev
    locales-all clang clang-format xdg-utils
    ffmpeg xvfb xauth libgl1-mesa-dri poppler-utils libx11-dev
    # The padlock of a locked tempo (U+1F512): no font of a fresh Debian install has it.
    fonts-symbola
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    else
        echo "Not root and no sudo: please install ${missing[*]}" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# The package files this downloads are deleted once installed: the disk is wanted for the builds after.
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends -o APT::Keep-Downloaded-Packages=false \
    "${missing[@]}"
