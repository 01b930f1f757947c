#!/usr/bin/env bash
# with-xvfb.sh COMMAND...: runs COMMAND on a virtual X display of its own.
# Xvfb picks a free display itself and says which (-displayfd), so parallel
# test runs never race for one number. -noreset: the server would otherwise
# restart when its last client leaves, refusing the next test's connection.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
if ! read -r -t 20 display <"$fifo"; then
  echo "with-xvfb: Xvfb did not start within 20 s" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
