#!/bin/bash
# Kills the real program with SIGKILL at random moments while it saves again and again,
# and checks after every kill that the save file is a whole save, byte for byte (the one
# before or the one being written), and that the next run loads it and cleans up.
#   run.sh QUARN [KILLS]     KILLS defaults to 50; `run.sh build-test/quarn 1000` is the long run
# The saves come from the options dialog: each accepted fall speed is saved at once.
set -u
quarn=$(readlink -f "$1")
kills=${2:-50}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/registry"
cp "$repo"/data/*.wav "$work/data/" 2>/dev/null

# A save with filled tables, so that a torn or defaulted file cannot pass for a whole one.
seed='"QUARN-data","0000000",1,1234,7,50,41,9,100,20,90,30,80,40,70,50,60,10'
{
    printf '%s\r\n' "$seed" "1000,200,900,300,800,400,700,500,600,100" \
        '"P10","P2","P8","P4","P5","P6","P7","P3","P9","P1"' \
        '"E10","E2","E8","E4","E5","E6","E7","E3","E9","E1"' \
        '"11/01/01 12:00:00","11/01/02 12:00:00","11/01/03 12:00:00","11/01/04 12:00:00","11/01/05 12:00:00","11/01/06 12:00:00","11/01/07 12:00:00","11/01/08 12:00:00","11/01/09 12:00:00","11/01/10 12:00:00"' \
        '"11/02/01 13:00:00","11/02/02 13:00:00","11/02/03 13:00:00","11/02/04 13:00:00","11/02/05 13:00:00","11/02/06 13:00:00","11/02/07 13:00:00","11/02/08 13:00:00","11/02/09 13:00:00","11/02/10 13:00:00"' \
        "21,22,23,24,25,26,27,28,29,30"
    printf '\032'
} >"$work/seed.otk"

# Every whole save this test can produce: the seed with each speed the script types.
speeds=(.5 1.5 2 3 4.5 1)
mkdir "$work/whole"
for s in "${speeds[@]}"; do
    sed "1s/^\"QUARN-data\",\"0000000\",1,/\"QUARN-data\",\"0000000\",$s,/" "$work/seed.otk" >"$work/whole/speed$s"
done

# Start-up, then one save after another.
{
    echo "wait 2000"
    for _ in $(seq 8); do
        for s in "${speeds[@]}"; do
            printf 'key 7\nwait 300\nkey 1\nwait 300\ntype %s\nkey Enter\nwait 300\nkey Enter\nwait 300\n' "$s"
        done
    done
} >"$work/script.txt"

is_whole() {
    local f
    for f in "$work"/whole/*; do cmp -s "$f" "$1" && return 0; done
    return 1
}

run() {
    (cd "$work" && exec env QUARN_REGISTRY_DIR="$work/registry" SDL_AUDIODRIVER=dummy \
        "$quarn" --headless --script "$work/script.txt" --dump-dir "$work/out") >/dev/null 2>"$work/stderr" &
}

cp "$work/seed.otk" "$work/data/QUARN.otk"
# How long a whole run takes here, to spread the kills over it.
start=$(date +%s%N)
run
wait $!
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$full_ms" -gt 0 ] || full_ms=1
failed=0
is_whole "$work/data/QUARN.otk" || { echo "FAILED: a run without a kill left no whole save"; failed=1; }

left_new=0
for i in $(seq "$kills"); do
    run
    pid=$!
    delay_ms=$(( (RANDOM * 32768 + RANDOM) % full_ms ))
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -e "$work/data/QUARN.otk.new" ] && left_new=$((left_new + 1))
    if ! is_whole "$work/data/QUARN.otk"; then
        echo "FAILED: kill $i after ${delay_ms} ms left a save that is not whole:"
        od -c "$work/data/QUARN.otk" | head -5 | sed 's/^/    /'
        failed=1
        break
    fi
    if compgen -G "$work/data/QUARN.otk.damaged*" >/dev/null; then
        echo "FAILED: kill $i: a run found the save damaged"; cat "$work/stderr"; failed=1; break
    fi
done

# A run that is not killed cleans up what a kill left.
run
wait $!
is_whole "$work/data/QUARN.otk" || { echo "FAILED: the last run left no whole save"; failed=1; }
[ -e "$work/data/QUARN.otk.new" ] && { echo "FAILED: the temporary file of a killed save was left"; failed=1; }

echo "$kills kills over runs of ${full_ms} ms; $left_new left a temporary file behind"
[ $failed = 0 ] && echo "save kill test passed"
exit $failed
