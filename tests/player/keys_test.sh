#!/usr/bin/env bash
# The real player under a virtual display, driven by the keys a keyboard and a presentation
# clicker send through the X server, as a teacher would:
#   keys_test.sh SHICI APP_FOLDER
# On the main menu Escape leaves the picture as it was (it never quits); Tab shows the ring;
# B blanks the screen to black and the full stop brings back the same picture; F11 twice
# comes back to it; Shift+Tab and Tab move the ring away and back; Enter on the first control
# (退出) ends the player with status 0, having told once that it draws into the window
# surface. Skipped (77) where Xvfb, xdotool or xwd is missing.
set -euo pipefail
player=$1
app=$2
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "player keys test: no $tool; skipped"; exit 77; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "player keys test: $*" >&2
  grep -v ALSA "$tmp/player.log" >&2 || true
  exit 1
}

# The player finds its application folder beside itself.
mkdir "$tmp/player"
cp "$player" "$tmp/player/shici"
ln -s "$(realpath "$app")" "$tmp/player/app"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$tmp/display")
# A sanitizer build's leak check leaves out the system's D-Bus library.
export LSAN_OPTIONS="suppressions=$(realpath "$(dirname "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd / && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$tmp exec "$tmp/player/shici") >"$tmp/player.log" 2>&1 &
player_pid=$!
pids+=($player_pid)
running() { kill -0 "$player_pid" 2>/dev/null; }

# The screen's pixels (the image after the dump's header and colour map, four bytes a
# pixel: blue, green, red and a pad of 0xff), their digest, and whether every one is black:
# none but the pads are other than 0.
pixels() { xwd -root -silent | tail -c $((1920 * 1080 * 4)); }
picture() { pixels | md5sum | cut -d' ' -f1; }
black() {
  pixels >"$tmp/pixels"
  [ "$(tr -d '\000\377' <"$tmp/pixels" | wc -c)" -eq 0 ] &&
    [ "$(tr -cd '\377' <"$tmp/pixels" | wc -c)" -eq $((1920 * 1080)) ]
}
# Waits until the picture has stood still for a second (at most 30 s), and prints it.
settled() {
  local last="" now same=0
  for _ in $(seq 120); do
    running || fail "the player ended"
    now=$(picture)
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 4 ] && { echo "$now"; return; }
    else
      same=0
      last=$now
    fi
    sleep 0.25
  done
  fail "the picture never stood still"
}
key() { xdotool key "$@"; }

xdotool search --sync --name '^shici$' >/dev/null
menu=$(settled)
key Escape
[ "$(settled)" = "$menu" ] || fail "Escape changed the main menu"

# The start-up screen may have stood still before the main menu came: Tab then shows no
# ring, and is tried again once the menu has come.
ring=$menu
for _ in 1 2 3; do
  key Tab
  ring=$(settled)
  [ "$ring" != "$menu" ] && break
  menu=$ring
done
[ "$ring" != "$menu" ] || fail "Tab showed no ring"

key b
settled >/dev/null
black || fail "B did not blank the screen"
key period
[ "$(settled)" = "$ring" ] || fail "the full stop did not bring the picture back"

key F11
settled >/dev/null
key F11
[ "$(settled)" = "$ring" ] || fail "F11 twice did not come back to the same picture"

key shift+Tab
[ "$(settled)" != "$ring" ] || fail "Shift+Tab did not move the ring"
key Tab
[ "$(settled)" = "$ring" ] || fail "Tab did not bring the ring back to the first control"

key Return
for _ in $(seq 100); do running || break; sleep 0.1; done
running && fail "Enter on 退出 did not end the player"
rc=0
wait "$player_pid" || rc=$?
[ "$rc" -eq 0 ] || fail "the player ended with status $rc"
# A virtual display has no graphics device the player would use: it said once, through the
# stage, what the window told before the stage was made.
[ "$(grep -c '^shici: .*; drawing into the window surface$' "$tmp/player.log")" -eq 1 ] ||
  fail "the window's present path was not told once"
echo "player keys test: passed"
