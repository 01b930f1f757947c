#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs each fuzzer
# on its seed corpus, sharing a bounded time between them.
#   scripts/fuzz.sh [seconds]   (default 60, in total)
# Targets: scene_file_fuzz (the scene-file loader) and script_fuzz (the
# automation script parser). Exits non-zero when the build fails or a fuzzer
# finds a crash, a hang, a leak or a sanitizer report; the input that did it
# lands in build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 2 ]; then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
cd "$root"

# target, dictionary, seed folder
targets=(
    "scene_file_fuzz tests/fuzz/scene_file.dict tests/fuzz/corpus"
    "script_fuzz tests/fuzz/script.dict tests/scripts"
)
each=$((seconds / ${#targets[@]}))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target scene_file_fuzz script_fuzz

# Sanitizer reports must stop the run: UBSan would otherwise print and go on.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
artifacts="$build/artifacts"
mkdir -p "$artifacts"

run_one() {
    local name="$1" dict="$2" seeds="$3"
    # New inputs go to a scratch folder, so the checked-in seeds stay as they are.
    local work="$build/corpus-$name" log="$build/$name.log" status
    mkdir -p "$work"
    set +e
    "$build/tests/$name" \
        -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/$dict" -artifact_prefix="$artifacts/$name-" \
        "$work" "$root/$seeds" >"$log" 2>&1
    status=$?
    set -e
    grep -E '^(INFO: Seed|#[0-9]+[[:space:]]+DONE|==[0-9]+==|SUMMARY)|runtime error|artifact' "$log" || true
    # Belt and braces: a report that did not stop the process still fails the run.
    if grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log"; then
        [ "$status" -ne 0 ] || status=1
    fi
    if [ "$status" -ne 0 ]; then
        echo "fuzz: $name failed (exit $status); see $log and $artifacts/" >&2
        return "$status"
    fi
    echo "fuzz: $name, no crash in ${each}s ($(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?') inputs)"
}

failed=0
for t in "${targets[@]}"; do
    # shellcheck disable=SC2086
    run_one $t || failed=1
done
exit "$failed"
