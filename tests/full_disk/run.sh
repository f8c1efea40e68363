#!/bin/bash
# A save on a full file system: the game must stop in its error screen with error 67 (disk
# full), the old save must stay byte for byte, and no temporary file may be left. Run as
# root, the save lies on a small tmpfs filled to the last byte; otherwise (or when mounting
# is not allowed) a file size limit makes every write fail the same way.
#   run.sh QUARN
set -u
quarn=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted"
    rm -rf "$work"
}
trap cleanup EXIT
failed=0

# Options, fall speed 2: accepted and saved at once; the save fails.
printf 'wait 2000\nkey 7\nwait 300\nkey 1\nwait 300\ntype 2\nkey Enter\nwait 300\ndump after\n' >"$work/script.txt"

# An old save of 8 KiB (long names), larger than the size limit below, while the screen
# dump's text stays below it.
name=$(printf 'N%.0s' $(seq 400))
names=$(for _ in $(seq 10); do printf '"%s",' "$name"; done)
{
    printf '"QUARN-data","0000000",3,0,0,50,0,0,1,2,3,4,5,6,7,8,9,10\r\n'
    printf '1,2,3,4,5,6,7,8,9,10\r\n'
    printf '%s\r\n' "${names%,}" "${names%,}"
    printf '%s\r\n' '"","","","","","","","","",""' '"","","","","","","","","",""'
    printf '1,2,3,4,5,6,7,8,9,10\r\n\032'
} >"$work/seed.otk"

check() {  # check WHERE HOW: runs the game in WHERE, started by HOW
    local where=$1 how=$2 name=$3
    mkdir -p "$where/data" "$work/out-$name"
    cp "$work/seed.otk" "$where/data/QUARN.otk"
    cp "$work/seed.otk" "$work/before-$name"
    [ -n "${FILL:-}" ] && { dd if=/dev/zero of="$where/filler" bs=1k 2>/dev/null; sync; }
    (cd "$where" && eval "$how" QUARN_REGISTRY_DIR="$work/registry" SDL_AUDIODRIVER=dummy \
        "'$quarn'" --headless --script "'$work/script.txt'" --dump-dir "'$work/out-$name'") 2>"$work/stderr-$name"
    if ! grep -q '・エラー番号　： 67' "$work/out-$name/after.txt" 2>/dev/null; then
        fail "$name: the error screen does not show error 67:"
        sed -n '15,18p' "$work/out-$name/after.txt" 2>/dev/null | sed 's/^/    | /'
        sed 's/^/    stderr: /' "$work/stderr-$name"
    fi
    cmp -s "$work/before-$name" "$where/data/QUARN.otk" || fail "$name: the old save was not kept"
    grep -q "could not be read" "$work/stderr-$name" && fail "$name: the old save was taken for a damaged one"
    [ -e "$where/data/QUARN.otk.new" ] && fail "$name: the temporary file was left"
    echo "$name: checked"
}
fail() { echo "FAILED: $*"; failed=1; }

if [ "$(id -u)" = 0 ] && mkdir -p "$work/small" && mount -t tmpfs -o size=64k,mode=0755 tmpfs "$work/small" 2>/dev/null; then
    mounted="$work/small"
    FILL=1 check "$work/small" "env" tmpfs
    umount "$mounted" && mounted=""
fi
# A file size limit of 4 KiB: the save's writes fail with "file too large", which is a full
# disk to the program; the signal the limit sends is ignored, as it would end the program.
check "$work/limited" "trap '' XFSZ; ulimit -f 4; exec env" size_limit

[ $failed = 0 ] && echo "full disk test passed"
exit $failed
