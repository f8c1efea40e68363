#!/bin/bash
# The manual page renders without a warning and holds its sections.
#   man_page.sh MAN_PAGE_SOURCE
# Exits 77 (skipped) when groff is missing.
set -u
page=$1
command -v groff >/dev/null || { echo "SKIPPED: groff is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
groff -k -man -Tutf8 -ww -z "$page" 2>"$work/warnings"
if [ -s "$work/warnings" ]; then
    echo "FAILED: groff warns:"
    sed 's/^/    /' "$work/warnings"
    failed=1
fi
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$page" >"$work/text" 2>"$work/man.err" </dev/null
else
    groff -k -man -Tutf8 "$page" >"$work/text"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section" "$work/text" || { echo "FAILED: no $section section"; failed=1; }
done
grep -q -- "--terminal" "$work/text" || { echo "FAILED: the options are not there"; failed=1; }
[ $failed = 0 ] && echo "man page: renders, every section there"
exit $failed
