#!/usr/bin/env bash
# One table row per asset folder of bench/hostile_fields.py and program: the longest line the program printed
# (bytes, standard output and error together), its wall time and its peak memory (/usr/bin/time). The game's own
# column comes from bench/open_map_window.sh (set cases) and bench/open_tutorial_window.sh (level file cases), which
# print the game's longest trace line too.
#
#   bench/hostile_fields.sh BUILD FOLDER...
#
# BUILD is a build tree holding quillory-sim and quillory-autoplay.
set -uo pipefail
build=$1
shift
tutorial=levels/intro/tutorial_fundamental-1.xml
longest() { LC_ALL=C awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$@"; }
row() {
  local what=$1 folder=$2
  shift 2
  local out
  out=$(mktemp)
  /usr/bin/time -f "%e s %M KB" -o "$out.time" "$@" >"$out" 2>&1
  printf '| %s | %s | %s bytes | %s |\n' "$(basename "$folder")" "$what" "$(longest "$out")" "$(cat "$out.time")"
  rm -f "$out" "$out.time"
}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
for folder in "$@"; do
  row validate "$folder" "$build/quillory-sim" validate --assets "$folder"
  case $(basename "$folder") in
    set-*) ;;
    *) row level "$folder" "$build/quillory-sim" level "$folder/$tutorial" --seed ABCDEFGH ;;
  esac
  row autoplay "$folder" "$build/quillory-autoplay" --assets "$folder" "$tutorial"
done
