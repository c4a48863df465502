#!/usr/bin/env bash
# The offscreen sample, built as a Be API programmer builds it (g++ prog.cpp -lbe, the
# platform's headers and library found where they are installed), run on Xvfb: its window
# shows the bitmap drawn offscreen, two stamps of a recorded picture, a shape, a polygon and
# stripes clipped to a ring; a click reads the bitmap's bits; Escape quits.
set -u
include=$1
libdir=$2
source=$3/OffscreenSample.cpp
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

"$out/prog" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || exit 1
window=$(xdotool search --sync --onlyvisible --name '^Offscreen$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Offscreen window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

# The screenshot is taken once the window has drawn (a busy machine may take a while).
shot="$out/offscreen_sample.png"
for _ in $(seq 1 100); do
	import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
	expect_pixel "$shot" $((X + 350)) $((Y + 115)) 120 0 160 10 drawn 2>/dev/null && break
	sleep 0.1
done
status=0
at() { expect_pixel "$shot" $((X + $1)) $((Y + $2)) $3 $4 $5 10 "$6" || status=1; }
at 105 15 255 220 0 "bitmap background"
at 40 50 0 120 0 "pie slice in the bitmap"
at 80 72 255 220 0 "the pie's missing quarter"
at 132 12 30 60 200 "first badge frame"
at 150 30 220 30 30 "first badge centre"
at 150 90 220 30 30 "second badge centre"
at 250 55 240 140 0 "star"
at 350 115 120 0 160 "triangle"
at 88 190 0 150 200 "light stripe in the ring"
at 60 162 0 60 90 "dark stripe in the ring"
at 60 190 255 255 255 "the ring's hole"
at 21 151 255 255 255 "outside the ring"
[ $status = 0 ] || exit 1

xdotool mousemove $((X + 200)) $((Y + 200)) click 1
wait_for_line "$out/sample.out" "bitmap pixel 0 120 0" 5 || exit 1

xdotool key Escape
for _ in $(seq 1 50); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && { echo "FAIL: the sample did not quit" >&2; exit 1; }
wait "$app"
code=$?
[ $code = 0 ] || { echo "FAIL: exit code $code" >&2; cat "$out/sample.err" >&2; exit 1; }
echo "PASS: screenshot in $shot"
