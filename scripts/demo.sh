#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the virtual rig.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/lumivex-demo ]; then
    echo "First run: installing the build tools from Debian's archive where missing, then building;" \
        "this takes several minutes (later runs rebuild only what changed)."
fi
scripts/install-deps.sh
scripts/build.sh
# Qt aborts without a display; say what is needed instead. QT_QPA_PLATFORM chooses another
# platform on purpose (offscreen for a check, vnc, ...).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "The demo is built (build/lumivex-demo), but it needs a display: start it from a desktop" \
        "session, over 'ssh -X', or under a virtual display with 'xvfb-run -a build/lumivex-demo'." >&2
    exit 1
fi
exec build/lumivex-demo "$@"
