#!/bin/bash
# Checks the README against the program: its screenshots are what scripts/screenshots
# makes now, and every key of its key table is one the program takes.
#   run.sh QUARN PNG_COMPARE
# A key of play or of a menu is pressed in a headless run at the place the table names;
# the screen must then differ from the same run with "~" pressed instead, a key the game
# takes nowhere (an ignored key is not enough to compare with nothing: the menus redraw
# themselves after any key). A key of the window,
# which the headless mode cannot press, must be named by `quarn --help` and by the
# manual page's KEYS section.
set -u
quarn=$(readlink -f "$1")
png_compare=$(readlink -f "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$quarn" ] && [ -x "$png_compare" ] || { echo "readme: usage: run.sh QUARN PNG_COMPARE"; exit 2; }
failed=0
fail() { echo "readme: $*"; failed=1; }

# --- Screenshots ---------------------------------------------------------------------
"$repo/scripts/screenshots" "$quarn" "$work/shots" || fail "scripts/screenshots failed"
for want in "$repo"/docs/screenshots/*.png; do
    name=$(basename "$want")
    if [ ! -f "$work/shots/$name" ]; then
        fail "docs/screenshots/$name is made by no script"
    elif ! "$png_compare" "$want" "$work/shots/$name" >"$work/pngdiff"; then
        fail "docs/screenshots/$name is stale ($(head -1 "$work/pngdiff")); run scripts/screenshots"
    fi
done
for got in "$work"/shots/*.png; do
    [ -f "$repo/docs/screenshots/$(basename "$got")" ] || fail "$(basename "$got") is not committed in docs/screenshots/"
done
for image in $(grep -o 'docs/screenshots/[A-Za-z0-9_.-]*\.png' "$repo/README.md"); do
    [ -f "$repo/$image" ] || fail "README shows $image, which does not exist"
done

# --- Keys ----------------------------------------------------------------------------
# The table between the markers: | keys separated by " / " | where | what it does |
table=$(sed -n '/<!-- keys: begin -->/,/<!-- keys: end -->/p' "$repo/README.md" | grep '^| ' | tail -n +2)
[ -n "$table" ] || fail "README has no key table between <!-- keys: begin --> and <!-- keys: end -->"

# Where each place of the table is reached from the start of the program. The game-over
# place plays a small stage of the end-to-end cases that overflows at once.
prelude() {
    case "$1" in
        menu) printf 'wait 2000\n' ;;
        play) printf 'wait 1000\nkey 1\nwait 600\n' ;;
        pause) printf 'wait 1000\nkey 1\nwait 600\nkey p\nwait 100\n' ;;
        "game over") printf 'wait 1000\nkey 1\nwait 500\nkey Down\nwait 500\nkey Left\nkey Left\nwait 30\nkey Down\nwait 500\nkey Down\nwait 600\n' ;;
        options) printf 'wait 2000\nkey 7\nwait 300\n' ;;
        rankings) printf 'wait 2000\nkey 5\nwait 1500\n' ;;
        typing) printf 'wait 2000\nkey 3\nwait 300\n' ;;
        *) return 1 ;;
    esac
}

# Runs a prelude, then the key, and dumps the screen a second
# later: long enough for a fast drop to show, which starts at the piece's next row step.
probe() {  # place key out_name
    local dir=$work/probe/$3
    mkdir -p "$dir/data" "$dir/out"
    cp "$repo"/data/*.oto "$repo"/data/*.wav "$dir/data/"
    [ "$1" = "game over" ] && cp "$repo"/tests/e2e/game_over_retry/data/s001.oto "$dir/data/"
    { prelude "$1"; printf 'key %s\n' "$2"; printf 'wait 1000\ndump screen\n'; } >"$dir/script.txt"
    (cd "$dir" && QUARN_REGISTRY_DIR="$dir/registry" SDL_AUDIODRIVER=dummy \
        "$quarn" --headless --script script.txt --dump-dir out >"$dir/log" 2>&1) \
        || { echo "    $(tail -1 "$dir/log")"; return 1; }
    cat "$dir/out/screen.txt" "$dir/out/screen.col"
}

help=$("$quarn" --help)
man_keys=$(sed -n '/^\.SH KEYS/,/^\.SH [^K]/p' "$repo/dist/quarn.6" | grep '^\.B')
checked=0
while IFS='|' read -r _ keys place _; do
    place=$(echo "$place" | sed 's/^ *//; s/ *$//')
    IFS='/' read -ra names <<<"$keys"
    for key in "${names[@]}"; do
        key=$(echo "$key" | sed 's/^ *//; s/ *$//')
        [ -n "$key" ] || continue
        checked=$((checked + 1))
        if [ "$place" = window ]; then
            grep -qF -- "$key" <<<"$help" || fail "key $key ($place) is not in quarn --help"
            grep -qF -- "$key" <<<"$man_keys" || fail "key $key ($place) is not in the manual page's KEYS"
            continue
        fi
        if ! prelude "$place" >/dev/null; then
            fail "key $key: no way to reach the place \"$place\""; continue
        fi
        slug=$(echo "$place" | tr ' ' _)
        [ -f "$work/base_$slug" ] || probe "$place" "~" "base_$slug" >"$work/base_$slug" \
            || { fail "the place \"$place\" cannot be reached"; continue; }
        if ! probe "$place" "$key" "${slug}_$checked" >"$work/with_key"; then
            fail "key $key ($place): the headless mode does not take it"
        elif cmp -s "$work/base_$slug" "$work/with_key"; then
            fail "key $key ($place): the screen is as after a key the game ignores; it does not take this key there"
        fi
    done
done <<<"$table"

[ "$checked" -gt 0 ] || fail "the key table names no key"
[ "$failed" = 0 ] && echo "readme: screenshots and $checked keys agree with the program"
exit "$failed"
