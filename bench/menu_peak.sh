#!/usr/bin/env bash
# The game's peak memory at the main menu: starts it on an asset folder in its own X server (no sound device: SDL's
# dummy driver, which still opens the mixer, so every effect is decoded as on a machine with sound), lets it stand
# SECONDS, ends it as closing its window would, and prints the maximum resident size that /usr/bin/time -v saw and
# the trace lines the game wrote.
#
#   bench/menu_peak.sh GAME ASSETS [SECONDS]
#
# GAME is the built game (a Release build), ASSETS an asset folder (for example one of bench/hostile_decodes.py's).
set -euo pipefail
game=$(realpath "$1")
assets=$(realpath "$2")
seconds=${3:-8}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x960x24 -noreset" "$0" "$game" "$assets" "$seconds"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled
XDG_DATA_HOME=$home QUILLORY_ASSETS=$assets /usr/bin/time -v -o "$home/time.txt" "$game" >"$home/trace.txt" 2>&1 &
timer=$!
sleep "$seconds"
# The game itself, the one child of /usr/bin/time.
pkill -TERM -P "$timer" || true
wait "$timer" || true
awk '/Maximum resident/ {printf "peak %.0f MB\n", $6 / 1024}' "$home/time.txt"
echo "trace lines: $(wc -l <"$home/trace.txt")"
cat "$home/trace.txt"
