#!/usr/bin/env bash
# What the tools make of a file that is no level file where one should be: a FIFO, /dev/zero, a directory,
# /proc/self/mem, a sparse file of 2 GB, one of 32 MB and one byte more, and one of exactly 32 MB (read, then refused
# for what it holds). One table row per file and program: its first line of output, status, wall time and peak
# memory (/usr/bin/time -v). The game's own rows come from bench/open_map_window.sh and open_tutorial_window.sh
# over the asset folders this script leaves in FOLDER/assets-<file> (levels/level_select.xml is the file) and
# FOLDER/tutorial-<file> (levels/intro/tutorial_fundamental-1.xml is the file).
#
#   bench/special_files.sh BUILD FOLDER
#
# BUILD is a build tree holding quillory-sim and quillory-autoplay; FOLDER a new folder for the files.
set -euo pipefail
build=$1
folder=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$folder"
cap=$((32 * 1024 * 1024))
script=$folder/pass.txt
printf 'pass\n' >"$script"

# Puts the file `kind` at path $2.
make() {
  rm -rf "$2"
  case $1 in
    fifo) mkfifo "$2" ;;
    dev-zero) ln -s /dev/zero "$2" ;;
    directory) mkdir "$2" ;;
    proc-mem) ln -s /proc/self/mem "$2" ;;
    sparse-2GB) truncate -s 2G "$2" ;;
    cap+1) truncate -s $((cap + 1)) "$2" ;;
    cap) truncate -s $cap "$2" ;;
  esac
}

# Runs a command under /usr/bin/time -v, stopped after 60 s, and prints a table row.
row() {
  local kind=$1 program=$2
  shift 2
  local out=$folder/out.txt err=$folder/err.txt times=$folder/time.txt status=0
  timeout -s KILL 60 /usr/bin/time -v -o "$times" "$@" >"$out" 2>"$err" || status=$?
  local said
  said=$( (cat "$out"; grep -v '^\s*Command\|^\s*$' "$err" || true) | head -1 | cut -c1-260)
  [ "$status" = 137 ] && said="(stopped after 60 s) $said"
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$times" 2>/dev/null || true)
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f MB", $2 / 1024}' "$times" 2>/dev/null || true)
  echo "| $kind | $program | ${said//|/\\|} | $status | ${wall:-60+ s} | ${peak:-?} |"
}

echo "| file | program | said | status | wall | peak |"
echo "| --- | --- | --- | --- | --- | --- |"
for kind in fifo dev-zero directory proc-mem sparse-2GB cap+1 cap; do
  file=$folder/$kind.xml
  make "$kind" "$file"
  set_folder=$folder/assets-$kind
  rm -rf "$set_folder"
  cp -r "$source_dir/assets" "$set_folder"
  make "$kind" "$set_folder/levels/level_select.xml"
  tutorial_folder=$folder/tutorial-$kind
  rm -rf "$tutorial_folder"
  cp -r "$source_dir/assets" "$tutorial_folder"
  make "$kind" "$tutorial_folder/levels/intro/tutorial_fundamental-1.xml"

  row "$kind" validate "$build/quillory-sim" validate --assets "$set_folder"
  row "$kind" level "$build/quillory-sim" level "$file" --seed ABCDEFGH
  row "$kind" replay "$build/quillory-sim" replay --level "$file" --seed ABCDEFGH --script "$script"
  row "$kind" bot "$build/quillory-sim" bot --level "$file" --seed ABCDEFGH --budget 5
  row "$kind" "autoplay (level set)" env SDL_AUDIODRIVER=dummy "$build/quillory-autoplay" --assets "$set_folder" \
    levels/intro/tutorial_fundamental-1.xml
  row "$kind" "autoplay (tutorial)" env SDL_AUDIODRIVER=dummy "$build/quillory-autoplay" --assets "$tutorial_folder" \
    levels/intro/tutorial_fundamental-1.xml
done
