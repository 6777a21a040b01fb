#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config ccache
    # engine libraries
    libglm-dev nlohmann-json3-dev libcli11-dev libfmt-dev libpugixml-dev libstb-dev libpcre2-dev
    # window, drawing, text, sound, physics, web
    libsdl2-dev libepoxy-dev libegl-dev libgl-dev libsdl2-ttf-dev libfontconfig-dev fonts-noto-core fonts-comfortaa
    libopenal-dev libsndfile1-dev libbullet-dev libcurl4-openssl-dev
    # desktop notifications over the session bus (sd-bus); the tests run a private bus
    libsystemd-dev dbus-daemon
    # models
    libtinygltf-dev libmeshoptimizer-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    # headless screenshots (Mesa software GL) and fuzzing
    xvfb xauth libgl1-mesa-dri libegl-mesa0 clang libclang-rt-14-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
