#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the documents' links, builds, and runs
# every test: the normal build, a short fuzzing run, then the build with address and
# undefined-behaviour sanitizers.
# Window tests run on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
scripts/format.sh --check
# The links of the README and docs/ point to files and headings that exist.
scripts/docs-check.sh
scripts/build.sh --unity
ctest --test-dir build --output-on-failure -j2
scripts/package-test.sh
# A short fuzzing run of every decoder of outside bytes (longer runs: scripts/fuzz.sh SECONDS).
scripts/fuzz.sh 10
scripts/build.sh --sanitize
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2
