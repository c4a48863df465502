#!/usr/bin/env bash
# The shapes sample on Xvfb with the SDL backend: it draws, takes clicks, typing and
# shortcuts, shares the clipboard with a second instance, follows resizes and moves, is
# captured as a PNG, and quits on Escape. Without a display it says so.
set -u
sample=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

# No display and no explicit headless backend: a clear message, not silence.
env -u DISPLAY -u WAYLAND_DISPLAY -u KELM_BACKEND timeout 2 "$sample" >/dev/null 2>"$out/nodisplay.err"
if ! grep -q "no display: set DISPLAY, or run under xvfb-run" "$out/nodisplay.err"; then
	echo "FAIL: no message without a display:" >&2
	cat "$out/nodisplay.err" >&2
	exit 1
fi

start_xvfb || exit 1
second=""
trap 'kill "$app" $second 2>/dev/null; stop_xvfb' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl
# Print Screen saves into the test's own pictures folder, not the user's.
mkdir -p "$out/config" "$out/pictures"
printf 'XDG_PICTURES_DIR="%s"\n' "$out/pictures" >"$out/config/user-dirs.dirs"
export XDG_CONFIG_HOME="$out/config"

"$sample" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || exit 1
window=$(xdotool search --sync --onlyvisible --name '^Shapes$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Shapes window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" = 450 ] && [ "$HEIGHT" = 200 ] || { echo "FAIL: window size" >&2; exit 1; }

# Click in the empty part, then type.
xdotool mousemove $((X + 200)) $((Y + 150)) click 1
wait_for_line "$out/sample.out" "click 200 150" 5 || exit 1
# Ctrl is the Command key.
xdotool type --delay 20 "Hello"
wait_for_line "$out/sample.out" "typed Hello" 5 || exit 1
xdotool key ctrl+k
wait_for_line "$out/sample.out" "cleared" 5 || exit 1
xdotool type --delay 20 "Hello Bex"
xdotool key BackSpace
wait_for_line "$out/sample.out" "typed Hello Be" 5 || exit 1

# A right click opens a pop-up at the pointer; typing still goes to the window beneath, and
# a click in the pop-up reaches it.
xdotool mousemove $((X + 300)) $((Y + 40)) click 3
wait_for_line "$out/sample.out" "popup 300 40" 5 || exit 1
popup=$(xdotool search --sync --onlyvisible --name '^popup$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/POPUP_/')"
[ "$POPUP_X" = $((X + 300)) ] && [ "$POPUP_Y" = $((Y + 40)) ] ||
	{ echo "FAIL: pop-up at $POPUP_X,$POPUP_Y" >&2; exit 1; }
xdotool type --delay 20 "!"
wait_for_line "$out/sample.out" "typed Hello Be!" 5 || exit 1
xdotool key BackSpace
xdotool mousemove $((X + 320)) $((Y + 60)) click 1
wait_for_line "$out/sample.out" "popup clicked" 5 || exit 1
wait_for_line "$out/sample.out" "typed Hello Be" 5 || exit 1

# Command-C puts the text on the X clipboard; a second program pastes it with Command-V.
xdotool key ctrl+c
wait_for_line "$out/sample.out" "copied Hello Be" 5 || exit 1
"$sample" 560 420 >"$out/second.out" 2>"$out/second.err" &
second=$!
wait_for_line "$out/second.out" ready 10 || exit 1
sleep 0.3
xdotool mousemove 700 600 click 1
wait_for_line "$out/second.out" "click 140 180" 5 || exit 1
xdotool key ctrl+v
wait_for_line "$out/second.out" "typed Hello Be" 5 || exit 1
xdotool key Escape
for _ in $(seq 1 50); do
	kill -0 "$second" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$second" 2>/dev/null && { echo "FAIL: second sample did not quit" >&2; exit 1; }
sleep 0.3

shot="$out/shapes_sample.png"
import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
status=0
expect_pixel "$shot" $((X + 60)) $((Y + 50)) 200 40 40 8 "red rectangle" || status=1
expect_pixel "$shot" $((X + 20)) $((Y + 50)) 0 0 0 8 "rectangle outline" || status=1
expect_pixel "$shot" $((X + 190)) $((Y + 50)) 40 120 220 8 "blue ellipse" || status=1
expect_pixel "$shot" $((X + 310)) $((Y + 50)) 60 170 60 8 "green round rectangle" || status=1
expect_pixel "$shot" $((X + 200)) $((Y + 150)) 230 150 0 8 "click marker" || status=1
expect_pixel "$shot" $((X + 430)) $((Y + 190)) 216 216 216 2 "panel background" || status=1
expect_pixel "$shot" $((X + 100)) $((Y + 100)) 0 0 0 8 "line" || status=1
# Some text was drawn along the typed line.
dark=$(convert "$shot" -crop "120x14+$((X + 20))+$((Y + 158))" -threshold 50% -negate \
	-format "%[fx:mean*w*h]" info:)
if [ "${dark%.*}" -lt 40 ]; then
	echo "FAIL: no typed text drawn ($dark dark pixels)" >&2
	status=1
fi
[ $status = 0 ] || exit 1

# Resized and moved from outside, the window redraws at its new size and still takes clicks
# where they land.
xdotool windowsize "$window" 600 320
xdotool windowmove "$window" 50 60
sleep 0.5
xdotool mousemove 350 310 click 1
wait_for_line "$out/sample.out" "click 300 250" 5 || exit 1
sleep 0.3
import -window root "$out/resized.png" || exit 1
expect_pixel "$out/resized.png" 630 360 216 216 216 2 "grown panel" || exit 1
expect_pixel "$out/resized.png" 350 310 230 150 0 8 "second click marker" || exit 1
expect_pixel "$out/resized.png" 110 110 200 40 40 8 "moved red rectangle" || exit 1

# Print Screen saves the window itself as a PNG.
xdotool key Print
saved=""
for _ in $(seq 1 50); do
	saved=$(sed -n 's/^window saved as //p' "$out/sample.err" | head -n 1)
	[ -n "$saved" ] && break
	sleep 0.1
done
[ -n "$saved" ] && [ -f "$saved" ] || { echo "FAIL: Print Screen saved nothing" >&2; exit 1; }
case "$saved" in "$out/pictures/"*) ;; *) echo "FAIL: saved outside the pictures folder: $saved" >&2; exit 1 ;; esac
size=$(identify -format "%wx%h" "$saved")
mv "$saved" "$out/shapes_window.png"
[ "$size" = 600x320 ] || { echo "FAIL: saved window is $size" >&2; exit 1; }
expect_pixel "$out/shapes_window.png" 60 50 200 40 40 8 "saved red rectangle" || exit 1

# Escape asks the window to quit; the application follows.
xdotool key Escape
for _ in $(seq 1 50); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
	echo "FAIL: the sample did not quit" >&2
	exit 1
fi
wait "$app"
code=$?
[ $code = 0 ] || { echo "FAIL: exit code $code" >&2; cat "$out/sample.err" >&2; exit 1; }
echo "PASS: screenshot in $shot"
