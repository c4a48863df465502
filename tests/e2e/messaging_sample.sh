#!/usr/bin/env bash
# The messaging sample, built with g++ prog.cpp -lbe, on Xvfb: a message runner ticks five
# times and stops, a worker thread's numbers arrive through a port, a message filter keeps
# typed digits from the view. The window is saved as a PNG and its blocks and bar checked.
set -u
include=$1
libdir=$2
source=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

build_sample "$source" messaging_sample || exit 1

start_xvfb || exit 1
trap 'kill "$app" 2>/dev/null; stop_xvfb' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl LD_LIBRARY_PATH=$libdir

"$out/messaging_sample" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || { cat "$out/sample.err" >&2; exit 1; }
window=$(xdotool search --sync --onlyvisible --name '^Messages$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Messages window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

wait_for_line "$out/sample.out" "port total 10, atomic sum 10, note all read" 5 || exit 1
grep -q '^port numbers has room for 8$' "$out/sample.out" || { echo "FAIL: port info" >&2; exit 1; }
wait_for_line "$out/sample.out" "tick 5" 10 || exit 1

xdotool mousemove $((X + 200)) $((Y + 150)) click 1
xdotool type --delay 30 "a1b"
wait_for_line "$out/sample.out" "filtered 1" 5 || exit 1
wait_for_line "$out/sample.out" "typed ab" 5 || exit 1
# The runner was asked for five messages: no sixth comes.
sleep 0.6
if grep -q "^tick 6$" "$out/sample.out"; then
	echo "FAIL: the runner went on past its count" >&2
	exit 1
fi

shot="$out/messaging_sample.png"
import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
status=0
expect_pixel "$shot" $((X + 22)) $((Y + 25)) 40 90 200 8 "first tick block" || status=1
expect_pixel "$shot" $((X + 142)) $((Y + 25)) 40 90 200 8 "fifth tick block" || status=1
expect_pixel "$shot" $((X + 172)) $((Y + 25)) 240 240 230 4 "no sixth block" || status=1
expect_pixel "$shot" $((X + 100)) $((Y + 60)) 50 160 60 8 "port total bar" || status=1
expect_pixel "$shot" $((X + 120)) $((Y + 60)) 240 240 230 4 "end of the bar" || status=1
dark=$(convert "$shot" -crop "60x16+$((X + 8))+$((Y + 88))" -threshold 50% -negate \
	-format "%[fx:mean*w*h]" info:)
[ "${dark%.*}" -ge 15 ] || { echo "FAIL: typed text not drawn ($dark dark pixels)" >&2; status=1; }
[ $status = 0 ] || exit 1
echo "PASS: screenshot in $shot"
