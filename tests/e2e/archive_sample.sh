#!/usr/bin/env bash
# The archive sample, built as a Be API programmer builds it (g++ prog.cpp -lbe), run on
# Xvfb: a panel of views archived to a file and rebuilt from it stands beside the original,
# drawn pixel for pixel the same; each control of the copy sends its own message.
set -u
include=$1
libdir=$2
source=$3/ArchiveSample.cpp
out=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

export LD_LIBRARY_PATH=$libdir
build_sample "$source" prog || exit 1

start_xvfb || exit 1
trap 'kill "$app" 2>/dev/null; stop_xvfb' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

rm -f "$out/panel.archive"
"$out/prog" "$out/panel.archive" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || { app_state "$app"; exit 1; }
grep -qxF "rebuilt Settings with 6 views" "$out/sample.out" ||
	{ echo "FAIL: the panel was not rebuilt:" >&2; cat "$out/sample.out" >&2; exit 1; }
[ -s "$out/panel.archive" ] || { echo "FAIL: no archive file" >&2; exit 1; }
window=$(xdotool search --sync --onlyvisible --name '^Archive$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Archive window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

# Once the window has drawn (the copy's lamp is its last view), the two panels must match.
shot="$out/archive_sample.png"
same=no
for _ in $(seq 1 100); do
	import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
	if expect_pixel "$shot" $((X + 405)) $((Y + 125)) 90 0 0 10 "copy's lamp" 2>/dev/null; then
		convert "$shot" -crop "220x250+$((X + 10))+$((Y + 10))" +repage "$out/original.png"
		convert "$shot" -crop "220x250+$((X + 230))+$((Y + 10))" +repage "$out/copy.png"
		differ=$(compare -metric AE "$out/original.png" "$out/copy.png" null: 2>&1)
		[ "$differ" = 0 ] && { same=yes; break; }
	fi
	sleep 0.1
done
[ $same = yes ] || { echo "FAIL: the rebuilt panel differs in ${differ:-all} pixels" >&2; exit 1; }

# The copy's controls, each with the message it was archived with.
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
click_at 250 41
wait_for_line "$out/sample.out" "copy wrap 1" 5 || exit 1
click_at 405 125
wait_for_line "$out/sample.out" "copy lamp 1" 5 || exit 1
click_at 270 135
wait_for_line "$out/sample.out" "copy picked Source" 5 || exit 1
click_at 285 222
wait_for_line "$out/sample.out" "copy apply" 5 || exit 1
click_at 420 68
xdotool key End type x
xdotool key Return
wait_for_line "$out/sample.out" "copy name notes.txtx" 5 || exit 1
grep -q "^original" "$out/sample.out" &&
	{ echo "FAIL: the original answered the copy's clicks" >&2; exit 1; }

import -window root "$out/archive_sample_used.png"
expect_pixel "$out/archive_sample_used.png" $((X + 405)) $((Y + 125)) 255 40 40 10 "copy's lamp on" ||
	exit 1
expect_pixel "$out/archive_sample_used.png" $((X + 185)) $((Y + 125)) 90 0 0 10 "original's lamp still off" ||
	exit 1

xdotool key Escape
for _ in $(seq 1 50); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && { echo "FAIL: the sample did not quit" >&2; exit 1; }
wait "$app"
code=$?
[ $code = 0 ] || { echo "FAIL: exit code $code" >&2; cat "$out/sample.err" >&2; exit 1; }
echo "PASS: screenshots in $shot and $out/archive_sample_used.png"
