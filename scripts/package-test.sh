#!/usr/bin/env bash
# Builds the Debian package from an already built tree (default build/; nothing is rebuilt),
# checks its files and control fields, unpacks it into a temporary root with dpkg -x, and starts
# the installed programs: --version, a wrong option, the desktop entry's command line, and the
# virtual rig offscreen for a few seconds. The copyright file is checked against Debian's
# machine-readable format (scripts/copyright-check.awk). Cleans up after itself.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}

echo "== package: cpack -G DEB from $build/"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$tmp"/out/lumivex_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one lumivex_*.deb, found: ${debs[*]}"
deb=${debs[0]}
echo "   $(basename "$deb")"

# The files the package installs, nothing more, nothing less (folders aside).
dpkg-deb -c "$deb" >"$tmp/contents"
awk '$1 !~ /^d/ {print $1, $2, $6}' "$tmp/contents" | sort >"$tmp/files"
cat >"$tmp/expected" <<'EOF'
-rw-r--r-- root/root ./usr/lib/udev/rules.d/60-lumivex-ftdi.rules
-rw-r--r-- root/root ./usr/share/applications/lumivex.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/lumivex.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/lumivex.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/lumivex.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/lumivex.svg
-rw-r--r-- root/root ./usr/share/doc/lumivex/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/lumivex/copyright
-rw-r--r-- root/root ./usr/share/man/man1/lumivex-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/lumivex-demo.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/lumivex.1.gz
-rwxr-xr-x root/root ./usr/bin/lumivex
-rwxr-xr-x root/root ./usr/bin/lumivex-cli
-rwxr-xr-x root/root ./usr/bin/lumivex-demo
EOF
sort -o "$tmp/expected" "$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" || fail "the package's files differ from the list above (- expected, + found)"

# Control fields: the version is the program's, the run-time libraries of Debian 12 are declared.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6gui6 libqt6core6 libftdi1-2 libc6 libstdc++6; do
    case ", $depends," in
    *", $lib,"* | *", $lib ("*) ;;
    *) fail "Depends lacks $lib: $depends" ;;
    esac
done
# The olad link's client library where the program was built with it.
if objdump -p "$build/lumivex" | grep -q 'NEEDED.*libola\.'; then
    case ", $depends," in
    *", libola1,"* | *", libola1 ("*) ;;
    *) fail "the program uses OLA's client library but Depends lacks libola1: $depends" ;;
    esac
fi
dpkg-deb -e "$deb" "$tmp/control"
[ -x "$tmp/control/postinst" ] || fail "no executable postinst"
grep -q 'udevadm control --reload-rules' "$tmp/control/postinst" || fail "postinst does not reload the udev rules"
sh -n "$tmp/control/postinst" || fail "postinst is no valid shell script"

dpkg -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin
grep -q 'TAG+="uaccess"' "$tmp/root/usr/lib/udev/rules.d/60-lumivex-ftdi.rules" || fail "the udev rule gives no seat access"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tmp/root/usr/share/applications/lumivex.desktop" || fail "desktop entry not valid"
fi

version=$(dpkg-deb -f "$deb" Version)
echo "== manual page, changelog, copyright"
doc=$tmp/root/usr/share/doc/lumivex
man1=$tmp/root/usr/share/man/man1
zcat "$man1/lumivex.1.gz" >"$tmp/lumivex.1" || fail "lumivex.1.gz is no gzip file"
grep -q "^\.TH LUMIVEX 1 .*\"lumivex $version\"" "$tmp/lumivex.1" || fail "the manual page does not name version $version"
[ "$(zcat "$man1/lumivex-demo.1.gz")" = ".so man1/lumivex.1" ] || fail "lumivex-demo.1 does not point to lumivex.1"
# Every option of --help is in the manual page (the man source writes a dash as \-).
"$tmp/root/usr/bin/lumivex" --help | grep -oE '^ +(-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u >"$tmp/options"
[ -s "$tmp/options" ] || fail "no options found in lumivex --help"
while read -r option; do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$tmp/lumivex.1" || fail "the manual page lacks $option"
done <"$tmp/options"
if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$tmp/lumivex.1" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi
[ "$(zcat "$doc/changelog.gz" | head -n 1 | sed -E 's/^lumivex \(([^)]*)\).*/\1/')" = "$version" ] ||
    fail "the changelog's first entry is not version $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "the copyright file is not in Debian's machine-readable format"
# Its paragraphs and fields; the program's own files under the Apache License 2.0, whose text
# the source tree carries as Debian ships it; the libraries the programs link named with theirs.
licence=$(awk -f scripts/copyright-check.awk "$doc/copyright") ||
    fail "the copyright file does not follow the machine-readable format: $licence"
[ "$licence" = Apache-2.0 ] || fail "the copyright file gives the program's files the licence '$licence', not Apache-2.0"
if [ -f /usr/share/common-licenses/Apache-2.0 ]; then
    cmp -s LICENSE /usr/share/common-licenses/Apache-2.0 ||
        fail "LICENSE is not the text of the Apache License 2.0 as /usr/share/common-licenses/Apache-2.0 has it"
fi
for linked in 'Qt 6' libftdi1 libusb-1.0 libola; do
    grep -qF "$linked" "$doc/copyright" || fail "the copyright file does not name $linked, which the programs link"
done
for page in "$tmp/lumivex.1" "$man1/lumivex-cli.1.gz"; do
    zcat -f "$page" | grep -q 'Apache License, Version 2.0' || fail "$(basename "$page") does not name the licence"
done
zcat "$man1/lumivex.1.gz" | grep -qF '.BR lumivex\-cli (1)' || fail "lumivex(1) does not point to lumivex-cli(1)"
zcat "$man1/lumivex-cli.1.gz" >"$tmp/lumivex-cli.1" || fail "lumivex-cli.1.gz is no gzip file"
grep -q "^\.TH LUMIVEX-CLI 1 .*\"lumivex $version\"" "$tmp/lumivex-cli.1" ||
    fail "lumivex-cli's manual page does not name version $version"
"$tmp/root/usr/bin/lumivex-cli" --help | grep -oE -- '--[a-z-]+' | sort -u >"$tmp/cli-options"
while read -r option; do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$tmp/lumivex-cli.1" ||
        fail "lumivex-cli's manual page lacks $option"
done <"$tmp/cli-options"
if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$tmp/lumivex-cli.1" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about lumivex-cli's manual page: $warnings"
fi
echo "   lumivex(1), lumivex-demo(1), lumivex-cli(1), changelog.gz and copyright in place"

echo "== installed lumivex --version"
[ "$("$bin/lumivex" --version)" = "lumivex $version" ] || fail "lumivex --version is not 'lumivex $version'"
[ "$("$bin/lumivex-demo" --version)" = "lumivex-demo $version" ] || fail "lumivex-demo --version is not '$version'"
echo "   lumivex $version"

echo "== installed lumivex-cli: a report of the virtual rig"
"$bin/lumivex-cli" report --demo --format csv >"$tmp/rig.csv" 2>"$tmp/rig.err" || fail "lumivex-cli report --demo failed"
[ "$(wc -l <"$tmp/rig.csv")" -eq 8 ] || fail "lumivex-cli's report of the virtual rig is not a header and 7 rows"
[ ! -s "$tmp/rig.err" ] || fail "lumivex-cli wrote to stderr: $(cat "$tmp/rig.err")"
echo "   header and 7 rows"

echo "== installed lumivex with a wrong option"
rc=0
"$bin/lumivex" --no-such-option >/dev/null 2>"$tmp/wrong.err" || rc=$?
[ "$rc" -eq 2 ] || fail "exit code $rc for an unknown option, expected 2"
grep -q "unknown option '--no-such-option'" "$tmp/wrong.err" || fail "no clear message for an unknown option"

# The desktop entry's command line, started as the desktop starts it (GLib's launcher), with a
# stand-in lumivex that writes down its arguments: the files go to the user's data folder.
if command -v gio >/dev/null; then
    echo "== desktop entry's command line"
    mkdir -p "$tmp/fake" "$tmp/home dir"
    cat >"$tmp/fake/lumivex" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$ARGS_OUT.part" && mv "$ARGS_OUT.part" "$ARGS_OUT"
EOF
    chmod +x "$tmp/fake/lumivex"
    env -i PATH="$tmp/fake:/usr/bin:/bin" HOME="$tmp/home dir" ARGS_OUT="$tmp/args" \
        gio launch "$tmp/root/usr/share/applications/lumivex.desktop"
    for _ in $(seq 50); do [ -f "$tmp/args" ] && break; sleep 0.1; done
    printf -- '--workdir\n%s\n' "$tmp/home dir/.local/share/lumivex" >"$tmp/args.expected"
    diff -u "$tmp/args.expected" "$tmp/args" || fail "the desktop entry starts lumivex with other arguments"
fi

echo "== installed lumivex --demo, offscreen, 5 s"
rc=0
QT_QPA_PLATFORM=offscreen timeout 5 "$bin/lumivex" --demo --workdir "$tmp/work/lumivex" \
    >"$tmp/demo.out" 2>&1 || rc=$?
# 124: still running when the time was up, as it should be.
[ "$rc" -eq 124 ] || { cat "$tmp/demo.out"; fail "lumivex --demo ended by itself with exit code $rc"; }
# The start-up writes the settings file into the folder of --workdir, which it created.
[ -f "$tmp/work/lumivex/config.lvx" ] || fail "no config.lvx in the folder of --workdir"
echo "   ran until stopped; config.lvx written to the folder of --workdir"
echo "package test passed"
