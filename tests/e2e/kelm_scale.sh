#!/usr/bin/env bash
# Kelm on a high-density screen: Xvfb at 2560x2048, once at scale 1, once with GDK_SCALE=2 and
# once with "Xft.dpi: 192" in the X resources (xrdb). At scale 2 the editor window maps at
# twice its scale-1 size, centred; typed text is twice as tall and sharp; the toolbar is its
# scale-1 picture with every pixel doubled; clicks at device positions land on the Be
# coordinates half of them (the File menu opens under its title, the New button opens a
# window). Leaves PNGs of each window and a zoom of the text in the output folder.
set -u
kelm=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

work=$(mktemp -d /tmp/kelm-scale-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"

# The server does not reset between programs: resources set between them stay.
start_xvfb 2560x2048 || exit 1
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	app_state "$app"
	tail -n 20 "$out/kelm.err" >&2
	exit 1
}

# Be coordinates of the editor window's parts (the same at every scale).
text_top=61       # first row of the text view's first line
line_rows=12      # rows of the first line that hold capitals, caret excluded
toolbar_top=26    # the toolbar's pictures, under the menu bar
toolbar_rows=30
toolbar_width=320

# greyness FILE: sets GREY and INK, the shares (in thousandths) of pixels between ink and
# paper and of pixels inked at all; GREY per INK is low for glyphs drawn at their size.
greyness() {
	GREY=$(convert "$1" -colorspace gray -fx '(u>0.2 && u<0.8) ? 1 : 0' \
		-format '%[fx:int(1000*mean)]' info:)
	INK=$(convert "$1" -colorspace gray -fx 'u<0.8 ? 1 : 0' -format '%[fx:int(1000*mean)]' info:)
}

# run NAME SCALE: starts Kelm, looks at its window and clicks in it; sets W, H and GLYPH_H.
run() {
	local name=$1 s=$2 win box menu
	export XDG_RUNTIME_DIR=$work/run-$name
	mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
	(cd "$work" && exec "$kelm" -nosplash) >"$out/kelm.out" 2>"$out/kelm.err" &
	app=$!
	known=
	win=$(wait_for_window '^Untitled - 1$') || fail "$name: no window 'Untitled - 1'"
	eval "$(xdotool getwindowgeometry --shell "$win")"
	# Drawn: its menu bar's texts are on screen.
	local drawn=
	for _ in $(seq 1 50); do
		import -window root -crop "$((100 * s))x$((20 * s))+$X+$Y" "$work/menubar.png" 2>/dev/null &&
			[ "$(convert "$work/menubar.png" -colorspace gray -format '%[fx:minima<0.3]' info:)" = 1 ] &&
			{ drawn=1; break; }
		sleep 0.1
	done
	[ -n "$drawn" ] || fail "$name: the window was never drawn"
	# Typed capitals, then a new line so that the caret leaves the first one.
	xdotool mousemove $((X + 300 * s)) $((Y + 200 * s)) click 1
	xdotool type --delay 30 'HHHH'
	xdotool key Return
	xdotool mousemove 0 0
	# The picture once the typing shows and has settled: two captures of its line alike, with
	# ink (the caret, blinking, is on the next line).
	local previous= i
	for i in $(seq 1 50); do
		import -window root "$work/screen.png" &&
			convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage \
				"$out/kelm_$name.png" || fail "$name: no screenshot"
		# The ink of the first line: its bounding box of dark pixels.
		convert "$out/kelm_$name.png" -crop \
			"$((120 * s))x$((line_rows * s))+0+$((text_top * s))" +repage "$work/line_$name.png"
		box=$(convert "$work/line_$name.png" -colorspace gray -threshold 50% -format '%@' info: 2>/dev/null)
		[ -n "$previous" ] && [ "${box%%x*}" -gt 0 ] 2>/dev/null &&
			[ "$(compare -metric AE "$work/line_$name.png" "$previous" null: 2>&1)" = 0 ] && break
		cp "$work/line_$name.png" "$work/previous.png"
		previous=$work/previous.png
		sleep 0.1
	done
	convert "$work/line_$name.png" -filter point -resize 800% "$out/kelm_${name}_text_zoom.png"
	GLYPH_H=${box#*x}
	GLYPH_H=${GLYPH_H%%+*}
	GLYPH_W=${box%%x*}
	greyness "$work/line_$name.png"
	convert "$out/kelm_$name.png" -crop \
		"$((toolbar_width * s))x$((toolbar_rows * s))+0+$((toolbar_top * s))" +repage \
		"$work/toolbar_$name.png"
	W=$WIDTH H=$HEIGHT WX=$X WY=$Y

	# The File menu's title at Be (16, 10): its menu opens just under the menu bar.
	known=
	xdotool mousemove $((X + 16 * s)) $((Y + 10 * s)) click 1
	menu=$(wait_for_window '^menu$') || fail "$name: a click on File opened no menu"
	eval "$(xdotool getwindowgeometry --shell "$menu")"
	MENU_DY=$((Y - WY)) MENU_W=$WIDTH
	xdotool key Escape
	wait_gone "$menu" || fail "$name: the menu stayed open"
	# The New button at Be (12, 43): a second window.
	known=$win
	xdotool mousemove $((WX + 12 * s)) $((WY + 43 * s)) click 1
	wait_for_window '^Untitled - 2$' >/dev/null || fail "$name: the New button opened no window"
	kill "$app"
	for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
	kill -9 "$app" 2>/dev/null
	wait "$app" 2>/dev/null
	app=
}

run scale1 1
W1=$W H1=$H GH1=$GLYPH_H GW1=$GLYPH_W DY1=$MENU_DY MW1=$MENU_W GREY1=$GREY INK1=$INK
convert "$work/toolbar_scale1.png" -filter point -resize 200% "$work/toolbar_doubled.png"
# What an interpolated blow-up of the scale-1 text would look like.
convert "$work/line_scale1.png" -filter triangle -resize 200% "$work/line_blurred.png"
greyness "$work/line_blurred.png"
BGREY=$GREY BINK=$INK
echo "scale 1: window ${W1}x${H1}, text ink ${GW1}x${GH1}, grey $GREY1 of $INK1 (blown up:" \
	"$BGREY of $BINK), menu ${DY1} down, ${MW1} wide"

check_scale2() {
	local name=$1
	echo "$name: window ${W}x${H} at $WX,$WY, text ink ${GLYPH_W}x${GLYPH_H}, grey $GREY of $INK," \
		"menu ${MENU_DY} down, ${MENU_W} wide"
	[ "$W" -eq $((2 * W1)) ] && [ "$H" -eq $((2 * H1)) ] ||
		fail "$name: the window is ${W}x${H}, not twice ${W1}x${H1}"
	[ $(((2560 - W) / 2 - WX)) -le 2 ] && [ $((WX - (2560 - W) / 2)) -le 2 ] &&
		[ $(((2048 - H) / 2 - WY)) -le 2 ] && [ $((WY - (2048 - H) / 2)) -le 2 ] ||
		fail "$name: the window at $WX,$WY is not centred"
	[ "$GLYPH_H" -ge $((2 * GH1 - 2)) ] && [ "$GLYPH_H" -le $((2 * GH1 + 2)) ] ||
		fail "$name: capitals are $GLYPH_H device pixels tall, not twice $GH1"
	[ "$GLYPH_W" -ge $((2 * GW1 - 3)) ] && [ "$GLYPH_W" -le $((2 * GW1 + 3)) ] ||
		fail "$name: the text is $GLYPH_W device pixels wide, not twice $GW1"
	# Drawn at the device size, edges stay a pixel thin: less than half as grey as a blow-up.
	[ $((2 * GREY * BINK)) -lt $((BGREY * INK)) ] ||
		fail "$name: the text is blurred ($GREY grey of $INK, blown up $BGREY of $BINK)"
	[ "$(compare -metric AE "$work/toolbar_$name.png" "$work/toolbar_doubled.png" null: 2>&1)" = 0 ] ||
		fail "$name: the toolbar is not its scale-1 picture with each pixel doubled"
	[ "$MENU_DY" -ge $((2 * DY1 - 2)) ] && [ "$MENU_DY" -le $((2 * DY1 + 2)) ] &&
		[ "$MENU_W" -eq $((2 * MW1)) ] ||
		fail "$name: the menu is ${MENU_DY} down and ${MENU_W} wide, not twice ${DY1} and ${MW1}"
}

GDK_SCALE=2 run gdk_scale2 2
check_scale2 gdk_scale2

echo 'Xft.dpi: 192' | xrdb -merge || fail "xrdb failed"
run xft_dpi192 2
check_scale2 xft_dpi192
echo "PASS"
