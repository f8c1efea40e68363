#!/bin/bash
# The headless mode's answers to scripts it must refuse and dumps it cannot write: exit 2
# with the fault named for a script that is a folder, a FIFO, /dev/zero, larger than 64 MiB
# or with a wait over 24 virtual hours; exit 1 when a dump cannot be written. None may hang.
#   run.sh QUARN
set -u
quarn=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p data registry folder
mkfifo fifo
: >big && truncate -s $((64 * 1024 * 1024 + 1)) big
printf 'wait 100\nwait 86400001\n' >long_wait
printf 'wait 2500\ndump menu\n' >dumps
mkdir -p unwritable/menu.txt  # a folder where the dump file should go: refused even to root
failed=0

expect() {  # expect CODE STDERR-TEXT ARGS...
    local want=$1 text=$2
    shift 2
    QUARN_REGISTRY_DIR="$work/registry" timeout 60 "$quarn" --headless "$@" >/dev/null 2>stderr
    local code=$?
    if [ "$code" != "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" stderr; }; then
        echo "FAILED: $* exited $code (expected $want with \"$text\"):"
        sed 's/^/    stderr: /' stderr
        failed=1
    fi
}

expect 2 "it is a folder" --script folder
expect 2 "it is not a regular file" --script fifo
expect 2 "it is not a regular file" --script /dev/zero
expect 2 "it is larger than 64 MiB" --script big
expect 2 "line 2: wait 86400001 is longer than 86400000 ms" --script long_wait
expect 1 "unwritable/menu.txt" --script dumps --dump-dir unwritable
expect 0 "" --script dumps --dump-dir written
[ -f written/menu.txt ] || { echo "FAILED: the dump of a good run is missing"; failed=1; }

[ $failed = 0 ] && echo "headless limits test passed"
exit $failed
