#!/bin/sh
# The fence poisons machine calls: each sample compiles on its own and fails under the fence.
set -u
cxx=$1
src=$2
fail=0
for sample in "$src"/tests/fence/uses_*.cpp; do
    if ! "$cxx" -std=c++20 -fsyntax-only -include ctime -include cstdio -include cstdlib -include fstream "$sample" 2>/dev/null; then
        echo "FAIL: $sample does not compile even without the fence"; fail=1; continue
    fi
    if "$cxx" -std=c++20 -fsyntax-only -I"$src" -include "$src/runtime/fence.h" "$sample" 2>/dev/null; then
        echo "FAIL: the fence lets $sample through"; fail=1
    else
        echo "ok: the fence refuses $sample"
    fi
done
exit $fail
