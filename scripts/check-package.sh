#!/usr/bin/env bash
# CI on a fresh machine: builds the .deb, installs it with apt-get as a player
# would, plays the installed game from outside the source tree (the main job,
# then the menu entry's command in a window on a virtual display) and removes
# the package again. A machine where duskline is already installed is left as
# it is.
set -euo pipefail
cd "$(dirname "$0")/.."
if dpkg-query -W -f='${Status}' duskline 2>/dev/null | grep -q "install ok installed"; then
  echo "check-package: duskline is installed on this machine; the check installs and removes it, so it is skipped"
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
work=$(mktemp -d)
trap '"${sudo[@]}" apt-get remove -y -qq duskline >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# quietly COMMAND...: its output only when it fails.
quietly() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }
quietly ./scripts/package
deb=$(ls "$PWD"/build/default/duskline_*.deb)
quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"

src=$PWD
cd "$work"
export HOME=$work XDG_DATA_HOME=$work/data
unset DUSKLINE_DATA DUSKLINE_PREFS
duskline --version
duskline --headless --scene Splash --script /usr/share/duskline/scripts/main_job.dls | tail -n 1
# The menu entry's command, for two seconds of play.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/duskline.desktop)
"$src/tests/window/with-xvfb.sh" env SDL_AUDIODRIVER=dummy $exec_line --frames 120 --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || { echo "check-package: the window run drew no frame" >&2; exit 1; }
echo "check-package: $(basename "$deb") installed, played from the menu entry's '$exec_line', removed"
