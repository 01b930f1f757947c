#!/usr/bin/env bash
# Kill rounds of every purchase path, on the default build, the paths side by side.
#   scripts/purchase-rounds.sh [--rounds N] [--seed S] [--preset P]   (default 1000 rounds a path)
# Each round SIGKILLs a game in the middle of buying (or of putting the
# purchase back to buy again) and checks that the store holds the state
# before the purchase or the state after it, never a mix. Exits non-zero at
# the first mix.
set -euo pipefail

rounds=1000 seed=20261230 preset=default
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
cmake --build --preset "$preset" --target purchase_rounds >/dev/null
bin="$root/build/$preset/tests/purchase_rounds"
paths="store_weapon store_item armory_weapon armory_medikit vehicle mission pack daily_claim level_reward"
pids=()
for path in $paths; do
    "$bin" --rounds "$rounds" --seed "$seed" --path "$path" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
