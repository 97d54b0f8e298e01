#!/usr/bin/env bash
# Checks the links of README.md and docs/*.md: every relative link (a page, a picture, LICENSE)
# names a file of the source tree, and every #anchor a heading of the page it points to, the
# heading turned into an anchor as GitHub does (lower case, punctuation dropped, blanks to
# dashes). Links to the network are not followed.
set -euo pipefail
cd "$(dirname "$0")/.."

anchors() {
    grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//; s/[A-Z]/\L&/g; s/[^a-z0-9 _-]//g; s/ /-/g'
}

failures=0
checked=0
for page in README.md docs/*.md; do
    dir=$(dirname "$page")
    while IFS= read -r target; do
        case "$target" in
        http://* | https://* | mailto:*) continue ;;
        esac
        checked=$((checked + 1))
        file=${target%%#*}
        anchor=
        [ "$file" = "$target" ] || anchor=${target#*#}
        if [ -z "$file" ]; then
            file=$page
        else
            file=$dir/$file
        fi
        if [ ! -e "$file" ]; then
            echo "docs check: $page links to $target, but $file does not exist" >&2
            failures=$((failures + 1))
        elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
            echo "docs check: $page links to $target, but $file has no heading for #$anchor" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -oE '\]\([^) ]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//')
done
[ "$failures" -eq 0 ] || exit 1
echo "docs check: $checked links of README.md and docs/*.md in place"
