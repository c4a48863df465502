#!/usr/bin/env bash
# Kelm's main loop as a new user meets it, with the Kelm in BIN (a build tree's or an installed
# prefix's): the kelm command opens a Be API hello-world in a folder with a blank, Ctrl+K
# builds it with the IDE's own command, a.out appears, runs against the SDK of that Kelm and
# draws its window; a program with a compile error shows the error in Build Output, and a
# click on it puts the caret on that line and column.
set -u
bin=$1
xclose=$2
source_dir=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
rm -rf "$out"
mkdir -p "$out"
sdk_lib=$(cd "$bin/../lib" && pwd -P)

work=$(mktemp -d /tmp/kelm-build-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/my prog"
chmod 700 "$XDG_RUNTIME_DIR"
# Nothing of the caller's may help the build: Kelm alone says where the SDK is.
unset CPATH LIBRARY_PATH LD_RUN_PATH LD_LIBRARY_PATH PKG_CONFIG_PATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH

start_xvfb || exit 1
app= hello=
trap '[ -n "$hello" ] && kill "$hello" 2>/dev/null; [ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	app_state "${app:-}"
	tail -n 20 "$out/kelm.err" >&2
	exit 1
}

# shot WINDOW FILE: the window as a PNG.
shot() {
	eval "$(xdotool getwindowgeometry --shell "$1")"
	import -window root "$work/screen.png"
	convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}

# darkest FILE W H X Y: the least grey level (0 black .. 1 white) in that part of the image.
darkest() {
	convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -format '%[fx:minima]' info:
}

cd "$work"
"$bin/Kelm" -nosplash >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!
first=$(wait_for_window '^Untitled - 1$') || fail "no window 'Untitled - 1'"
known=$first

# The kelm command hands the file to the running Kelm.
cp "$source_dir/tests/e2e/hello.cpp" "$work/my prog/hello.cpp"
"$bin/kelm" "$work/my prog/hello.cpp" || fail "kelm with a file exited $?"
editor=$(wait_for_window '^hello.cpp$') || fail "kelm opened no window for hello.cpp"
known="$known $editor"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 300)) $((Y + 200)) click 1
sleep 0.3
xdotool key ctrl+k
for _ in $(seq 1 600); do [ -x "$work/my prog/a.out" ] && break; sleep 0.1; done
[ -x "$work/my prog/a.out" ] || fail "Ctrl+K built no a.out in the folder: $(ls "$work/my prog")"
# Kelm prints the command once it has run.
for _ in $(seq 1 100); do grep -qF "gcc 'hello.cpp' -lbe " "$out/kelm.out" && break; sleep 0.1; done
grep -qF "gcc 'hello.cpp' -lbe " "$out/kelm.out" || fail "Kelm printed no gcc command"
output=$(wait_for_window '^Build Output: hello.cpp$') || fail "no Build Output window"
known="$known $output"
# It runs against the SDK of this Kelm, not another one.
readelf -d "$work/my prog/a.out" >"$out/a.out.dynamic"
case "$sdk_lib" in
/lib | /usr/lib | /usr/local/lib) ;;
*) grep -qF "[$sdk_lib]" "$out/a.out.dynamic" || fail "a.out has no run path to $sdk_lib: $(grep -i path "$out/a.out.dynamic")" ;;
esac
(cd "$work/my prog" && exec ./a.out) >"$out/hello.out" 2>"$out/hello.err" &
hello=$!
window=$(wait_for_window '^Hello Kelm$') || { cat "$out/hello.err" >&2; fail "a.out showed no window 'Hello Kelm'"; }
sleep 0.5
shot "$window" "$out/kelm_hello.png"
ink=$(darkest "$out/kelm_hello.png" 280 40 20 25)
paper=$(darkest "$out/kelm_hello.png" 300 20 10 75)
awk -v i="$ink" -v p="$paper" 'BEGIN { exit !(i < 0.25 && p > 0.9) }' ||
	fail "the hello window does not show its string (darkest ink $ink, paper $paper)"
kill "$hello"
wait "$hello" 2>/dev/null
hello=

# A program with an error, opened by a relative name from its folder.
cat >"$work/my prog/broken.cpp" <<'SOURCE'
#include <stdio.h>

int main()
{
	int unused;
	printf("%d\n", missing);
	return 0;
}
SOURCE
(cd "$work/my prog" && "$bin/kelm" broken.cpp) || fail "kelm broken.cpp exited $?"
broken=$(wait_for_window '^broken.cpp$') || fail "kelm opened no window for broken.cpp"
known="$known $broken"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$broken")"
bx=$X by=$Y bw=$WIDTH bh=$HEIGHT
xdotool mousemove $((bx + 300)) $((by + 200)) click 1
sleep 0.3
import -window root "$work/before.png"
convert "$work/before.png" -crop "200x12+$bx+$((by + bh - 12))" +repage "$out/kelm_status_before.png"
xdotool key ctrl+k
errors=$(wait_for_window '^Build Output: broken.cpp$') || fail "no Build Output window for broken.cpp"
# The window fills as the compiler prints; wait for the ending row (marked red, since gcc failed).
row=
for _ in $(seq 1 300); do
	shot "$errors" "$out/kelm_build_output.png"
	# The tops of the runs of red in the rows' left margin, one run per marked row.
	rows=$(convert "$out/kelm_build_output.png" -crop "1x${HEIGHT}+1+0" +repage -depth 8 txt:- |
		sed -nE 's/^0,([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/p' |
		awk '$2 > 140 && $3 < 40 && $4 < 40 { if (NR == 1 || $1 != last + 1) print $1; last = $1 }')
	[ "$(echo "$rows" | grep -c .)" -ge 2 ] && break
	sleep 0.1
done
[ "$(echo "$rows" | grep -c .)" -ge 2 ] || fail "Build Output shows no marked error row"
# The first marked row is the compiler's error; the last is the ending.
row=$(echo "$rows" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$errors")"
xdotool mousemove $((X + 100)) $((Y + row + 6)) click 1
sleep 0.8
shot "$errors" "$out/kelm_build_output_clicked.png"
cp "$work/screen.png" "$work/after.png"
convert "$work/after.png" -crop "200x12+$bx+$((by + bh - 12))" +repage "$out/kelm_status_after.png"
cmp -s "$out/kelm_status_before.png" "$out/kelm_status_after.png" &&
	fail "the status line did not change"
# The caret is where gcc pointed: what is typed now lands just before "missing" on line 6.
xdotool type --delay 30 'X'
xdotool key ctrl+s
for _ in $(seq 1 50); do grep -q 'Xmissing' "$work/my prog/broken.cpp" && break; sleep 0.1; done
[ "$(sed -n 6p "$work/my prog/broken.cpp")" = "$(printf '\tprintf("%%d\\n", Xmissing);')" ] ||
	fail "the caret was not at the error: line 6 is '$(sed -n 6p "$work/my prog/broken.cpp")'"
kill -0 "$app" 2>/dev/null || fail "Kelm ended"

# Build Output windows keep nothing running: once the editor windows close, Kelm ends well.
for w in "$broken" "$editor" "$first"; do "$xclose" "$w"; sleep 0.3; done
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Kelm still runs with its editor windows closed"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "Kelm exited with $status"
echo "PASS: Kelm from $bin builds, runs and shows its errors"
