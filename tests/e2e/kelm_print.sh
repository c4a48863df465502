#!/usr/bin/env bash
# Printing as a person does it, on Xvfb with the SDL backend, to a real CUPS (run under
# with-cups): Ctrl+P in an editor window holding a 200-line file asks for the page setup, then
# for the job; the test queue is chosen in the print dialog over the default printer, with two
# copies that the server counts, and the PDF comes out with the pages the trace counted, page
# 2 starting where page 1 stopped. The toolbar's Print then asks only for the job, with the
# printer chosen before. Pictures of the dialogs, the window and two printed pages in $out.
set -u
kelm=$1
xclose=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"
: "${KELM_TEST_QUEUE:?run under with-cups}"

work=$(mktemp -d /tmp/kelm-print-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/src"
chmod 700 "$XDG_RUNTIME_DIR"

start_xvfb || exit 1
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	app_state "${app:-}"
	tail -n 20 "$out/kelm.err" >&2
	[ -n "${KELM_CUPS_LOG:-}" ] && tail -n 20 "$KELM_CUPS_LOG" >&2
	exit 1
}

# snapshot WINDOW FILE: a PNG of the window as it is on screen.
snapshot() {
	eval "$(xdotool getwindowgeometry --shell "$1")"
	import -window root "$work/screen.png"
	convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}

# click_in WINDOW X Y: a left click at a point of the window.
click_in() {
	eval "$(xdotool getwindowgeometry --shell "$1")"
	xdotool mousemove $((X + $2)) $((Y + $3)) click 1
	sleep 0.3
}

# pdfs FOLDER: the finished PDFs there (cups-pdf writes each under a temporary name first).
pdfs() {
	ls "$1" 2>/dev/null | grep -E 'job_[0-9]+\.pdf$'
}

# wait_for_pdf FOLDER COUNT: the path of the COUNT-th PDF once pdfinfo reads it whole.
wait_for_pdf() {
	local name last=-1 size
	for _ in $(seq 1 900); do
		name=$(pdfs "$1" | sort -t_ -k2 -n | sed -n "${2}p")
		if [ -n "$name" ]; then
			size=$(stat -c %s "$1/$name")
			if [ "$size" = "$last" ] && pdfinfo "$1/$name" >/dev/null 2>&1; then
				echo "$1/$name"
				return 0
			fi
			last=$size
		fi
		sleep 0.1
	done
	return 1
}

seq 1 200 | sed 's/^/Line /' >"$work/src/lines.cpp"
"$kelm" -nosplash >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!
empty=$(wait_for_window '^Untitled - 1$') || fail "no window 'Untitled - 1'"
"$(dirname "$kelm")/be-open" --signature application/x-vnd.Merrow58-Kelm --app "$kelm" \
	"$work/src/lines.cpp" || fail "be-open could not hand the file over"
known="$empty"
editor=$(wait_for_window '^lines.cpp$') || fail "no window for lines.cpp"
sleep 1
"$xclose" "$empty"
wait_gone "$empty" || fail "the empty window did not close"

# Ctrl+P without settings: page setup first.
click_in "$editor" 300 200
xdotool key ctrl+p
known="$editor"
setup=$(wait_for_window '^Page Setup$') || fail "Ctrl+P asked for no page setup"
sleep 0.5
snapshot "$setup" "$out/kelm_print_page_setup.png"
xdotool key Return
wait_gone "$setup" || fail "Return did not confirm the page setup"

known="$editor $setup"
print=$(wait_for_window '^Print$') || fail "the confirmed page setup led to no print dialog"
sleep 0.5
# The default printer is the other queue; the test queue comes next in the printer menu.
click_in "$print" 260 26
sleep 0.5
import -window root "$out/kelm_print_menu.png"
xdotool key Down Return
sleep 0.5
# Two copies: the server is asked for them, cups-pdf still writes the document once.
click_in "$print" 112 139
xdotool key End BackSpace BackSpace BackSpace
xdotool type --delay 30 '2'
sleep 0.3
snapshot "$print" "$out/kelm_print_dialog.png"
xdotool key Return
wait_gone "$print" || fail "Return did not start the job"

pdf=$(wait_for_pdf "$KELM_TEST_PDFS" 1) || fail "no PDF from the chosen queue"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
case "$pdf" in *lines.cpp*) ;; *) fail "the job is not named after the window: $pdf" ;; esac
pdftoppm -r 72 -f 1 -l 1 -png -singlefile "$pdf" "$out/kelm_print_page1"
pdftoppm -r 72 -f 2 -l 2 -png -singlefile "$pdf" "$out/kelm_print_page2"
# Page 1 ends on a whole line and page 2 goes on with the next one.
page_lines() { pdftotext -layout -f "$2" -l "$2" "$1" - | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' | grep -v '^$'; }
first1=$(page_lines "$pdf" 1 | head -n 1)
last1=$(page_lines "$pdf" 1 | tail -n 1)
first2=$(page_lines "$pdf" 2 | head -n 1)
lastpage=$(page_lines "$pdf" "$pages" | tail -n 1)
[ "$first1" = "Line 1" ] || fail "page 1 starts with '$first1'"
[ "$first2" = "Line $(( ${last1#Line } + 1 ))" ] || fail "page 1 ends with '$last1', page 2 starts with '$first2'"
[ "$lastpage" = "Line 200" ] || fail "the last page ends with '$lastpage'"

# The toolbar's Print button (the fifth, after a gap) prints again and asks only for the job;
# cancelled, it prints nothing.
snapshot "$editor" "$out/kelm_print_editor.png"
known="$editor $setup $print"
click_in "$editor" 132 44
again=$(wait_for_window '^Print$') || fail "the toolbar's Print button showed no print dialog"
xdotool search --onlyvisible --name '^Page Setup$' >/dev/null 2>&1 &&
	fail "the second Print asked for the page setup again"
sleep 0.5
snapshot "$again" "$out/kelm_print_again.png"
# It offers the printer chosen the first time, not the default one.
convert "$out/kelm_print_dialog.png" -crop 340x24+80+12 +repage "$work/chosen.png"
convert "$out/kelm_print_again.png" -crop 340x24+80+12 +repage "$work/again.png"
[ "$(compare -metric AE "$work/chosen.png" "$work/again.png" null: 2>&1)" = 0 ] ||
	fail "the second print dialog does not offer the printer chosen first"
xdotool key Escape
wait_gone "$again" || fail "Escape did not cancel the print dialog"

"$xclose" "$editor"
for _ in $(seq 1 100); do
	kill -0 "$app" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "Kelm still runs after its last window closed"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "Kelm exited with $status"

# The trace: two Prints, one of which printed; its page count is the PDF's.
[ "$(grep -cx 'KelmTextView Print' "$out/kelm.out")" = 2 ] || fail "not two 'KelmTextView Print' lines"
[ "$(grep -c '^Pages=' "$out/kelm.out")" = 1 ] || fail "the cancelled Print counted pages"
grep -qx "Pages=$pages" "$out/kelm.out" || fail "the PDF has $pages pages, the trace: $(grep '^Pages=' "$out/kelm.out")"
lines=$(sed -n 's/^Lines=//p' "$out/kelm.out")
[ "$lines" = "${last1#Line }" ] || fail "the trace holds $lines lines a page, page 1 $last1"
# 200 lines and the empty one after the last line break.
[ "$pages" = $(( (201 + lines - 1) / lines )) ] || fail "$pages pages for 201 lines of $lines a page"
total=
for _ in $(seq 1 100); do
	total=$(sed -n 's/.* total \([0-9]*\) .*/\1/p' "$KELM_CUPS_PAGE_LOG" 2>/dev/null)
	[ -n "$total" ] && break
	sleep 0.1
done
[ "$total" = $(( 2 * pages )) ] || fail "the server printed '$total' pages for 2 copies of $pages"
[ -z "$(pdfs "$KELM_OTHER_PDFS")" ] || fail "the default printer got a job: $(pdfs "$KELM_OTHER_PDFS")"
[ "$(pdfs "$KELM_TEST_PDFS" | wc -l)" = 1 ] || fail "the chosen queue got $(pdfs "$KELM_TEST_PDFS" | wc -l) PDFs"
echo "PASS: Ctrl+P printed $pages pages of $lines lines on $KELM_TEST_QUEUE (pictures in $out)"
