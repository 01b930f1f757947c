# Sourced by the scripts here, with XPLAY_NAME set: skips (exit 77) without
# Xvfb or xdotool, then runs the script again on a virtual display of its own,
# with a scratch folder $work. A process started into `pids` is stopped at exit
# (take it out once it has been waited for).
skip() {
  echo "$XPLAY_NAME skipped: $*"
  exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/install-deps.sh installs it)"
if [ -z "${XPLAY_ON_XVFB:-}" ]; then
  XPLAY_ON_XVFB=1 exec "$(dirname "$0")/../window/with-xvfb.sh" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
