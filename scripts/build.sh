#!/usr/bin/env bash
# Configures and builds into build/ (batched with --unity), or into build-asan/ as a unity build with
# the sanitizers (--sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--unity" ]; then
    # The test command's build of build/: batched as the sanitizer tree is, it takes half the time
    # of a build of single files from a clean clone. The choice stays in build/ until changed with
    # cmake -DCMAKE_UNITY_BUILD=OFF.
    args+=(-DCMAKE_UNITY_BUILD=ON)
fi
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    # A unity build: the sanitizers make code generation the larger part of every file's compile
    # time, and most of it is the same Qt, gtest and standard-library code in every test file;
    # batching the files of a target halves the build. File-local names must therefore be unique
    # within a target.
    args=(-DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCH=OFF -DCMAKE_UNITY_BUILD=ON)
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
ninja -C "$dir"
