# Sourced by the scripts here, with XPLAY_NAME set: skips (exit 77) without
# Xvfb or xdotool, then runs the script again on a virtual display of its own.
skip() {
  echo "$XPLAY_NAME skipped: $*"
  exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/install-deps.sh installs it)"
if [ -z "${XPLAY_ON_XVFB:-}" ]; then
  XPLAY_ON_XVFB=1 exec "$(dirname "$0")/../window/with-xvfb.sh" "$0" "$@"
fi
