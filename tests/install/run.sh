#!/bin/bash
# The installed game: `cmake --install` into a temporary prefix puts every file in its place,
# and the installed program answers --help and --version and runs from another folder;
# the one-line messages for no data, no display and a missing font.
#   run.sh BUILD_DIR VERSION
# Exits 77 (skipped) when cmake is missing.
set -u
build=$(readlink -f "$1")
version=$2
command -v cmake >/dev/null || { echo "SKIPPED: cmake is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { echo "FAILED: cmake --install"; sed 's/^/    /' "$work/install.log"; exit 1; }

for f in bin/quarn share/quarn/data/s001.oto share/quarn/data/s050.oto share/quarn/data/se01.wav \
    share/quarn/data/se30.wav share/applications/quarn.desktop share/icons/hicolor/64x64/apps/quarn.png; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
compgen -G "$prefix/share/man/man6/quarn.6*" >/dev/null || fail "the manual page is not installed"
[ -e "$prefix/share/quarn/data/QUARN.otk" ] && fail "a save file was installed"
[ -e "$prefix/share/quarn/data/stages" ] && fail "the stage drawings were installed"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/quarn.desktop" || fail "the desktop entry does not validate"
else
    echo "note: desktop-file-validate is not installed; scripts/package checks the entry"
fi

quarn="$prefix/bin/quarn"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/home"
# A clean player: nothing of the machine's own player is read or written.
run() { (cd "$elsewhere" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QUARN_REGISTRY_DIR HOME="$work/home" "$@"); }

out=$(run "$quarn" --version) || fail "--version exits with $?"
[ "$out" = "quarn $version" ] || fail "--version says \"$out\", not \"quarn $version\""
run "$quarn" --help >"$work/help" || fail "--help exits with non-zero"
for word in --terminal --scale --headless "man quarn" Space Esc; do
    grep -q -- "$word" "$work/help" || fail "--help does not mention $word"
done

# Headless from another folder: the installed program reaches the menu.
printf 'wait 3000\ndump menu\nclose\n' >"$work/menu.script"
run "$quarn" --headless --script "$work/menu.script" --dump-dir "$work/out" >"$work/headless.log" 2>&1 ||
    { fail "the headless run exits with $?"; sed 's/^/    /' "$work/headless.log"; }
grep -q "メニュー" "$work/out/menu.txt" 2>/dev/null || fail "the headless run did not reach the menu"
[ -f "$work/out/menu.png" ] || fail "no picture of the menu"
[ -e "$work/home/.local" ] && fail "the headless run wrote into the player's data folder"

# One line for each thing a player can meet before the game starts.
one_line() {  # NAME EXPECTED-TEXT COMMAND...: exit 1 and one line on stderr holding the text
    local name=$1 text=$2
    shift 2
    run "$@" >/dev/null 2>"$work/err"
    local code=$?
    [ "$code" = 1 ] || fail "$name: exit $code, not 1"
    [ "$(wc -l <"$work/err")" = 1 ] || { fail "$name: not one line:"; sed 's/^/    /' "$work/err"; }
    grep -qF -- "$text" "$work/err" || { fail "$name: \"$text\" not said:"; sed 's/^/    /' "$work/err"; }
}
# A login session has its runtime folder; without one, the Wayland library would add a
# line of its own while SDL looks for a display.
mkdir -m 700 "$work/run"
one_line "no display" "quarn --terminal" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy "$quarn"
one_line "missing font" "unifont" env SDL_VIDEODRIVER=dummy "$quarn" --font "$work/none.hex"
# The build's own program has no installed data beside it: it names where it looked.
mkdir -p "$work/lone/bin"
cp "$build/quarn" "$work/lone/bin/quarn"
one_line "no data" "$elsewhere/data" "$work/lone/bin/quarn"
grep -qF "share/quarn/data" "$work/err" || fail "no data: the installed folder is not named"

# Played as a player would, in a terminal from the home folder (with tmux), where a data/
# folder of some other use lies: stage 1 comes from the installed data, and a changed fall
# speed is saved in the player's data folder and read again at the next start.
if command -v tmux >/dev/null; then
    socket="quarn-install-test-$$"
    tmux_() { tmux -L "$socket" "$@"; }
    trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
    # One plain shell in the session; each start of the game is typed into it.
    tmux_ -f /dev/null new-session -d -s t -x 80 -y 24 \
        "env -i HOME='$work/home' PATH='$PATH' TERM=xterm-256color LANG=C.UTF-8 SDL_AUDIODRIVER=dummy PS1='$ ' bash --norc --noprofile"
    tmux_ set-option -g status off >/dev/null
    start_game() {
        tmux_ send-keys -t t -l -- "clear; cd '$work/home' && '$quarn' --terminal; echo EXIT=\$?"
        tmux_ send-keys -t t Enter
        # The screen of the run before is gone before the next one is looked at.
        for _ in $(seq 50); do
            tmux_ capture-pane -t t -p | grep -q "EXIT=0" || break
            sleep 0.1
        done
    }
    wait_for() {
        for _ in $(seq 150); do
            tmux_ capture-pane -t t -p | grep -qF -- "$1" && return 0
            sleep 0.1
        done
        fail "the screen never showed \"$1\"; it shows:"
        tmux_ capture-pane -t t -p | sed 's/^/    | /'
        return 1
    }
    key() { tmux_ send-keys -t t "$@"; sleep 0.4; }
    save="$work/home/.local/share/quarn/data/QUARN.otk"
    mkdir -p "$work/home/data"
    echo "not the game's" >"$work/home/data/notes.txt"
    start_game
    if wait_for "9. "; then
        key 1
        wait_for "next:" && ! tmux_ capture-pane -t t -p | grep -q "存在しません" || fail "stage 1 did not load"
        key Escape
        wait_for "9. "
        key 7
        key 1
        tmux_ send-keys -t t -l -- 2.5
        key Enter
        wait_for "2.5"
        key Enter
        wait_for "9. "
        key 9
        wait_for "EXIT=0"
        sleep 0.3
        [ -f "$save" ] || fail "no save file in the player's data folder"
        grep -q '^"QUARN-data","[0-9]*",2.5,' "$save" 2>/dev/null || fail "the save does not hold the fall speed 2.5"
        [ -e "$prefix/share/quarn/data/QUARN.otk" ] && fail "the save went into the installed data"
        [ "$(ls "$work/home/data")" = notes.txt ] || fail "the game wrote into the data/ where it was started"
        start_game
        wait_for "9. " && key 7 && wait_for "2.5" || fail "the next start did not read the fall speed back"
        tmux_ kill-server 2>/dev/null
    fi
else
    echo "note: tmux is not installed; the installed game is not played in a terminal"
fi

[ $failed = 0 ] && echo "install: every check passed"
exit $failed
