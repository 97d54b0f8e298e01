#!/usr/bin/env bash
# Makes the user's guide's screenshots (docs/*.png) again: the screenshot tour walks the window on
# the demo's virtual rig, in virtual time, under a virtual X display. Run it after a change to the
# window and commit the pictures that changed.
#   scripts/screenshots.sh            the guide's pictures into docs/
#   scripts/screenshots.sh --selection DIR
#                                     one responder read, another selected, each page (a check)
#   scripts/screenshots.sh --slots DIR      the slot names on the Patch map and the faders
#   scripts/screenshots.sh --subdevices DIR the dimmer rack's sub-device chooser
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v xvfb-run >/dev/null; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth
fi
scripts/build.sh
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(docs)
# The platform the guide's readers see (X11), not the tests' offscreen one.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/lumivex-tour "${args[@]}"
