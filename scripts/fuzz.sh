#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs the scene-file
# fuzzer on the seed corpus for a bounded time.
#   scripts/fuzz.sh [seconds]   (default 60)
# Exits non-zero when the build fails or the fuzzer finds a crash, a hang, a
# leak or a sanitizer report; the input that did it lands in build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target scene_file_fuzz

# New inputs go to a scratch folder, so the checked-in seeds stay as they are.
work="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$work" "$artifacts"
log="$build/fuzz.log"

# Sanitizer reports must stop the run: UBSan would otherwise print and go on.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

set +e
"$build/tests/scene_file_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/tests/fuzz/scene_file.dict" -artifact_prefix="$artifacts/" \
    "$work" "$root/tests/fuzz/corpus" >"$log" 2>&1
status=$?
set -e
grep -E '^(INFO: Seed|#[0-9]+[[:space:]]+DONE|==[0-9]+==|SUMMARY)|runtime error|artifact' "$log" || true

# Belt and braces: a report that did not stop the process still fails the run.
if grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log"; then
    [ "$status" -ne 0 ] || status=1
fi
if [ "$status" -ne 0 ]; then
    echo "fuzz: failed (exit $status); see $log and $artifacts/" >&2
    exit "$status"
fi
echo "fuzz: no crash in ${seconds}s"
