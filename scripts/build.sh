#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/, as a unity build, with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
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
