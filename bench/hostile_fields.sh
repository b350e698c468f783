#!/usr/bin/env bash
# One table row per asset folder of bench/hostile_fields.py and program: the longest message line the program
# printed (bytes, on standard error; for validate, standard output too, where it lists the problems), its status,
# its wall time and its peak memory (/usr/bin/time). `level` prints the level it read on standard output, the field
# included as the file holds it: that is its output, not a message. The game's own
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
  local out err status
  out=$(mktemp)
  err=$(mktemp)
  /usr/bin/time -f "%e s, %M KB" -o "$err.time" "$@" >"$out" 2>"$err"
  status=$?
  [ "$what" = validate ] && cat "$out" >>"$err"
  printf '| %s | %s | %s bytes | status %s | %s |\n' "$(basename "$folder")" "$what" "$(longest "$err")" "$status" \
    "$(tail -1 "$err.time")"
  rm -f "$out" "$err" "$err.time"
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
