#!/usr/bin/env bash
# The storage sample, built as a Be API programmer builds it (g++ prog.cpp -lbe), on Xvfb: it
# lists a folder with its file types and links, follows files created, renamed and removed
# from outside by the node monitor, and answers a query on Q. Its window is saved as a PNG.
set -u
include=$1
libdir=$2
source=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

build_sample "$source" storage_sample || exit 1

# A folder on a small volume of its own where there is one, so that the query's walk is short.
parent=/dev/shm
[ -w "$parent" ] || parent=${TMPDIR:-/tmp}
folder=$(mktemp -d "$parent/kelm-storage-sample-XXXXXX")
start_xvfb || exit 1
trap 'kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$folder"' EXIT
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl LD_LIBRARY_PATH=$libdir

printf 'plain words\n' >"$folder/notes.txt"
printf '<html><body>hi</body></html>\n' >"$folder/page.html"
convert -size 4x4 xc:red "$folder/picture.png"
mkdir "$folder/projects"
ln -s notes.txt "$folder/shortcut"

"$out/storage_sample" "$folder" >"$out/sample.out" 2>"$out/sample.err" &
app=$!
wait_for_line "$out/sample.out" ready 10 || { cat "$out/sample.err" >&2; exit 1; }
grep -q "^volumes [1-9][0-9]*, boot volume found$" "$out/sample.out" ||
	{ echo "FAIL: no volumes listed" >&2; cat "$out/sample.out" >&2; exit 1; }
window=$(xdotool search --sync --onlyvisible --name '^Storage$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Storage window" >&2; exit 1; }

# Files changed by someone else show up as they change.
printf 'more\n' >"$folder/fresh.txt"
wait_for_line "$out/sample.out" "created fresh.txt" 5 || exit 1
mv "$folder/fresh.txt" "$folder/renamed.txt"
wait_for_line "$out/sample.out" "moved renamed.txt" 5 || exit 1
rm "$folder/page.html"
wait_for_line "$out/sample.out" "removed page.html" 5 || exit 1

# update_mime_info gave the untyped files their types.
[ "$(getfattr --only-values -n user.mime_type "$folder/notes.txt" 2>/dev/null | tr -d '\0')" = text/plain ] ||
	{ echo "FAIL: notes.txt has no file type" >&2; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100)) $((Y + 20)) click 1
xdotool key q
wait_for_line "$out/sample.out" "query found 2" 10 || { cat "$out/sample.out" >&2; exit 1; }
sleep 0.5

shot="$out/storage_sample.png"
import -window root "$shot" || { echo "FAIL: no screenshot" >&2; exit 1; }
status=0
expect_pixel "$shot" $((X + 4)) $((Y + 4)) 216 216 216 2 "window background" || status=1
# Text in the list (five entries) and in the status line.
dark=$(convert "$shot" -crop "300x80+$((X + 10))+$((Y + 10))" -threshold 50% -negate \
	-format "%[fx:mean*w*h]" info:)
[ "${dark%.*}" -ge 200 ] || { echo "FAIL: the list shows no entries ($dark dark pixels)" >&2; status=1; }
dark=$(convert "$shot" -crop "300x14+$((X + 8))+$((Y + 278))" -threshold 50% -negate \
	-format "%[fx:mean*w*h]" info:)
[ "${dark%.*}" -ge 40 ] || { echo "FAIL: no status line ($dark dark pixels)" >&2; status=1; }
[ $status = 0 ] || exit 1

xdotool key --window "$window" alt+F4 2>/dev/null
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
echo "PASS: screenshot in $shot"
