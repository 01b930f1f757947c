#!/usr/bin/env bash
# Ending the game from outside, on a real X display: Ctrl+C's SIGINT (sent to
# a game started in the background, which the shell set to ignore it), a
# SIGTERM, and the window destroyed by `xdotool windowclose` (no close message,
# the window just goes). Each ends `duskline play` within seconds as the
# window's own close does: exit code 0, no X error, the store whole, holding
# what the menu wrote, and free for the next game.
#
#   close.sh DUSKLINE      (exit 77: skipped)
set -uo pipefail
game=$1

XPLAY_NAME="x close"
. "$(dirname "$0")/preamble.sh"

fail() {
  echo "x close: $*" >&2
  [ -f "$log" ] && { echo "--- the game's log, last lines:" >&2; tail -n 15 "$log" >&2; }
  exit 1
}
# within SECONDS COMMAND...: until COMMAND succeeds, or the time is up (1).
within() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
gone() { ! kill -0 "$pid" 2>/dev/null; }
# The menu has written the first weapon as owned (read beside the running game).
stored_pistol() { [ "$(sqlite3 "file:$1?mode=ro" "select value from kv where key = 'Pistol'" 2>/dev/null)" = 1 ]; }

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
echo "expect pref int Pistol 1" >"$work/check.dls"

for how in sigint sigterm windowclose; do
  store=$work/$how.db log=$work/$how.log
  "$game" play --prefs "$store" --verbose 2>"$log" &
  pid=$!
  pids=("$pid")
  within 30 grep -q "window: scene Main_Menu" "$log" || fail "$how: the menu never showed"
  within 10 stored_pistol "$store" || fail "$how: the menu never stored the first weapon"
  case $how in
    sigint) kill -INT "$pid" ;;
    sigterm) kill -TERM "$pid" ;;
    windowclose)
      wid=$(xdotool search --name '^Duskline$' | head -n1)
      [ -n "$wid" ] || fail "no window named Duskline"
      xdotool windowclose "$wid"
      ;;
  esac
  within 5 gone || fail "$how: the game still runs 5 s later"
  wait "$pid"
  code=$?
  pids=()
  [ "$code" = 0 ] || fail "$how: the game exited with $code, not 0 as its own close"
  grep -q "closing as its close does" "$log" || fail "$how: the game did not say why it closed"
  ! grep -q "X Error" "$log" || fail "$how: an X error reached Xlib's handler"
  "$game" --headless --scene Splash --script "$work/check.dls" --prefs "$store" >"$work/check.out" 2>&1 ||
    fail "$how: the store after the game: $(tail -n 3 "$work/check.out")"
  echo "$how: closed with 0, the store whole and free"
done
