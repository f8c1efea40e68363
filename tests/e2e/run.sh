#!/bin/bash
# Runs every end-to-end case under tests/e2e/<name>/ against the real program:
#   script.txt        the headless script
#   program           optional: "demo" runs the runtime's demonstration program instead of the game
#   args              optional extra options, one line (for example --start "...")
#   env               optional arguments to env(1) for the run, one line (for example
#                     -u LC_ALL LANG=C, for a case whose dumps depend on the locale)
#   data/             optional files laid over a copy of the repository's data/
#   absent            optional: paths (one a line, such as data/s001.oto) removed from the
#                     working folder before the run, for cases about a missing file
#   expected/         dumps and files the run must produce:
#                     NAME.txt / NAME.col (compared as text), NAME.png (compared by pixels),
#                     sound.log (the run's sound log: every run writes out/sound.log),
#                     exit_code (default 0), stderr.txt (lines that stderr must contain),
#                     files/PATH (a file the run must leave at PATH in its working folder;
#                     the settings store is kept in registry/ there)
# With UPDATE=1 the dumps of each run are copied into expected/ instead of compared.
# A third argument runs that case alone (CTest runs each case so, as e2e.NAME).
set -u
quarn=$(readlink -f "$1")
png_compare=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
only=${3:-}
failed=0
passed=0
ran=0

for case_dir in "$here"/*/; do
    name=$(basename "$case_dir")
    [ -f "$case_dir/script.txt" ] || continue
    [ -n "$only" ] && [ "$only" != "$name" ] && continue
    ran=$((ran + 1))
    work=$(mktemp -d)
    mkdir -p "$work/data" "$work/out"
    [ -d "$repo/data" ] && cp -r "$repo/data/." "$work/data/"
    [ -d "$case_dir/data" ] && cp -r "$case_dir/data/." "$work/data/"
    if [ -f "$case_dir/absent" ]; then
        while IFS= read -r gone; do [ -n "$gone" ] && rm -rf "${work:?}/$gone"; done <"$case_dir/absent"
    fi
    extra=()
    [ -f "$case_dir/args" ] && eval "extra=($(cat "$case_dir/args"))"
    environment=()
    [ -f "$case_dir/env" ] && eval "environment=($(cat "$case_dir/env"))"
    binary=$quarn
    [ -f "$case_dir/program" ] && [ "$(cat "$case_dir/program")" = demo ] && binary="$(dirname "$quarn")/quarn-demo"
    (cd "$work" && env "${environment[@]}" QUARN_REGISTRY_DIR="$work/registry" "$binary" --headless --script "$case_dir/script.txt" --dump-dir out --sound-log out/sound.log "${extra[@]}" \
        >"$work/stdout" 2>"$work/stderr")
    code=$?
    ok=1
    expected="$case_dir/expected"
    if [ "${UPDATE:-}" = 1 ]; then
        mkdir -p "$expected"
        cp "$work"/out/* "$expected/" 2>/dev/null
        [ "$code" != 0 ] && echo "$code" >"$expected/exit_code"
        echo "updated: $name (exit $code)"
        rm -rf "$work"
        continue
    fi
    want_code=0
    [ -f "$expected/exit_code" ] && want_code=$(cat "$expected/exit_code")
    if [ "$code" != "$want_code" ]; then
        echo "$name: exit code $code, expected $want_code"; sed 's/^/    stderr: /' "$work/stderr"; ok=0
    fi
    if [ -f "$expected/stderr.txt" ]; then
        while IFS= read -r line; do
            grep -qF -- "$line" "$work/stderr" || { echo "$name: stderr lacks: $line"; sed 's/^/    stderr: /' "$work/stderr"; ok=0; }
        done <"$expected/stderr.txt"
    fi
    for want in "$expected"/*.txt "$expected"/*.col "$expected"/*.png "$expected"/sound.log; do
        [ -f "$want" ] || continue
        base=$(basename "$want")
        [ "$base" = stderr.txt ] && continue
        got="$work/out/$base"
        if [ ! -f "$got" ]; then echo "$name: no $base was written"; ok=0; continue; fi
        case "$base" in
            *.png) if ! "$png_compare" "$want" "$got" >"$work/pngdiff"; then
                       echo "$name: $base differs: $(cat "$work/pngdiff")"; ok=0; fi ;;
            *) if ! diff -u "$want" "$got" >"$work/diff"; then
                   echo "$name: $base differs:"; sed 's/^/    /' "$work/diff"; ok=0; fi ;;
        esac
    done
    if [ -d "$expected/files" ]; then
        while IFS= read -r -d '' want; do
            rel=${want#"$expected/files/"}
            if ! cmp -s "$want" "$work/$rel"; then echo "$name: file $rel differs or is missing"; ok=0; fi
        done < <(find "$expected/files" -type f -print0)
    fi
    if [ $ok = 1 ]; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name (kept in $work)"; continue; fi
    rm -rf "$work"
done
if [ $ran = 0 ]; then echo "e2e: no case${only:+ named $only}"; exit 1; fi
echo "e2e: $passed passed, $failed failed"
[ $failed = 0 ]
