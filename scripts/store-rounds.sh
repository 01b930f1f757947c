#!/usr/bin/env bash
# Kill and power-loss rounds against the store, on the default build.
#   scripts/store-rounds.sh [--rounds N] [--seed S] [--preset P]   (default 300 rounds each)
# Each round SIGKILLs a store writer at a random moment (the power-loss rounds
# first rebuild its files as a power cut would leave them) and checks that
# every write it had acknowledged is still there. Exits non-zero at the first
# lost write, warning or set-aside file; 2 on a bad argument.
set -euo pipefail

rounds=300 seed=20241223
# shellcheck source=scripts/lib/rounds.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rounds.sh"
rounds_args "$@"
rounds_build store_rounds store_writer duskline_fsync_shim

"$tests/store_rounds" kill --rounds "$rounds" --seed "$seed"
"$tests/store_rounds" powerloss --rounds "$rounds" --seed "$seed"
