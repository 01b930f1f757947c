#!/usr/bin/env bash
# Kill rounds of every purchase path, on the default build, the paths side by side.
#   scripts/purchase-rounds.sh [--rounds N] [--seed S] [--preset P]   (default 1000 rounds a path)
# Each round SIGKILLs a game in the middle of buying (or of putting the
# purchase back to buy again) and checks that the store holds the state
# before the purchase or the state after it, never a mix. Exits non-zero at
# the first mix; 2 on a bad argument.
set -euo pipefail

rounds=1000 seed=20261230
# shellcheck source=scripts/lib/rounds.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rounds.sh"
rounds_args "$@"
rounds_build purchase_rounds

paths="store_weapon store_item armory_weapon armory_medikit vehicle mission pack daily_claim level_reward"
pids=()
for path in $paths; do
    "$tests/purchase_rounds" --rounds "$rounds" --seed "$seed" --path "$path" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
