# Shared by the end-to-end scripts: a private Xvfb display and small pixel helpers.

# start_xvfb [WIDTHxHEIGHT [OPTION...]]: starts Xvfb (1024x768 unless told, with the options
# given) on a free display and exports
# DISPLAY. The server picks the display itself and names it once it takes connections: two
# scripts that start at once never share one. Programs draw at scale 1 there unless the script
# asks for another scale afterwards. The server never resets itself when its last client
# leaves: a program that connects while it does can be turned away (the likely cause of a
# display that could not be opened on a busy machine).
start_xvfb() {
	local file n size=${1:-1024x768}
	[ $# -gt 0 ] && shift
	unset GDK_SCALE KELM_SCALE
	file=$(mktemp /tmp/xvfb-display-XXXXXX) || return 1
	Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$file" >/dev/null 2>&1 &
	XVFB_PID=$!
	for _ in $(seq 1 100); do
		n=$(head -n 1 "$file")
		if [ -n "$n" ]; then
			rm -f "$file"
			export DISPLAY=":$n"
			return 0
		fi
		kill -0 "$XVFB_PID" 2>/dev/null || break
		sleep 0.1
	done
	rm -f "$file"
	kill "$XVFB_PID" 2>/dev/null
	wait "$XVFB_PID" 2>/dev/null
	echo "could not start Xvfb" >&2
	return 1
}

# app_state PID: for a failure's report, whether the program under test still runs (stalled or
# slow) or how it ended (a crash shows as a signal's status above 128).
app_state() {
	[ -n "${1:-}" ] || return 0
	if kill -0 "$1" 2>/dev/null; then
		echo "the program still runs" >&2
	else
		wait "$1"
		echo "the program ended with status $?" >&2
	fi
}

stop_xvfb() {
	if [ -n "${XVFB_PID:-}" ]; then
		kill "$XVFB_PID" 2>/dev/null
		wait "$XVFB_PID" 2>/dev/null
	fi
}

# pixel FILE X Y: prints "R G B" of one pixel (named colours such as white included).
pixel() {
	convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 |
		sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}

# expect_pixel FILE X Y R G B TOLERANCE WHAT
expect_pixel() {
	local got r g b
	got=$(pixel "$1" "$2" "$3")
	read -r r g b <<<"$got"
	if [ -z "$r" ] || [ $(( (r - $4) * (r - $4) )) -gt $(( $7 * $7 )) ] ||
		[ $(( (g - $5) * (g - $5) )) -gt $(( $7 * $7 )) ] ||
		[ $(( (b - $6) * (b - $6) )) -gt $(( $7 * $7 )) ]; then
		echo "FAIL: $8: pixel ($2, $3) is '$got', expected '$4 $5 $6'" >&2
		return 1
	fi
}

# wait_for_line FILE TEXT SECONDS
wait_for_line() {
	local i
	for i in $(seq 1 $(( $3 * 10 ))); do
		grep -qxF "$2" "$1" && return 0
		sleep 0.1
	done
	echo "FAIL: '$2' did not appear in $1" >&2
	return 1
}

# wait_for_window NAME: the id of a visible window of that name that is not in $known
# (15 s at most).
wait_for_window() {
	local id
	for _ in $(seq 1 150); do
		for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
			case " ${known:-} " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
		done
		sleep 0.1
	done
	return 1
}

# wait_gone WINDOW: until the window is destroyed or no longer shown (15 s at most).
wait_gone() {
	for _ in $(seq 1 150); do
		xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
		xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
		sleep 0.1
	done
	return 1
}

# build_sample SOURCE NAME: builds $out/NAME from SOURCE as a Be API programmer does, by
# `g++ NAME.cpp -lbe` in $out, with the SDK's headers ($include) and library ($libdir) found
# through the compiler's search paths. The compiler's complaints are in $out/build.err.
build_sample() {
	cp "$1" "$out/$2.cpp" || return 1
	if ! (cd "$out" && CPATH=$include LIBRARY_PATH=$libdir g++ "$2.cpp" -lbe -o "$2") \
		2>"$out/build.err"; then
		echo "FAIL: the sample $(basename "$1") does not build:" >&2
		head -n 30 "$out/build.err" >&2
		return 1
	fi
}
