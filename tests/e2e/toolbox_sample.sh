#!/usr/bin/env bash
# The toolbox sample, built with g++ prog.cpp -lbe, on Xvfb: class information, Latin-1 text,
# status texts, Debug.h's PRINT, BAppFileInfo, the bell, DoForEach, and a PNG written by the
# translator roster, which is then read as an image. The window is saved as a PNG.
set -u
include=$1
libdir=$2
source=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

build_sample "$source" toolbox_sample || exit 1

start_xvfb || exit 1
trap 'kill "$app" 2>/dev/null; stop_xvfb' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl LD_LIBRARY_PATH=$libdir
picture="$out/picture.png"
rm -f "$picture"

"$out/toolbox_sample" "$picture" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || { cat "$out/sample.err" >&2; exit 1; }
window=$(xdotool search --sync --onlyvisible --name '^Toolbox$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Toolbox window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

status=0
for line in "class_name: BListView" "is_kind_of(BView, BListView): yes" \
	"is_instance_of(BView, BView): no" "from Latin-1: Café crème" \
	"strerror(B_ENTRY_NOT_FOUND): No such file or directory" \
	"strerror(B_BAD_PORT_ID): Bad port ID" "saved PNG: Success" \
	"app info: application/x-vnd.Sample-Toolbox 1.2" "beep: rang" \
	"DoForEach: 5 long lines" "stopwatch toolbox ran"; do
	grep -qxF "$line" "$out/sample.out" || { echo "FAIL: no line '$line'" >&2; status=1; }
done
grep -qxF "debug: 6 results so far" "$out/sample.err" || { echo "FAIL: PRINT said nothing" >&2; status=1; }
[ $status = 0 ] || { cat "$out/sample.out" >&2; exit 1; }

# The translator's PNG is an image others read.
[ "$(identify -format '%m %wx%h' "$picture")" = "PNG 40x30" ] || { echo "FAIL: picture" >&2; exit 1; }
expect_pixel "$picture" 2 2 220 30 30 2 "red of the picture" || exit 1
expect_pixel "$picture" 15 15 30 30 220 2 "blue square of the picture" || exit 1

sleep 0.3
shot="$out/toolbox_sample.png"
import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
dark=$(convert "$shot" -crop "300x150+$((X + 4))+$((Y + 2))" -threshold 50% -negate \
	-format "%[fx:mean*w*h]" info:)
[ "${dark%.*}" -ge 600 ] || { echo "FAIL: the results are not listed ($dark dark pixels)" >&2; exit 1; }
echo "PASS: screenshot in $shot"
