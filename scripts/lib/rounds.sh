# shellcheck shell=bash disable=SC2034  # rounds, seed, preset and tests are the sourcing script's
# What the kill-round scripts (scripts/*-rounds.sh) share, sourced by them:
# their arguments, read and refused the same way before anything is built,
# and the build of the programs they run. The script's opening comment is its
# --help. A script sets its defaults `rounds` and `seed`, then:
#   rounds_args "$@"; rounds_build TARGET...; then runs "$tests/PROGRAM".
preset=default

rounds_usage() { echo "usage: $0 [--rounds N] [--seed S] [--preset P]"; }

rounds_refuse() {
    echo "$0: $1" >&2
    rounds_usage >&2
    exit 2
}

rounds_args() {
    local name value
    while [ $# -gt 0 ]; do
        case "$1" in
            -h | --help)
                # The opening comment, without its marks.
                sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
                exit 0
                ;;
            --rounds | --seed | --preset)
                [ $# -ge 2 ] || rounds_refuse "$1 needs a value"
                name=$1 value=$2
                shift 2
                ;;
            --rounds=* | --seed=* | --preset=*)
                name=${1%%=*} value=${1#*=}
                shift
                ;;
            *) rounds_refuse "unknown argument \"$1\"" ;;
        esac
        case "$name" in
            --rounds)
                [[ "$value" =~ ^[1-9][0-9]{0,8}$ ]] || rounds_refuse "--rounds takes a whole number from 1, not \"$value\""
                rounds=$value
                ;;
            --seed)
                [[ "$value" =~ ^[0-9]{1,9}$ ]] || rounds_refuse "--seed takes a whole number from 0, not \"$value\""
                seed=$value
                ;;
            --preset)
                [[ "$value" =~ ^[A-Za-z0-9_-]+$ ]] || rounds_refuse "--preset takes a preset's name, not \"$value\""
                preset=$value
                ;;
        esac
    done
}

# Configures and builds the preset's TARGETs quietly (a failure shows the
# build's own words) and sets `tests`, the folder they are built in.
rounds_build() {
    local root out
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    cd "$root" || exit 1
    out=$(cmake --preset "$preset" 2>&1 && cmake --build --preset "$preset" --target "$@" 2>&1) || {
        echo "$out" >&2
        echo "$0: could not build $* for the preset \"$preset\"" >&2
        exit 1
    }
    tests="$root/build/$preset/tests"
}
