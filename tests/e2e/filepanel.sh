#!/usr/bin/env bash
# The file panel on Xvfb with the SDL backend: the save panel is captured as a PNG, a typed
# name is saved into the shown folder, and the open panel chooses a file by type-ahead.
set -u
sample=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"
folder=$(mktemp -d /tmp/filepanel-e2e-XXXXXX)
mkdir -p "$folder/Documents" "$folder/Projects" "$folder/src"
for name in main.cpp Makefile README.md notes.txt "Report 2.pdf" "Report 10.pdf" \
	"caf\xc3\xa9 menu.txt"; do
	printf 'some text\n%.0s' $(seq 1 $((RANDOM % 400 + 1))) >"$folder/$(printf "$name")"
done
touch -d '2024-03-01 10:00' "$folder/Makefile"

start_xvfb || exit 1
app=""
trap 'kill $app 2>/dev/null; stop_xvfb; rm -rf "$folder"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

"$sample" save "$folder" >"$out/save.out" 2>"$out/save.err" &
app=$!
wait_for_line "$out/save.out" ready 10 || exit 1
window=$(xdotool search --sync --onlyvisible --name '^Save File$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Save File window" >&2; exit 1; }
sleep 0.5
import -window root "$out/filepanel_save_xvfb.png" || { echo "FAIL: no screenshot" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
convert "$out/filepanel_save_xvfb.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage \
	"$out/filepanel_save_window.png" || exit 1

# The proposed name is selected: typing replaces it, Return saves.
xdotool type --delay 20 "hello.cpp"
xdotool key Return
wait_for_line "$out/save.out" "save $folder hello.cpp" 5 || exit 1
wait_for_line "$out/save.out" "cancel" 5 || exit 1
wait "$app"
app=""

"$sample" open "$folder" >"$out/open.out" 2>"$out/open.err" &
app=$!
wait_for_line "$out/open.out" ready 10 || exit 1
window=$(xdotool search --sync --onlyvisible --name '^Open File$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Open File window" >&2; exit 1; }
sleep 0.3
xdotool type --delay 20 "not"
xdotool key Return
wait_for_line "$out/open.out" "refs $folder/notes.txt" 5 || exit 1
wait_for_line "$out/open.out" "cancel" 5 || exit 1
wait "$app"
app=""
echo "PASS: file panel under Xvfb ($out/filepanel_save_window.png)"
