#!/usr/bin/env bash
# Kelm on Xvfb with the SDL backend: the splash for about 1.5 s, then one empty window; closing
# it with its close box ends the program, which leaves its preferences behind. With -debug the
# log starts with the switch and the constructor; with -nosplash there is no splash and no log.
# A file handed over to the running program opens in a window of its own.
set -u
kelm=$1
xclose=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

work=$(mktemp -d /tmp/kelm-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# No display, or one named that nothing answers (SDL must not fall back to an off-screen
# driver and run unseen): the message and a failing status, with and without the splash. The
# timeout only tells a program that never ends from one that ends; a busy machine may be slow.
unreached=:1999
while [ -e "/tmp/.X11-unix/X${unreached#:}" ]; do unreached=":$((${unreached#:} + 1))"; done
for case in "none" "none -nosplash" "$unreached" "$unreached -nosplash"; do
	display=${case%% *}
	switch=
	[ "$display" != "$case" ] && switch=${case#* }
	if [ "$display" = none ]; then
		env -u DISPLAY -u WAYLAND_DISPLAY -u KELM_BACKEND timeout 60 "$kelm" $switch \
			>/dev/null 2>"$out/nodisplay.err"
	else
		env -u WAYLAND_DISPLAY -u KELM_BACKEND DISPLAY="$display" timeout 60 "$kelm" $switch \
			>/dev/null 2>"$out/nodisplay.err"
	fi
	status=$?
	if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] ||
		! grep -q "no display: set DISPLAY, or run under xvfb-run" "$out/nodisplay.err"; then
		echo "FAIL: display $case: status $status:" >&2
		cat "$out/nodisplay.err" >&2
		exit 1
	fi
done

start_xvfb || exit 1
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	app_state "${app:-}"
	tail -n 20 "$out/kelm.err" >&2
	exit 1
}

start=$(date +%s%3N)
"$kelm" -debug >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!

# The splash stays 1.5 s, so it is looked for often and measured at once: on a busy machine
# a slow look could find it gone.
splash=
for _ in $(seq 1 600); do
	splash=$(xdotool search --onlyvisible --name '^SplashScreen$' 2>/dev/null | head -n 1)
	[ -n "$splash" ] && break
	sleep 0.05
done
[ -n "$splash" ] || fail "no splash window"
WIDTH= HEIGHT= X= Y=
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" = 243 ] && [ "$HEIGHT" = 301 ] || fail "splash is ${WIDTH}x$HEIGHT"
[ "$X" = 390 ] && [ "$Y" = 233 ] || fail "splash at $X,$Y, not centred"
sleep 0.2
import -window root "$out/kelm_splash.png" || fail "no screenshot of the splash"

window=$(xdotool search --sync --onlyvisible --name '^Untitled - 1$' | head -n 1)
[ -n "$window" ] || fail "no window 'Untitled - 1'"
elapsed=$(( $(date +%s%3N) - start ))
echo "first window after $elapsed ms"
[ "$elapsed" -ge 1500 ] || fail "the window came before the splash had its 1.5 s"
xdotool search --onlyvisible --name '^SplashScreen$' >/dev/null && fail "the splash is still up"

sleep 0.3
import -window root "$out/kelm_startup.png" || fail "no screenshot"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 651 ] && [ "$HEIGHT" = 501 ] || fail "window is ${WIDTH}x$HEIGHT, not 651x501"

# A file handed over to the running Kelm, as a second launch or the desktop would, gets a
# window of its own; the program ends only when both windows are closed.
printf 'int main() { return 0; }\n' > "$work/hello.cpp"
"$(dirname "$kelm")/be-open" --signature application/x-vnd.Merrow58-Kelm --app "$kelm" \
	"$work/hello.cpp" || fail "be-open could not hand the file over"
second=$(xdotool search --sync --onlyvisible --name '^hello.cpp$' | head -n 1)
[ -n "$second" ] || fail "no window for the handed-over file"

"$xclose" "$window" || fail "could not ask the window to close"
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "Kelm ended with a window still open"
"$xclose" "$second" || fail "could not ask the second window to close"
for _ in $(seq 1 100); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Kelm still runs after its last window closed"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "Kelm exited with $status"

[ -s "$XDG_CONFIG_HOME/Kelm.prefs" ] || fail "no Kelm.prefs"
first=$(head -n 2 "$HOME/Kelm.log")
[ "$first" = "$(printf 'Command line parameters: -debug\nKelmApp constructor')" ] \
	|| fail "the log starts with: $first"

# A second run with -nosplash: no splash at all, no log lines, the same preferences file.
cp "$HOME/Kelm.log" "$work/log.before"
"$kelm" -nosplash >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!
window=
for _ in $(seq 1 150); do
	xdotool search --onlyvisible --name '^SplashScreen$' >/dev/null 2>&1 && fail "-nosplash showed the splash"
	window=$(xdotool search --onlyvisible --name '^Untitled - 1$' 2>/dev/null | head -n 1)
	[ -n "$window" ] && break
	sleep 0.05
done
[ -n "$window" ] || fail "no window 'Untitled - 1' with -nosplash"
"$xclose" "$window" || fail "could not ask the window to close"
for _ in $(seq 1 100); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Kelm still runs after its last window closed"
wait "$app"
app=
cmp -s "$HOME/Kelm.log" "$work/log.before" || fail "a run without -debug wrote to the log"
[ -s "$XDG_CONFIG_HOME/Kelm.prefs" ] || fail "no Kelm.prefs after the second run"
echo "kelm startup: ok"
