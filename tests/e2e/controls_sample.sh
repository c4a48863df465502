#!/usr/bin/env bash
# The controls sample, built as a Be API programmer builds it (g++ prog.cpp -lbe), run on
# Xvfb and driven with the mouse: a radio button, a slider dragged by its thumb, the red ramp
# of the colour control, the picture button, the second tab, and the colour swatch dragged
# onto the second window, which takes the colour. The screenshot shows the outcome.
set -u
include=$1
libdir=$2
source=$3/ControlsSample.cpp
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
window=$(xdotool search --sync --onlyvisible --name '^Controls$' | head -n 1)
target=$(xdotool search --sync --onlyvisible --name '^Drop Target$' | head -n 1)
[ -n "$window" ] && [ -n "$target" ] || { echo "FAIL: the windows did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$target" | sed 's/^/T_/')"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Clicks go in once the window shows its controls (a busy machine may take a while).
for _ in $(seq 1 100); do
	import -window root "$out/first.png" 2>/dev/null &&
		expect_pixel "$out/first.png" $((X + 5)) $((Y + 5)) 216 216 216 4 panel 2>/dev/null &&
		break
	sleep 0.1
done

# The radio button; the first click on a window that is not yet active may only activate it.
for _ in 1 2 3; do
	xdotool mousemove $((X + 40)) $((Y + 70)) click 1
	wait_for_line "$out/sample.out" "size Large" 3 2>/dev/null && break
done
wait_for_line "$out/sample.out" "size Large" 1 || exit 1

# The slider's thumb starts at 0, at the bar's left end; dragged to the middle of the bar.
xdotool mousemove $((X + 168)) $((Y + 36)) mousedown 1
for x in 200 240 280 300; do xdotool mousemove $((X + x)) $((Y + 36)); sleep 0.05; done
xdotool mouseup 1
for _ in $(seq 1 50); do grep -q '^volume [0-9]' "$out/sample.out" && break; sleep 0.1; done
final=$(sed -n 's/^volume \([0-9]*\)$/\1/p' "$out/sample.out" | tail -n 1)
changing=$(grep -c '^volume changing' "$out/sample.out")
echo "slider: $changing changes while dragged, final value '$final'"
[ -n "$final" ] && [ "$final" -ge 45 ] && [ "$final" -le 55 ] ||
	{ echo "FAIL: slider ended at '$final'" >&2; exit 1; }
[ "$changing" -ge 2 ] || { echo "FAIL: no modification messages while dragging" >&2; exit 1; }

# The red ramp's right end.
xdotool mousemove $((X + 202)) $((Y + 119)) click 1
wait_for_line "$out/sample.out" "color 255 0 0" 5 || exit 1

xdotool mousemove $((X + 410)) $((Y + 120)) click 1
wait_for_line "$out/sample.out" "picture button 1" 5 || exit 1

xdotool mousemove $((X + 90)) $((Y + 182)) click 1
wait_for_line "$out/sample.out" "tab Second" 5 || exit 1

# The swatch, now red, dragged onto the second window.
xdotool mousemove $((X + 380)) $((Y + 225)) mousedown 1
for step in 1 2 3 4; do
	xdotool mousemove $((X + 380 + (T_X + 100 - X - 380) * step / 4)) \
		$((Y + 225 + (T_Y + 75 - Y - 225) * step / 4))
	sleep 0.05
done
xdotool mouseup 1
wait_for_line "$out/sample.out" "dropped 255 0 0 at 100 75" 5 || exit 1
# On its way the second window's view saw the colour come in.
grep -qxF "drag entered" "$out/sample.out" || { echo "FAIL: no drag seen on the way" >&2; exit 1; }
sleep 0.3

shot="$out/controls_sample.png"
import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
status=0
at() { expect_pixel "$shot" $((X + $1)) $((Y + $2)) $3 $4 $5 12 "$6" || status=1; }
at 410 120 40 160 40 "picture button on"
at 380 200 255 0 0 "swatch of the chosen colour"
at 150 270 120 220 230 "the second tab's page"
at 200 119 250 0 0 "right end of the red ramp"
at 12 107 10 10 10 "left end of the grey ramp"
expect_pixel "$shot" $((T_X + 20)) $((T_Y + 20)) 255 0 0 12 "the dropped colour" || status=1
[ $status = 0 ] || exit 1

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
