#!/usr/bin/env bash
# Kill and power-loss rounds against the store, on the default build.
#   scripts/store-rounds.sh [--rounds N] [--seed S] [--preset P]   (default 300 rounds each)
# Each round SIGKILLs a store writer at a random moment (the power-loss rounds
# first rebuild its files as a power cut would leave them) and checks that
# every write it had acknowledged is still there. Exits non-zero at the first
# lost write, warning or set-aside file.
set -euo pipefail

rounds=300 seed=20241223 preset=default
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --preset) preset="$2"; shift 2 ;;
        *) echo "usage: $0 [--rounds N] [--seed S] [--preset P]" >&2; exit 2 ;;
    esac
done

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target store_rounds store_writer duskline_fsync_shim >/dev/null
bin="$root/build/$preset/tests"
"$bin/store_rounds" kill --rounds "$rounds" --seed "$seed"
"$bin/store_rounds" powerloss --rounds "$rounds" --seed "$seed"
