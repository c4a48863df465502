#!/usr/bin/env bash
# Kelm as a person uses it, on Xvfb with the SDL backend: type into the empty window, save it
# with Ctrl+S accepting the proposed name, open the saved file with Ctrl+O in a second window,
# then close changed windows answering Cancel (by Escape), Save and Don't save.
set -u
kelm=$1
xclose=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

work=$(mktemp -d /tmp/kelm-editor-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/docs"
chmod 700 "$XDG_RUNTIME_DIR"

start_xvfb || exit 1
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	tail -n 20 "$out/kelm.err" >&2
	exit 1
}

# click_in WINDOW X Y: a left click at a point of the window.
click_in() {
	eval "$(xdotool getwindowgeometry --shell "$1")"
	xdotool mousemove $((X + $2)) $((Y + $3)) click 1
	sleep 0.3
}

cd "$work/docs"
"$kelm" -nosplash >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!

first=$(wait_for_window '^Untitled - 1$') || fail "no window 'Untitled - 1'"
sleep 0.5

# A window holding C++ source, for a person to look at; unchanged, it closes without asking.
mkdir -p "$work/src"
cat >"$work/src/Counter.cpp" <<'SOURCE'
// A counter that remembers its highest value.
#include <stdio.h>

class Counter
{
public:
	Counter() : fValue(0), fHighest(0) {}

	void Add(int amount)
	{
		fValue += amount;
		if (fValue > fHighest)
			fHighest = fValue;
	}

	int Highest() const { return fHighest; }

private:
	int fValue;
	int fHighest;
};

int main()
{
	Counter counter;
	for (int i = -3; i < 10; i += 4)
		counter.Add(i);
	printf("highest: %d\n", counter.Highest());
	return 0;
}
SOURCE
"$(dirname "$kelm")/be-open" --signature application/x-vnd.Merrow58-Kelm --app "$kelm" \
	"$work/src/Counter.cpp" || fail "be-open could not hand the file over"
known="$first"
source=$(wait_for_window '^Counter.cpp$') || fail "no window for Counter.cpp"
sleep 1.2
eval "$(xdotool getwindowgeometry --shell "$source")"
import -window root "$out/screen.png"
convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/kelm_editor_source.png"
# C++ source is coloured: keywords blue, the comment green.
count_blue=$(convert "$out/kelm_editor_source.png" -depth 8 txt:- |
	sed -nE 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p' |
	awk '$3 > 150 && $1 < 80 && $2 < 80 { n++ } END { print n + 0 }')
count_green=$(convert "$out/kelm_editor_source.png" -depth 8 txt:- |
	sed -nE 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p' |
	awk '$2 > 80 && $1 < 60 && $3 < 60 { n++ } END { print n + 0 }')
[ "$count_blue" -gt 20 ] || fail "no keyword colour in the source window ($count_blue pixels)"
[ "$count_green" -gt 20 ] || fail "no comment colour in the source window ($count_green pixels)"
"$xclose" "$source"
wait_gone "$source" || fail "the unchanged window did not close"
xdotool search --onlyvisible --name '^SaveAlert$' >/dev/null 2>&1 && fail "an unchanged window asked"
known=
click_in "$first" 300 200
xdotool type --delay 30 'int x;'
sleep 0.3
import -window root "$out/kelm_editor_typed.png"

# The toolbar's Save button (x 55 to 78, under the menu bar): a hover frame under the
# pointer; pressed, dragged off and released outside, it is flat again as at rest. The
# hover frame of the Open button (x 30 to 53) shows when the release has been handled.
eval "$(xdotool getwindowgeometry --shell "$first")"
# button LEFT FILE: the picture of the toolbar column from LEFT, 24 wide.
button() {
	import -window root "$out/screen.png" &&
		convert "$out/screen.png" -crop "24x40+$((X + $1))+$((Y + 15))" +repage "$2"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# until_button LEFT FILE REST SAME|DIFFERENT: waits until the picture is (not) REST.
until_button() {
	for _ in $(seq 1 50); do
		button "$1" "$2"
		if same "$2" "$3"; then [ "$4" = SAME ] && return 0; else [ "$4" = DIFFERENT ] && return 0; fi
		sleep 0.1
	done
	return 1
}
button 55 "$out/save_rest.png"
button 30 "$out/open_rest.png"
xdotool mousemove $((X + 67)) $((Y + 40))
until_button 55 "$out/save_hover.png" "$out/save_rest.png" DIFFERENT ||
	fail "no hover frame on the Save button"
xdotool mousedown 1 mousemove $((X + 300)) $((Y + 200))
until_button 55 "$out/save_left.png" "$out/save_rest.png" SAME ||
	fail "the pressed Save button kept its frame when the pointer left"
xdotool mouseup 1 mousemove $((X + 42)) $((Y + 40))
until_button 30 "$out/open_hover.png" "$out/open_rest.png" DIFFERENT ||
	fail "no hover frame on the Open button"
button 55 "$out/save_released.png"
same "$out/save_released.png" "$out/save_rest.png" ||
	fail "the Save button kept a frame after a release outside it"
xdotool mousemove $((X + 300)) $((Y + 200))

# Ctrl+S on an untitled window: the save panel proposes the window's title.
xdotool key ctrl+s
panel=$(wait_for_window '^Save File$') || fail "Ctrl+S showed no save panel"
sleep 0.5
import -window root "$out/kelm_editor_save_panel.png"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$work/docs/Untitled - 1" ] && break; sleep 0.1; done
[ "$(cat "$work/docs/Untitled - 1" 2>/dev/null)" = 'int x;' ] ||
	fail "the proposed name did not save the text: '$(ls "$work/docs")'"
wait_gone "$panel" || fail "the save panel stayed"
[ "$(xdotool getwindowname "$first")" = 'Untitled - 1' ] ||
	fail "the saved window is titled '$(xdotool getwindowname "$first")'"

# Ctrl+O: the open panel, in the folder Kelm was started in; the saved file by its name.
known="$first"
click_in "$first" 300 200
xdotool key ctrl+o
open=$(wait_for_window '^Open File$') || fail "Ctrl+O showed no open panel"
sleep 0.5
xdotool type --delay 30 'Untitled'
xdotool key Return
known="$first $open"
second=$(wait_for_window '^Untitled - 1$') || fail "the opened file got no window of its own"
sleep 0.5

# A changed window asks before it closes. Escape is Cancel: the window stays.
click_in "$second" 300 200
xdotool key Home
xdotool type --delay 30 'b'
sleep 0.3
"$xclose" "$second" || fail "could not ask the second window to close"
known="$first $open $second"
alert=$(wait_for_window '^SaveAlert$') || fail "closing a changed window asked nothing"
sleep 0.5
import -window root "$out/kelm_editor_question.png"
xdotool key Escape
wait_gone "$alert" || fail "Escape did not answer the question"
sleep 0.3
xdotool getwindowname "$second" >/dev/null 2>&1 || fail "Cancel closed the window"

# Return is Save: the file is written and the window closes.
"$xclose" "$second"
known="$first $open $second $alert"
alert=$(wait_for_window '^SaveAlert$') || fail "the second close asked nothing"
sleep 0.5
xdotool key Return
wait_gone "$second" || fail "Save did not close the window"
[ "$(cat "$work/docs/Untitled - 1")" = 'bint x;' ] ||
	fail "Save wrote '$(cat "$work/docs/Untitled - 1")'"
kill -0 "$app" 2>/dev/null || fail "Kelm ended with a window still open"

# The primary selection both ways with another X program: what is selected in Kelm is what
# xsel reads, and what xsel holds the middle button pastes where it is pressed.
# primary_is TEXT: waits until the primary selection holds TEXT.
primary_is() {
	for _ in $(seq 1 50); do
		[ "$(xsel -o -p 2>/dev/null)" = "$1" ] && return 0
		sleep 0.1
	done
	return 1
}
click_in "$first" 300 200
xdotool key ctrl+a
primary_is 'int x;' || fail "Select All left '$(xsel -o -p)' as the primary selection"
printf ' // from xsel' | xsel -i -p
primary_is ' // from xsel' || fail "xsel could not take the primary selection"
eval "$(xdotool getwindowgeometry --shell "$first")"
xdotool mousemove $((X + 300)) $((Y + 200)) click 2
xdotool key ctrl+a
primary_is 'int x; // from xsel' ||
	fail "the middle button did not paste the primary selection: '$(xsel -o -p)'"

# "Don't save", the leftmost button: the window closes, the file stays, Kelm ends.
click_in "$first" 300 200
xdotool type --delay 30 'a'
sleep 0.3
"$xclose" "$first"
known="$known $alert"
alert=$(wait_for_window '^SaveAlert$') || fail "the last close asked nothing"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$alert")"
alertX=$X alertY=$Y alertW=$WIDTH alertH=$HEIGHT
# The buttons sit along the bottom, right to left: Save, Cancel, Don't save.
import -window root "$out/kelm_editor_alert.png"
found=
for x in $(seq 10 4 $((alertW / 2))); do
	xdotool mousemove $((alertX + x)) $((alertY + alertH - 22)) click 1
	sleep 0.2
	if ! xdotool search --onlyvisible --name '^SaveAlert$' >/dev/null 2>&1; then
		found=$x
		break
	fi
done
[ -n "$found" ] || fail "could not press Don't save"
for _ in $(seq 1 100); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Kelm still runs after Don't save closed its last window"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "Kelm exited with $status"
[ "$(cat "$work/docs/Untitled - 1")" = 'bint x;' ] || fail "Don't save changed the file"
echo "PASS: Kelm editor under Xvfb (pictures in $out)"
