#!/usr/bin/env bash
# The game on a real X display, played as a person would: `duskline play` on a
# fresh store in Xvfb, a window not of the canvas's shape (so the canvas is
# letterboxed), then with xdotool from the splash through the menu into a
# fight and back to the menu by mouse clicks alone, the same road by keys
# alone (the ring seen on the screen around each button before it is
# pressed), and the window closed. Where to click and how many Tabs to press come
# from button_place, which replays the game's own recording so far headlessly
# and asks the engine's layout. Waits are for conditions: the scene the window
# logs, a press in the recording, frames of game time the recording counts.
# Then: the game quit cleanly, the store holds what the road chose, and the
# recording replays headlessly to the menu.
#
#   playthrough.sh DUSKLINE BUTTON_PLACE X_WINDOW      (exit 77: skipped)
set -uo pipefail
game=$1 place=$2 x_window=$3

XPLAY_NAME="x playthrough"
. "$(dirname "$0")/preamble.sh"

log=$work/game.log rec=$work/rec.dls

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
fail() {
  echo "x playthrough: $*" >&2
  echo "--- the game's log, last lines:" >&2
  tail -n 25 "$log" >&2
  echo "--- the recording, last lines:" >&2
  tail -n 25 "$rec" >&2
  exit 1
}

# within SECONDS COMMAND...: until COMMAND succeeds (0), or the time is up (1).
within() {
  local limit=$1 start
  shift
  start=$(now)
  until "$@"; do
    [ "$(awk -v a="$start" -v b="$(now)" -v l="$limit" 'BEGIN { print (b - a > l) }')" = 1 ] && return 1
    sleep 0.05
  done
}
# wait_for SECONDS WHAT COMMAND...: the same, failing the test saying WHAT.
wait_for() {
  local limit=$1 what=$2
  shift 2
  within "$limit" "$@" || fail "timed out after ${limit}s waiting for $what"
}

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# A hero ten times as strong: the fight's steps wait on this script's own
# work, and on a loaded machine a hero of starting health could fall first.
# The headless replays below begin with the same line.
seed="set pref int playerHealth 100"
echo "$seed" >"$work/seed.dls"
"$game" --headless --scene Splash --script "$work/seed.dls" --prefs "$work/prefs.db" --fresh-prefs >"$work/seed.out" 2>&1 ||
  fail "could not seed the store: $(tail -n 3 "$work/seed.out")"

t0=$(now)
"$game" play --prefs "$work/prefs.db" --record "$rec" --verbose 2>"$log" &
game_pid=$!
pids+=($game_pid)
wid=$(timeout 20 xdotool search --sync --name '^Duskline$' | head -n1)
[ -n "$wid" ] || fail "no window named Duskline appeared"
xdotool windowsize --sync "$wid" 1000 700  # not 16:9: bars above and below the canvas
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1000 ] && [ "$HEIGHT" = 700 ] || fail "the window is ${WIDTH}x${HEIGHT}, not the 1000x700 asked"
echo "window $wid on $DISPLAY, ${WIDTH}x${HEIGHT}, after $(since "$t0") s"

# shown NAME N: the window has shown scene NAME N times.
shown() { test "$(grep -c "window: scene $1\$" "$log")" -ge "$2"; }
wait_scene() { wait_for 30 "scene $1 (time $2)" shown "$1" "$2"; }
presses() { grep -cxF "press $1" "$rec"; }
last_press() { grep '^press ' "$rec" | tail -n1; }
# Frames of game time recorded so far; a Shift tap (which nothing in the game
# reads) makes the recorder write the frames that ran before it. It makes the
# device the keyboard, as any key does.
frames_run() {
  xdotool key shift
  awk '/^frames / { n += $2 } END { print n + 0 }' "$rec"
}
ran() { test "$(frames_run)" -ge "$1"; }
# settle N: N more frames of game time.
settle() {
  local until=$(($(frames_run) + $1))
  wait_for 20 "$1 frames of game time" ran "$until"
}

# place PATH [RUNG]: "X Y TABS BACK_TABS RING_X RING_Y" for PATH in the state the recording so far
# reaches, `ahead` seconds (1 unless set) of game time later.
place() {
  { echo "$seed"; cat "$rec"; echo "seconds ${ahead:-1}"; } >"$work/prefix.dls"
  "$place" Splash "$work/prefix.dls" "${WIDTH}x${HEIGHT}" "$@" 2>"$work/place.err" ||
    fail "cannot place $1: $(cat "$work/place.err")"
}
pressed_once_more() { test "$(presses "$1")" -gt "$2"; }
check_last_press() { [ "$(last_press)" = "press $1" ] || fail "pressing $1 pressed another: $(last_press)"; }

# click PATH [TRIES]: a real mouse click where the button is; again (3 times
# unless told) while it is not taken, a second apart.
click() {
  local path=$1 tries=${2:-3} before x y loc
  before=$(presses "$path")
  loc=$(place "$path") || exit 1
  read -r x y _ <<<"$loc"
  for _ in $(seq "$tries"); do
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    for _ in $(seq 20); do
      pressed_once_more "$path" "$before" && break 2
      sleep 0.05
    done
  done
  pressed_once_more "$path" "$before" || fail "$tries clicks at $x,$y did not press $path"
  check_last_press "$path"
}

# The ring's colour (engine/ui/focus.h) shows at X Y of the window; `seen` says what does.
ring_at() {
  local r g b
  seen=$("$x_window" pixel "$wid" "$1" "$2")
  read -r r g b <<<"$seen"
  [ "${r:-0}" -ge 245 ] && [ "${g:-0}" -ge 199 ] && [ "${g:-0}" -le 219 ] && [ "${b:-255}" -le 60 ]
}

# keys PATH [PRESS_KEY]: Tabs (or Shift+Tabs, if fewer) to ring PATH, the ring
# seen on the screen around it, then Enter (or the key given).
rung=
keys() {
  local path=$1 key=${2:-Return} before tabs back_tabs tab=Tab loc ring_x ring_y
  before=$(presses "$path")
  loc=$(place "$path" $rung) || exit 1
  read -r _ _ tabs back_tabs ring_x ring_y <<<"$loc"
  if [ "$back_tabs" -lt "$tabs" ]; then tabs=$back_tabs tab=shift+Tab; fi
  [ "$tabs" -gt 0 ] && xdotool key --delay 40 $(for ((i = 0; i < tabs; i++)); do echo "$tab"; done)
  within 3 ring_at "$ring_x" "$ring_y" ||
    fail "no ring around $path after $tab x$tabs: the window shows $seen at $ring_x,$ring_y, not the ring's 255 209 46"
  echo "  $path: $tab x$tabs, $key"
  xdotool key "$key"
  wait_for 3 "the keys ($tab x$tabs, $key) to press $path" pressed_once_more "$path" "$before"
  check_last_press "$path"
  rung=$path
}

menu_road=(Canvas/Screens/MainMenu/Play Canvas/Screens/Mode_Selection/Career Canvas/Screens/Mode_Selection/Next
           Canvas/Screens/Day_Levels/Cells/Level_1 Canvas/Screens/Day_Levels/Continue Canvas/Screens/Store/Continue
           Canvas/Screens/Profile/Vehicles/Tiles/Car_0 Canvas/Screens/Profile/Vehicles/Play)

# --- by the mouse alone
t1=$(now)
wait_scene Main_MenuS 1
settle 20
click Canvas/Dialogs/Privacy/Frame/Accept
for path in "${menu_road[@]}"; do
  settle 20
  click "$path"
done
wait_scene DayScene 1
settle 70  # the briefing opens
click Canvas/Briefing/Window/Resume
# The level starts three seconds on and shows the on-screen controls if the
# device is touch then: no settling Shift taps (keys) until they show.
ahead=4 click Canvas/Gameplay_Buttons/Touch/Right 8
for _ in 1 2; do click Canvas/Gameplay_Buttons/Touch/Right; done
click Canvas/PauseButton
settle 5
click Canvas/PausePanel/Home
wait_scene Main_Menu 1
echo "by the mouse: splash, menu, fight, menu in $(since "$t1") s"

# --- by the keys alone
t2=$(now)
settle 30
for path in "${menu_road[@]}"; do
  keys "$path"
  settle 20
done
wait_scene DayScene 2
rung=  # a new scene: the ring starts again
settle 70
keys Canvas/Briefing/Window/Resume
settle 150
xdotool keydown Right
settle 30
xdotool keyup Right key space
keys Canvas/PauseButton
settle 5
keys Canvas/PausePanel/Home
wait_scene Main_Menu 2
echo "by the keys: menu, fight, menu in $(since "$t2") s"

# --- closing the window quits as the exit dialog's YES does
"$x_window" close "$wid" || fail "could not send the window its close message"
wait_for 10 "the game to quit after its window was closed" sh -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
code=$?
[ "$code" = 0 ] || fail "the game exited with $code after its window was closed"
grep -q "set input touch" "$rec" && grep -q "set input keyboard" "$rec" ||
  fail "the recording does not show the switches between touch and keyboard"
grep -q "key down Right" "$rec" || fail "the hero's Right key is not in the recording"

stored=$("$game" prefs list --prefs "$work/prefs.db") || fail "the store did not read back: $stored"
for want in 'privacy int 1' 'ModeType string "Day"'; do
  grep -qxF "$want" <<<"$stored" || fail "the store lacks '$want'; it holds:
$stored"
done
{ echo "$seed"; cat "$rec"; echo "expect scene Main_Menu"; } >"$work/replay.dls"
"$game" --headless --scene Splash --script "$work/replay.dls" --prefs "$work/replay.db" --fresh-prefs \
  >"$work/replay.out" 2>&1 || fail "the recording did not replay headlessly to the menu: $(tail -n 5 "$work/replay.out")"
echo "closed: the game quit with 0; the store and the headless replay agree; $(grep -c '^press ' "$rec") presses in $(since "$t0") s"
