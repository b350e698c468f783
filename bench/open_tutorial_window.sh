#!/usr/bin/env bash
# Times the game opening the first tutorial of the map in a real window: from the click on its icon to the first
# screen that shows the tutorial's message panel, or the popup that refuses the level (bench/README.md), with the
# game's CPU time and peak memory.
#
#   bench/open_tutorial_window.sh GAME ASSETS [LIMIT_SECONDS] [SCREENSHOT]
#
# GAME is the built game, ASSETS an asset folder (for example one whose levels/intro/tutorial_fundamental-1.xml is
# bench/hostile_levels.py's tutorial_bold.xml). DISPLAY must name a 1280 x 960 X server of its own, such as
# `Xvfb :47 -screen 0 1280x960x24`: the script clicks into it. The record folder is a new one each run.
set -euo pipefail
game=$1
assets=$2
limit=${3:-600}
shot=${4:-}
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled
home=$(mktemp -d)
XDG_DATA_HOME=$home QUILLORY_ASSETS=$assets "$game" >"$home/trace.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; sleep 1; kill -9 $pid 2>/dev/null || true; rm -rf "$home"' EXIT

# "r g b" of one pixel of the screen.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'; }
# The light grey of the game's panels.
panel() { read -r r g b <<<"$1"; [ "$r" -gt 215 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]; }

sleep 4
xdotool mousemove 640 520 click 1  # the main menu's play button
sleep 3
start=$(date +%s.%N)
xdotool mousemove 360 360 click 1  # island 0's first tutorial
what=timeout
while :; do
  elapsed=$(echo "$(date +%s.%N) - $start" | bc)
  # The message panel's corner, top left; the refusal's box, across the middle.
  if panel "$(pixel 60 120)"; then what="message panel"; break; fi
  if panel "$(pixel 130 545)" && panel "$(pixel 1150 545)"; then what="popup"; break; fi
  # A shorter refusal's box, narrower, over the map's upper half.
  if panel "$(pixel 230 425)" && panel "$(pixel 1050 425)"; then what="popup"; break; fi
  if (($(echo "$elapsed > $limit" | bc))); then break; fi
  sleep 0.2
done
echo "$what after $elapsed s (game CPU $(ps -o times= -p $pid | tr -d ' ') s, peak $(awk '/VmHWM/ {print $2 / 1024 " MB"}' /proc/$pid/status))"
echo "longest trace line: $(LC_ALL=C awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$home/trace.txt") bytes"
sleep 1
if [ -n "$shot" ]; then import -window root "$shot"; fi
