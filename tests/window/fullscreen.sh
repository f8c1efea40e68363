#!/bin/bash
# The game's window on a bare X server (Xvfb, no window manager): F11 into fullscreen and
# back. Each time the menu must be on the screen whole, at the window's whole-number scale
# and centred: in the window, then letterboxed on the black screen, then in the window
# again. The expected picture is the menu as the headless mode draws it (rows 0-18; the
# prompt of row 20 blinks in a random colour).
#   fullscreen.sh QUARN
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing or Xvfb cannot start.
set -u
quarn=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

for tool in Xvfb xdotool import convert compare; do
    if ! command -v $tool >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done

# The screen leaves room around the doubled picture (1280 x 768) on both axes.
screen_w=1400
screen_h=900
grid_w=640
grid_h=384
compared_h=304  # rows 0-18 of 16 pixels

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$repo/data" "$work/data"
mkdir -p "$work/registry" "$work/out"

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# The reference: the menu from the headless mode, its rows 0-18.
printf 'wait 3000\ndump menu\n' >"$work/menu.script"
(cd "$work" && QUARN_REGISTRY_DIR="$work/registry" "$quarn" --headless --script "$work/menu.script" --dump-dir out \
    >/dev/null 2>&1) || { echo "FAILED: the headless menu could not be drawn"; exit 1; }
convert "$work/out/menu.png" -crop "${grid_w}x${compared_h}+0+0" +repage "$work/want.png"

# Xvfb picks a free display and writes its number; -br: a black root window.
Xvfb -displayfd 3 -br -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 100); do
    display=$(head -1 "$work/display" 2>/dev/null)
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "SKIPPED: Xvfb did not start:"
    sed 's/^/    /' "$work/xvfb.log"
    exit 77
fi
export DISPLAY=":$display"

(cd "$work" && exec env SDL_AUDIODRIVER=dummy QUARN_REGISTRY_DIR="$work/registry" "$quarn" --scale 1) \
    >"$work/game.log" 2>&1 &
game_pid=$!

# Found by its title: the program's name and the key card's hint after it.
window=
for _ in $(seq 100); do
    window=$(xdotool search --name '^quarn .* F1: keys$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "FAILED: no window appeared"; sed 's/^/    /' "$work/game.log"; exit 1; }
title=$(xdotool getwindowname "$window")
[ "$title" = "quarn — F1: keys" ] || { echo "FAILED: the window's title is '$title'"; exit 1; }

# The picture at (x, y) scaled up by `scale`, rows 0-18, brought back to one pixel a pixel.
grab() {
    local x=$1 y=$2 scale=$3
    import -window root "$work/shot.png" 2>/dev/null || return 1
    convert "$work/shot.png" -crop "$((grid_w * scale))x$((compared_h * scale))+$x+$y" +repage \
        -sample "${grid_w}x${compared_h}!" "$work/got.png"
}
matches() { [ "$(compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1)" = 0 ]; }

# Waits up to ten seconds for the menu at (x, y) scaled by `scale`.
expect_menu() {
    local what=$1 x=$2 y=$3 scale=$4
    for _ in $(seq 40); do
        grab "$x" "$y" "$scale" && matches && return 0
        sleep 0.25
    done
    fail "$what: the menu is not whole at ($x, $y) at scale $scale"
    cp "$work/shot.png" "/tmp/quarn-fullscreen-$what.png" 2>/dev/null && echo "    screen kept in /tmp/quarn-fullscreen-$what.png"
    return 1
}

# Nothing but black outside the picture's rectangle (x, y, w, h).
expect_black_around() {
    local what=$1 x=$2 y=$3 w=$4 h=$5
    local lit
    lit=$(convert "$work/shot.png" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
        -format '%[max]' info:)
    [ "$lit" = 0 ] || fail "$what: the screen outside the picture is not black"
}

window_place() { xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)='; }

press_f11() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key F11
}

echo "== in the window"
eval "$(window_place)"
[ "$WIDTH" = $grid_w ] && [ "$HEIGHT" = $grid_h ] || fail "the window is ${WIDTH}x$HEIGHT, not ${grid_w}x$grid_h"
expect_menu window "$X" "$Y" 1
first_x=$X
first_y=$Y

echo "== fullscreen"
press_f11
scale=$((screen_w / grid_w < screen_h / grid_h ? screen_w / grid_w : screen_h / grid_h))
left=$(((screen_w - grid_w * scale) / 2))
top=$(((screen_h - grid_h * scale) / 2))
expect_menu fullscreen "$left" "$top" "$scale" &&
    expect_black_around fullscreen "$left" "$top" $((grid_w * scale)) $((grid_h * scale))

echo "== back in the window"
press_f11
# The window gets its size and its place back one after the other.
for _ in $(seq 40); do
    eval "$(window_place)"
    [ "$WIDTH" = $grid_w ] && [ "$HEIGHT" = $grid_h ] && [ "$X,$Y" = "$first_x,$first_y" ] && break
    sleep 0.25
done
[ "$WIDTH" = $grid_w ] && [ "$HEIGHT" = $grid_h ] || fail "back: the window is ${WIDTH}x$HEIGHT, not ${grid_w}x$grid_h"
[ "$X,$Y" = "$first_x,$first_y" ] || fail "back: the window is at $X,$Y, not where it was ($first_x,$first_y)"
expect_menu back "$X" "$Y" 1 && expect_black_around back "$X" "$Y" $grid_w $grid_h

[ $failed = 0 ] && echo "fullscreen test passed"
exit $failed
