#!/usr/bin/env bash
# Times the game opening the map in a real window: from the click on the main menu's play button to the first
# screen that shows the map's sea or a popup over the button (the level set refused); prints what that took, the
# game's CPU time since the click and its peak memory, and takes a screenshot two seconds later to look at.
#
#   [BUTTON="X Y"] bench/open_map_window.sh GAME ASSETS [SCREENSHOT] [RECORD_FOLDER] [LIMIT_SECONDS]
#
# GAME is the built game, ASSETS an asset folder (for example one of bench/hostile_level_sets.py's), RECORD_FOLDER
# an XDG_DATA_HOME to start from (copied; a new empty one by default). DISPLAY must name a 1280 x 960 X server of
# its own, such as `Xvfb :47 -screen 0 1280x960x24`: the script clicks into it.
set -euo pipefail
game=$1
assets=$2
shot=${3:-}
records=${4:-}
limit=${5:-120}
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled
home=$(mktemp -d)
if [ -n "$records" ]; then cp -r "$records/." "$home/"; fi
XDG_DATA_HOME=$home QUILLORY_ASSETS=$assets "$game" >"$home/trace.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; sleep 2; kill -9 $pid 2>/dev/null || true; rm -rf "$home"' EXIT

ticks=$(getconf CLK_TCK)
# The game's CPU time so far, in clock ticks; its peak memory.
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0; }
peak() { awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$pid/status" 2>/dev/null; }
# "r g b" of one pixel of the screen.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'; }
# The map's sea, in the bottom left corner where the menu shows green hills.
sea() { read -r r g b <<<"$1"; [ "$b" -gt $((r + 60)) ] && [ "$b" -gt "$g" ]; }
# The light grey of a popup over the play button, on both sides of it.
panel() { read -r r g b <<<"$1"; [ "$r" -gt 215 ] && [ "$r" -lt 250 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]; }

sleep 8
# BUTTON="635 773" clicks the help button instead, which opens the tutorial list.
xdotool mousemove ${BUTTON:-640 520}
sleep 0.5
before=$(cpu)
start=$(date +%s.%N)
xdotool click 1
what="still the main menu"
while kill -0 $pid 2>/dev/null; do
  elapsed=$(echo "$(date +%s.%N) - $start" | bc)
  if sea "$(pixel 60 900)"; then what="the map"; break; fi
  if panel "$(pixel 500 520)" && panel "$(pixel 780 520)"; then what="a popup"; break; fi
  if (($(echo "$elapsed > $limit" | bc))); then break; fi
  sleep 0.2
done
kill -0 $pid 2>/dev/null || what="the game ended"
used=$(echo "scale=2; ($(cpu) - $before) / $ticks" | bc)
echo "$what after $elapsed s; CPU $used s since the click; peak $(peak)"
echo "longest trace line: $(LC_ALL=C awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$home/trace.txt") bytes"
sleep 2
if [ -n "$shot" ]; then import -window root "$shot"; fi
