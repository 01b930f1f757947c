#!/usr/bin/env bash
# Typing a name on a real X display, as a person does: `duskline play` in Xvfb
# on a store past the privacy dialog, a click on the main menu's Name, a click
# on the profile's name field, then on a US international keyboard xdotool
# types "Aïsha" and "é" with dead keys (the diaeresis and the acute, composed
# by X's input method) and Return. (Not `xdotool type ï`: it maps a key for
# the letter and back at once, and a game still reading its events then
# loses it.) Waits are for conditions: the text and the presses in
# the recording. Then: the store holds the name, and the recording replays
# headlessly to it.
#
#   typing.sh DUSKLINE BUTTON_PLACE X_WINDOW      (exit 77: skipped)
set -uo pipefail
game=$1 place=$2 x_window=$3

XPLAY_NAME="x typing"
. "$(dirname "$0")/preamble.sh"

log=$work/game.log rec=$work/rec.dls
fail() {
  echo "x typing: $*" >&2
  echo "--- the game's log, last lines:" >&2
  tail -n 15 "$log" >&2
  echo "--- the recording, last lines:" >&2
  tail -n 15 "$rec" >&2
  exit 1
}
# within SECONDS COMMAND...: until COMMAND succeeds (0), or the time is up (1).
within() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
# wait_for SECONDS WHAT COMMAND...: the same, failing the test saying WHAT.
wait_for() {
  local limit=$1 what=$2
  shift 2
  within "$limit" "$@" || fail "timed out after ${limit}s waiting for $what"
}

export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8  # a UTF-8 locale: X's input method composes in it
unset SDL_VIDEODRIVER
seed="set pref int privacy 1"
echo "$seed" >"$work/seed.dls"
"$game" --headless --scene Main_Menu --script "$work/seed.dls" --prefs "$work/prefs.db" --fresh-prefs >"$work/seed.out" 2>&1 ||
  fail "could not seed the store: $(tail -n 3 "$work/seed.out")"

"$game" play --scene Main_Menu --prefs "$work/prefs.db" --record "$rec" --verbose 2>"$log" &
game_pid=$!
pids=("$game_pid")
wid=$(timeout 20 xdotool search --sync --name '^Duskline$' | head -n1)
[ -n "$wid" ] || fail "no window named Duskline appeared"
xdotool windowfocus --sync "$wid"
setxkbmap us -variant intl || skip "setxkbmap cannot set a US international keyboard"
eval "$(xdotool getwindowgeometry --shell "$wid")"

recorded() { grep -qxF "$1" "$rec"; }
# click PATH: where the button is once the recording so far has played (on the seeded store) and a second
# more; again, up to three times, while the press is not in the recording (a loaded machine may lag).
click() {
  local x y i
  { echo "$seed"; echo restart; cat "$rec"; echo "seconds 1"; } >"$work/prefix.dls"
  read -r x y _ < <("$place" Main_Menu "$work/prefix.dls" "${WIDTH}x${HEIGHT}" "$1" 2>"$work/place.err") ||
    fail "cannot place $1: $(cat "$work/place.err")"
  for i in 1 2 3; do
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    within 2 recorded "press $1" && return 0
  done
  fail "three clicks at $x,$y did not press $1"
}

sleep 1
click Canvas/Screens/MainMenu/Name
sleep 1
click Canvas/Screens/Profile/Name_Input
label=Canvas/Screens/Profile/Name_Input/Text
xdotool type --delay 60 A
xdotool key --delay 60 dead_diaeresis i
xdotool type --delay 60 sha
wait_for 15 "Aïsha typed" recorded "set text $label \"Aïsha\""
xdotool key --delay 60 dead_acute e
wait_for 15 "the composed é" recorded "set text $label \"Aïshaé\""
xdotool key Return
wait_for 15 "Enter to save the name" recorded "press Canvas/Screens/Profile/EnterName"
xdotool key shift  # the frames since, into the recording
sleep 0.5

"$x_window" close "$wid" || fail "could not send the window its close message"
wait_for 10 "the game to quit" sh -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid" || fail "the game exited with $?"
pids=()
stored=$("$game" prefs list --prefs "$work/prefs.db") || fail "the store did not read back: $stored"
grep -qxF 'PlayerName string "Aïshaé"' <<<"$stored" || fail "the store does not hold the typed name; it holds:
$stored"
{ echo "$seed"; echo restart; cat "$rec"; echo 'expect pref string PlayerName "Aïshaé"'; } >"$work/replay.dls"
"$game" --headless --scene Main_Menu --script "$work/replay.dls" --prefs "$work/replay.db" --fresh-prefs \
  >"$work/replay.out" 2>&1 || fail "the recording did not replay to the name: $(tail -n 5 "$work/replay.out")"
echo "typed: Aïshaé in the window, in the store and in the headless replay"
