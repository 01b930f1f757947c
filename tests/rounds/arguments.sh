#!/usr/bin/env bash
# The kill-round scripts read their arguments alike: --help prints the
# script's opening comment, and a bad argument is refused with the same words
# and exit code 2 before anything is built.
#   arguments.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for script in scripts/purchase-rounds.sh scripts/store-rounds.sh; do
    if ! help=$("$script" --help 2>&1) || [[ "$help" != *"$script [--rounds N] [--seed S] [--preset P]"* ]]; then
        fail "$script --help: $help"
    fi
    [ "$("$script" -h 2>&1)" = "$help" ] || fail "$script -h differs from --help"
    usage="usage: $script [--rounds N] [--seed S] [--preset P]"
    while IFS='|' read -r args said; do
        # shellcheck disable=SC2086  # the cases' words are separate arguments
        out=$("$script" $args 2>&1 >/dev/null)
        code=$?
        want="$script: $said"$'\n'"$usage"
        if [ "$code" != 2 ] || [ "$out" != "$want" ]; then
            fail "$script $args: exit $code, said:
$out
instead of:
$want"
        fi
    done <<'CASES'
--rounds|--rounds needs a value
--seed 1 --rounds|--rounds needs a value
--rounds 0|--rounds takes a whole number from 1, not "0"
--rounds=ten|--rounds takes a whole number from 1, not "ten"
--rounds -5|--rounds takes a whole number from 1, not "-5"
--seed x|--seed takes a whole number from 0, not "x"
--preset ../x|--preset takes a preset's name, not "../x"
--round 3|unknown argument "--round"
3|unknown argument "3"
CASES
done
exit $failed
