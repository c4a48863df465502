#!/usr/bin/env bash
# The control gallery on Xvfb with the SDL backend: menus by mouse (click, then click; press,
# drag, release), by keyboard, and by shortcut, each seen arriving as the item's message.
# Leaves PNGs of the gallery and of an open menu in the output folder.
set -u
gallery=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

start_xvfb || exit 1
trap 'kill "$app" 2>/dev/null; stop_xvfb' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

"$gallery" >"$out/gallery.out" 2>"$out/gallery.err" &
app=$!
wait_for_line "$out/gallery.out" ready 10 || exit 1
window=$(xdotool search --sync --onlyvisible --name '^Control Gallery$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no gallery window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "gallery $window at $X,$Y size ${WIDTH}x$HEIGHT"

# title NAME: prints the screen position of a menu title.
title() {
	local x y
	read -r x y < <(sed -n "s/^title $1 \([0-9]*\) \([0-9]*\)$/\1 \2/p" "$out/gallery.out")
	echo "$((X + x)) $((Y + y))"
}

# open_menu: waits for the menu window and sets MX, MY to its left top.
open_menu() {
	local id
	for _ in $(seq 1 50); do
		id=$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | tail -n 1)
		[ -n "$id" ] && break
		sleep 0.1
	done
	[ -n "$id" ] || { echo "FAIL: no menu window opened" >&2; return 1; }
	eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/M/')"
}

menus_closed() {
	for _ in $(seq 1 30); do
		[ -z "$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null)" ] && return 0
		sleep 0.1
	done
	echo "FAIL: a menu stayed open" >&2
	return 1
}

count() { grep -cxF "$1" "$out/gallery.out"; }

# wait_count TEXT N: waits until TEXT appeared N times.
wait_count() {
	for _ in $(seq 1 50); do
		[ "$(count "$1")" -ge "$2" ] && return 0
		sleep 0.1
	done
	echo "FAIL: '$1' seen $(count "$1") times, expected $2" >&2
	return 1
}

sleep 0.3
import -window root "$out/screen.png" &&
	convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/gallery.png"

# Click on "File", then on its first item.
read -r fx fy < <(title File)
xdotool mousemove "$fx" "$fy" click 1
open_menu || exit 1
[ "$MY" -gt "$fy" ] || { echo "FAIL: the menu is not below its title" >&2; exit 1; }
# The menu shows its items with their shortcuts: capture it while open.
sleep 0.2
import -window root "$out/screen_menu.png" &&
	convert "$out/screen_menu.png" -crop "420x300+$X+$Y" +repage "$out/gallery_menu.png"
xdotool mousemove $((MX + 40)) $((MY + 12)) click 1
wait_count "menu New" 1 || exit 1
menus_closed || exit 1

# Press on "Edit", drag onto "Undo", release.
read -r ex ey < <(title Edit)
xdotool mousemove "$ex" "$ey" mousedown 1
open_menu || exit 1
xdotool mousemove $((MX + 30)) $((MY + 8))
sleep 0.1
xdotool mousemove $((MX + 40)) $((MY + 12))
sleep 0.1
xdotool mouseup 1
wait_count "menu Undo" 1 || exit 1
menus_closed || exit 1

# Keyboard inside an open menu: down three times in "View" (none selected yet), then Enter.
read -r vx vy < <(title View)
xdotool mousemove "$vx" "$vy" click 1
open_menu || exit 1
xdotool key Down Down Down Return
wait_count "menu Large" 1 || exit 1
menus_closed || exit 1

# Escape closes a menu without choosing; so does a click outside.
xdotool mousemove "$fx" "$fy" click 1
open_menu || exit 1
xdotool key Escape
menus_closed || exit 1
xdotool mousemove "$fx" "$fy" click 1
open_menu || exit 1
xdotool mousemove $((X + 300)) $((Y + 330)) click 1
menus_closed || exit 1

# A right click opens the pop-up menu at the pointer; a click on an item delivers it.
read -r nx ny < <(sed -n 's/^note \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$out/gallery.out")
xdotool mousemove $((X + nx)) $((Y + ny)) click 3
open_menu || exit 1
[ "$MX" = $((X + nx)) ] && [ "$MY" = $((Y + ny)) ] ||
	{ echo "FAIL: pop-up at $MX,$MY, not at the pointer" >&2; exit 1; }
xdotool mousemove $((MX + 30)) $((MY + 32)) click 1
wait_count "menu Copy" 1 || exit 1
menus_closed || exit 1

# Shortcuts with the menus closed: Ctrl is the Command key; a disabled item's
# shortcut does nothing.
xdotool mousemove $((X + 500)) $((Y + 330))
xdotool key ctrl+s
wait_count "menu Save" 1 || exit 1
xdotool key ctrl+shift+s
xdotool key ctrl+z
wait_count "menu Undo" 2 || exit 1
if grep -q "^menu Save As" "$out/gallery.out"; then
	echo "FAIL: the disabled Save As fired" >&2
	exit 1
fi
# Enter presses the default button.
xdotool key Return
wait_count "button Apply" 1 || exit 1

# F10 opens the first menu with its first item selected; the arrows move along the bar
# and Enter chooses: right twice to "View", back left to "Edit", its first item "Undo".
xdotool key F10
open_menu || exit 1
xdotool key Right Right Left Return
wait_count "menu Undo" 3 || exit 1
menus_closed || exit 1

# Ctrl+Q chooses Quit, which quits the program.
xdotool key ctrl+q
wait_count "menu Quit" 1 || exit 1
for _ in $(seq 1 50); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
	echo "FAIL: the gallery did not quit" >&2
	exit 1
fi
wait "$app"
code=$?
[ $code = 0 ] || { echo "FAIL: exit code $code" >&2; cat "$out/gallery.err" >&2; exit 1; }
echo "PASS: pictures in $out/gallery.png and $out/gallery_menu.png"
