#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: the normal build,
# then the build with address and undefined-behaviour sanitizers. Window tests run on Qt's
# offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
scripts/format.sh --check
scripts/build.sh
ctest --test-dir build --output-on-failure -j2
scripts/build.sh --sanitize
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2
