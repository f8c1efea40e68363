#!/bin/bash
# Plays the runtime's demonstration program with --terminal inside a detached 80 x 24 tmux
# session: keys go in with send-keys, the screen comes back with capture-pane, and the
# captures are compared with expected/. Then checks that the terminal is given back in
# working order however the program ends (its last key, Ctrl+C, SIGTERM, SIGHUP, a crash,
# SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM), and that a terminal too small for the grid asks to
# be made larger, keeping the keys typed meanwhile from the program.
#   run.sh QUARN_DEMO            with UPDATE=1 the captures are written to expected/
# Exits 77 (skipped) when tmux is not installed.
set -u
demo=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

if ! command -v tmux >/dev/null; then
    echo "SKIPPED: tmux is not installed (scripts/install-deps installs it); the terminal test needs it"
    exit 77
fi

work=$(mktemp -d)
socket="quarn-terminal-test-$$"
tmux_() { tmux -L "$socket" "$@"; }
cleanup() {
    tmux_ kill-server 2>/dev/null
    sleep 0.2
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/registry"
cp -r "$repo/data" "$work/data"

term=xterm-256color
infocmp tmux-256color >/dev/null 2>&1 && term=tmux-256color
# A plain shell in a known state, so that prompts and captures are the same everywhere.
tmux_ -f /dev/null new-session -d -s t -x 80 -y 24 \
    "env -i HOME='$work' PATH='$PATH' TERM=$term LANG=C.UTF-8 SDL_AUDIODRIVER=dummy QUARN_REGISTRY_DIR='$work/registry' PS1='$ ' bash --norc --noprofile"
tmux_ set-option -g status off >/dev/null

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

screen() { tmux_ capture-pane -t t -p "$@"; }

# Waits until the screen shows TEXT; fails after five seconds.
wait_for() {
    for _ in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the screen never showed \"$1\"; it shows:"
    screen | sed 's/^/    | /'
    return 1
}

keys() { tmux_ send-keys -t t "$@"; }
typed() { tmux_ send-keys -t t -l -- "$1"; }

# Compares the screen, colours included, with expected/NAME.txt.
compare() {
    local name=$1
    screen -e >"$work/$name.txt"
    if [ "${UPDATE:-}" = 1 ]; then
        cp "$work/$name.txt" "$here/expected/$name.txt"
    elif ! cmp -s "$here/expected/$name.txt" "$work/$name.txt"; then
        fail "screen $name differs from expected/$name.txt (escapes shown as ^[):"
        diff -u <(cat -v "$here/expected/$name.txt") <(cat -v "$work/$name.txt") | sed 's/^/    /'
    fi
}

# The caret: shown or not, and where.
caret() {
    local got
    got=$(tmux_ display-message -t t -p '#{cursor_flag} #{cursor_x},#{cursor_y}')
    [ "$got" = "$1" ] || fail "caret: expected \"$1\", got \"$got\""
}

# Starts the demonstration (as the child of a plain sh); when it ends, the shell says its
# exit code and whether the terminal settings are as before.
start_demo() {
    keys C-l
    # The settings are read by sh right after the program, before the interactive shell
    # would put back what it saved for a job that a signal ended.
    typed "cd '$work'; rm -f after; before=\$(stty -g); sh -c 'echo \$\$ >pid; \"$demo\" --terminal; c=\$?; stty -g >after; exit \$c'; printf 'e%s=%s restored=%s\\n' xit \$? \$([ \"\$before\" = \"\$(cat after)\" ] && echo yes || echo no)"
    keys Enter
}

ended_well() {
    wait_for "exit=" || return
    screen | grep -qF "exit=$1 restored=yes" || fail "the end of the program: $(screen | grep -F exit=)"
}

echo "== a whole run: text over graphics, line and value input, the error report"
start_demo
wait_for "何かキーを押すと次へ進みます。" && compare first
caret "1 30,20"
keys x
wait_for "名前を入力してください：" && caret "1 34,3"
typed "太郎 Taro"
keys BSpace Enter
wait_for "数を入力してください?"
typed abc
keys Enter
wait_for "もう一度入力してください"
typed 21
keys Enter
wait_for "任意のキーを押してください" && compare report
keys y
ended_well 0
# Echo and line mode are back: the shell takes and shows a command.
keys C-l
typed 'echo typed $((6 * 7))'
keys Enter
wait_for "typed 42"
screen | grep -qxF '$ echo typed $((6 * 7))' || fail "the typed command was not echoed"

echo "== Esc alone, Home, Up, Left, Delete, End, a function key"
start_demo
wait_for "何かキーを押すと次へ進みます。"
keys Escape
wait_for "名前を入力してください："
keys Escape            # ignored by the editor, and not taken for the start of a sequence
sleep 0.3
typed "[A"
keys Up Home
typed Z
keys Enter
wait_for "こんにちは、Z[Aさん。"
typed 57
keys Left Delete F1 PageUp End   # 7 deleted; a function key with no string types nothing
keys Enter
wait_for "その２倍は 10 です。"
wait_for "任意のキーを押してください"
keys Enter
ended_well 0

echo "== a terminal too small"
start_demo
wait_for "何かキーを押すと次へ進みます。"
tmux_ resize-window -t t -x 70 -y 20
wait_for "Please make the terminal at least 80 x 24"
# Keys typed at the notice do not reach the program, which still waits for its key.
keys x Enter
typed "y"
sleep 0.5
tmux_ resize-window -t t -x 80 -y 24
wait_for "何かキーを押すと次へ進みます。" && compare first
keys Enter
wait_for "名前を入力してください："

echo "== ended by a signal: a close request, a crash with its report, or any other signal that ends a process"
for case in "TERM 0" "HUP 0" "SEGV 139" "QUIT 131" "USR1 138" "PIPE 141" "ALRM 142"; do
    read -r signal code <<<"$case"
    # The first signal ends the run of the block above, waiting in the line input.
    if [ "$signal" != TERM ]; then
        start_demo
        wait_for "何かキーを押すと次へ進みます。"
    fi
    kill -"$signal" "$(pgrep -P "$(cat "$work/pid")")"
    ended_well "$code"
    [ "$signal" = SEGV ] && wait_for "続行不可能なエラーが発生しました"
done

echo "== Ctrl+C is the break key"
start_demo
wait_for "何かキーを押すと次へ進みます。"
keys C-c
wait_for "中断しました"
keys Enter
ended_well 0

[ $failed = 0 ] && echo "terminal test passed"
exit $failed
