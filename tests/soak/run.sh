#!/bin/bash
# Runs the soak program in a scratch folder with a copy of data/, so that its saves and
# error records land there and not in the repository.
#   run.sh QUARN_SOAK [HOURS] [SEED]
set -u
soak=$(readlink -f "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$repo/data" "$work/data"
rm -f "$work/data/QUARN.otk"
# AddressSanitizer keeps freed memory in quarantine (256 MiB by default), which would look
# like growth; a small one leaves what the program itself holds.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4"
cd "$work" && QUARN_REGISTRY_DIR="$work/registry" "$soak" "${2:-2}" "${3:-1}"
