#!/usr/bin/env bash
# The game as a player gets it: installed into a temporary prefix, the tree
# then moved elsewhere, and played from there, where no source tree can be
# reached (only the executable built in the build folder reads the source
# tree's data). Checks what is installed, that the data is found beside the
# executable and overridden by --data and DUSKLINE_DATA, that the headless game
# maps none of the window's libraries, the main job, a window started as the
# menu entry starts it (on a virtual display), and the Debian package: its
# files, its dependencies, and that apt would install it.
#
#   installed_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
# On a virtual display of its own, for the window run.
if [ -z "${INSTALL_TEST_ON_XVFB:-}" ]; then
  INSTALL_TEST_ON_XVFB=1 exec "$src/tests/window/with-xvfb.sh" "$0" "$@"
fi

work=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "installed game: $*" >&2
  exit 1
}
for tool in desktop-file-validate dpkg-deb cpack; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# What must be installed: the game, its window, its menu entry and icon, and
# every scene (and its cooked form), picture, clip and the main job of the source tree; nothing else.
expected() {
  printf '%s\n' bin/duskline lib/duskline/duskline-window.so share/applications/duskline.desktop \
    share/icons/hicolor/scalable/apps/duskline.svg share/duskline/scripts/main_job.dls
  for size in 48 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/duskline.png"; done
  (cd "$src" && find scenes -name '*.json' && find scenes -name '*.json' ! -name build_list.json | sed 's/\.json$/.cooked/' &&
    find assets -name '*.json' -o -name '*.png' -o -name '*.wav') |
    sed 's|^|share/duskline/|'
}
expected | sort >"$work/expected"

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
p=$work/moved
(cd "$p" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/got"
diff -u "$work/expected" "$work/got" >&2 || fail "the installed files differ from the list above (- wanted, + got)"
echo "installed: $(wc -l <"$work/got") files, as listed"

desktop-file-validate "$p/share/applications/duskline.desktop" || fail "the desktop entry is not valid"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$p/bin/duskline" --version)" = "duskline $version" ] || fail "--version does not print 'duskline $version'"

# The player's own store, in the user's data folder.
export HOME=$work/home XDG_DATA_HOME=$work/home/data
unset DUSKLINE_DATA DUSKLINE_PREFS
mkdir -p "$HOME"
cd "$work"
one=$work/one_frame.dls
echo "frames 1" >"$one"
run() { "$p/bin/duskline" --headless --scene Splash --script "$one" --prefs "$work/p.db" --fresh-prefs "$@"; }

# Data: beside the executable; with it gone, nothing (no source tree to fall back on);
# DUSKLINE_DATA and then --data override.
run >/dev/null || fail "the installed game does not run a one-frame script"
mv "$p/share/duskline" "$work/data"
if out=$(run 2>&1); then fail "the game ran with its data gone: $out"; fi
grep -q "no game data" <<<"$out" || fail "without its data the game says: $out"
DUSKLINE_DATA=$work/data run >/dev/null || fail "DUSKLINE_DATA does not name the data"
DUSKLINE_DATA=$work/nowhere run --data "$work/data" >/dev/null || fail "--data does not override DUSKLINE_DATA"
mv "$work/data" "$p/share/duskline"
echo "data: found beside bin/, gone without it, named by DUSKLINE_DATA and --data"

# Headless, no library of the window's is mapped; a frame drawn opens the module.
! ldd "$p/bin/duskline" | grep -i sdl || fail "the executable links SDL"
LD_DEBUG=files run >/dev/null 2>"$work/ld.log" || fail "the headless run failed"
! grep -q "file=libSDL2" "$work/ld.log" || fail "the headless run loaded SDL"
printf 'frames 84\nscreenshot %s\n' "$work/shot.png" >"$work/shot.dls"
"$p/bin/duskline" --headless --scene Splash --script "$work/shot.dls" --prefs "$work/p.db" --fresh-prefs >/dev/null ||
  fail "the installed game cannot draw a frame"
# A PNG of 1280x720: its signature, then the header's width and height.
[ "$(od -An -tx1 -N24 "$work/shot.png" | tr -d ' \n')" = 89504e470d0a1a0a0000000d4948445200000500000002d0 ] ||
  fail "the screenshot is not a 1280x720 PNG"
echo "headless: $(ldd "$p/bin/duskline" | wc -l) libraries, none of SDL's; a screenshot opens the window module"

# The main job, on the player's own store.
"$p/bin/duskline" --headless --scene Splash --script "$p/share/duskline/scripts/main_job.dls" >"$work/main.log" ||
  fail "the main job failed: $(tail -n 5 "$work/main.log")"
grep -q "^passed" "$work/main.log" || fail "the main job did not pass"
[ -f "$XDG_DATA_HOME/duskline/prefs.db" ] || fail "the main job did not keep the player's store in the user's data folder"
echo "main job: passed, store in the user's data folder"

# The window, started as the menu entry starts it; SDL turns SIGTERM into a quit.
exec_line=$(sed -n 's/^Exec=//p' "$p/share/applications/duskline.desktop")
[ "$exec_line" = "duskline play" ] || fail "the menu entry starts '$exec_line'"
PATH=$p/bin:$PATH SDL_AUDIODRIVER=dummy $exec_line --verbose 2>"$work/window.log" &
game_pid=$!
for _ in $(seq 200); do
  grep -q "window: scene Main_Menu" "$work/window.log" && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
grep -q "window: scene Main_Menu" "$work/window.log" || fail "the window never showed the menu: $(tail -n 5 "$work/window.log")"
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=
[ "$code" = 0 ] || fail "the window exited with $code: $(tail -n 5 "$work/window.log")"
echo "window: the menu entry's command played to the menu and quit cleanly"

# The package, made from the same build.
cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/deb/duskline_*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$work/deb_files"
diff -u "$work/expected" "$work/deb_files" >&2 || fail "the package's files differ from the list above"
depends=$(dpkg-deb -f "$deb" Depends)
needed="libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core libstdc++6"
# SQLite is linked in where its static library was there at build time.
if ldd "$p/bin/duskline" | grep -q libsqlite3; then needed="$needed libsqlite3-0"; fi
for dep in $needed; do
  grep -q "\b$dep\b" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done
if command -v apt-get >/dev/null; then
  apt-get install -s "$deb" >"$work/apt.log" 2>&1 || fail "apt-get would not install it: $(tail -n 5 "$work/apt.log")"
fi
echo "package: $(basename "$deb"), the same files, depends on $depends"
