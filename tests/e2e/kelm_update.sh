#!/usr/bin/env bash
# Help > Check for update as a person uses it, on Xvfb with the SDL backend, against a real
# nginx on loopback. A key pair made here signs two update scripts: the first carries an install
# script that unpacks a tar file into the folder it is given (the program's own, a copy in a
# temporary folder); the second has none, so the downloaded file is opened by its type and
# removed once that program has ended. Leaves PNGs of the alerts in the output folder.
set -u
kelm=$1
sign=$2
local_nginx=$3
xclose=$4
out=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$out"

work=$(mktemp -d /tmp/kelm-update-e2e-XXXXXX)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_RUNTIME_DIR" \
	"$work/app" "$work/bin" "$work/keys" "$work/out" "$work/package"
chmod 700 "$XDG_RUNTIME_DIR"
export PATH="$work/bin:$PATH"

app=
pid=
nginx_pid=
cleanup() {
	[ -n "$app" ] && kill "$app" 2>/dev/null
	if [ -n "$nginx_pid" ]; then
		exec {NGINX[1]}>&- 2>/dev/null
		wait "$nginx_pid" 2>/dev/null
	fi
	stop_xvfb
	[ -n "$pid" ] && rm -f "/tmp/upgradeinfo$pid" "/tmp/upgradefile$pid" "/tmp/upgradescript$pid"
	rm -rf "$work"
}
trap cleanup EXIT
start_xvfb || exit 1
unset WAYLAND_DISPLAY
export KELM_BACKEND=sdl

fail() {
	echo "FAIL: $*" >&2
	tail -n 20 "$out/kelm.err" >&2
	exit 1
}

wait_for_file() {
	for _ in $(seq 1 150); do
		[ -e "$1" ] && return 0
		sleep 0.1
	done
	return 1
}

# snapshot WINDOW FILE: a PNG of one window.
snapshot() {
	eval "$(xdotool getwindowgeometry --shell "$1")"
	import -window root "$out/screen.png"
	convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}

# help_title: the screen position of the menu title "Help", the ninth of the ten in the menu
# bar (File ... Help, Add-ons), found as the ninth run of dark columns in the bar's text row.
help_title() {
	eval "$(xdotool getwindowgeometry --shell "$window")"
	import -window root "$out/screen.png"
	local runs
	runs=$(convert "$out/screen.png" -crop "${WIDTH}x12+$X+$((Y + 7))" +repage -colorspace Gray \
		-scale "${WIDTH}x1!" -depth 8 txt:- | tail -n +2 |
		sed -E 's/^([0-9]+),0: \(([0-9.]+).*/\1 \2/' |
		awk '{ dark = $2 < 200; if (dark && !on) { start = $1; on = 1 } if (dark) last = $1;
		       if (!dark && on && $1 - last > 6) { print start, last; on = 0 } }
		     END { if (on) print start, last }')
	[ "$(echo "$runs" | wc -l)" = 10 ] || fail "the menu bar does not show ten titles: $runs"
	local first last
	read -r first last < <(echo "$runs" | sed -n 9p)
	echo "$((X + (first + last) / 2)) $((Y + 13))"
}

# check_for_update: a click on Help opens it with no item chosen; Down twice reaches its second
# item.
check_for_update() {
	xdotool mousemove $help click 1
	wait_for_window '^menu$' >/dev/null || fail "the Help menu did not open"
	xdotool key Down Down Return
}

# The key pair: the secret half stays in this folder, the program gets the public half.
"$sign" keygen "$work/keys/secret" "$work/keys/public" || fail "keygen failed"
[ "$(stat -c %a "$work/keys/secret")" = 600 ] || fail "the secret key is not private"
# A secret key is never made inside a repository, never written over an existing file and
# never used once others may read it.
mkdir -p "$work/repo/.git" "$work/repo/tools/keys"
"$sign" keygen "$work/repo/tools/keys/secret" "$work/repo/tools/keys/public" 2>"$out/sign.err" &&
	fail "keygen made a secret key inside a git work tree"
grep -q 'git work tree' "$out/sign.err" || fail "keygen said: $(cat "$out/sign.err")"
ls "$work/repo/tools/keys" | grep -q . && fail "keygen left a file inside the work tree"
before=$(cat "$work/keys/secret")
"$sign" keygen "$work/keys/secret" "$work/keys/other" 2>/dev/null && fail "keygen overwrote a key"
[ "$(cat "$work/keys/secret")" = "$before" ] || fail "keygen changed an existing secret key"
"$sign" keygen "$work/keys/orphan" "$work/keys/public" 2>/dev/null && fail "keygen overwrote a public key"
[ -e "$work/keys/orphan" ] && fail "keygen kept a secret key without its public half"
cp "$work/keys/secret" "$work/keys/shared" && chmod 644 "$work/keys/shared"
printf 'Update information\n' >"$work/script"
"$sign" sign "$work/keys/shared" "$work/script" >/dev/null 2>&1 &&
	fail "a secret key that others may read was used"
export KELM_TEST_UPDATE_KEY=$(cat "$work/keys/public")

coproc NGINX { "$local_nginx"; }
nginx_pid=$NGINX_PID
read -r www <&"${NGINX[0]}" && read -r port <&"${NGINX[0]}" || fail "nginx did not start"
export KELM_UPDATE_URL="http://127.0.0.1:$port/updaterdemo"

# The upgrade: a tar file of two files, installed into the folder the script is given.
printf 'new program\n' >"$work/package/Kelm.new"
printf 'read me\n' >"$work/package/README"
tar -cf "$www/kelm-1001.tar" -C "$work/package" . || fail "tar failed"
cat >"$work/script" <<SCRIPT
Update information for Kelm

[version]
1001

[message]
Version 1001 corrects the find window.

[file]
http://127.0.0.1:$port/kelm-1001.tar

[sha256]
$("$sign" sha256 "$www/kelm-1001.tar")

[execute]
#!/bin/sh
printf '%s\n' "\$#" "\$1" "\$2" > '$work/out/args'
tar -xf "\$2" -C "\$1" && rm -f "\$2"
SCRIPT
"$sign" sign "$work/keys/secret" "$work/script" >"$www/updaterdemo" || fail "signing failed"
head -n 1 "$www/updaterdemo" | grep -qx '\[signature\]' || fail "the signed script has no signature block"

# The program runs from a folder of its own, which the install script writes into.
cp "$kelm" "$work/app/Kelm"
cd "$work"
"$work/app/Kelm" -nosplash >"$out/kelm.out" 2>"$out/kelm.err" &
app=$!
pid=$app
window=$(wait_for_window '^Untitled - 1$') || fail "no window 'Untitled - 1'"
sleep 0.5
help=$(help_title) || exit 1

check_for_update
alert=$(wait_for_window '^Upgrade available$') || fail "no 'Upgrade available' alert"
sleep 0.5
snapshot "$alert" "$out/kelm_update_available.png"
# Return is the default button, the rightmost: "Upgrade!".
xdotool key Return
wait_gone "$alert" || fail "the alert stayed"
wait_for_file "$work/app/README" || fail "the install script did not unpack the upgrade"
wait_for_file "$work/app/Kelm.new" || fail "Kelm.new did not appear"
[ "$(cat "$work/app/Kelm.new")" = 'new program' ] || fail "Kelm.new holds the wrong bytes"
[ "$(cat "$work/out/args")" = "2
$work/app
/tmp/upgradefile$app" ] || fail "the install script got: $(cat "$work/out/args")"
# The script's file goes once the check has seen the script end (it asks every half second).
left_behind() {
	local f
	for f in /tmp/upgradeinfo$app /tmp/upgradefile$app /tmp/upgradescript$app; do
		[ -e "$f" ] || [ -L "$f" ] && echo "$f"
	done
}
for _ in $(seq 1 100); do
	[ -z "$(left_behind)" ] && break
	sleep 0.1
done
[ -z "$(left_behind)" ] || fail "working files were left behind: $(left_behind)"
# A message would follow at once; nothing to wait for when all went well but a moment.
sleep 0.5
xdotool search --onlyvisible --name '^Update$' >/dev/null 2>&1 && fail "a completed upgrade showed a message"

# The same without an install script: the file is opened by the program of its type, and
# removed only after that program has ended.
cat >"$work/bin/kelm-upgrade-viewer" <<VIEWER
#!/bin/sh
cp "\$1" '$work/out/viewed.tmp' && mv '$work/out/viewed.tmp' '$work/out/viewed'
printf '%s\n' "\$1" > '$work/out/viewed-path'
while [ ! -e '$work/out/release' ]; do sleep 0.05; done
VIEWER
chmod 755 "$work/bin/kelm-upgrade-viewer"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=kelm-upgrade-viewer %%f\n' \
	>"$XDG_DATA_HOME/applications/kelm-upgrade-viewer.desktop"
printf '[Default Applications]\napplication/x-kelm-upgrade=kelm-upgrade-viewer.desktop\n' \
	>"$XDG_CONFIG_HOME/mimeapps.list"
printf 'a package for the viewer\n' >"$www/kelm-1001.kup"
cat >"$work/script" <<SCRIPT
Update information for Kelm

[version]
1001

[message]
Version 1001 opens its own package.

[webpage]
http://127.0.0.1:$port/notes.html

[file]
http://127.0.0.1:$port/kelm-1001.kup

[sha256]
$("$sign" sha256 "$www/kelm-1001.kup")
SCRIPT
"$sign" sign "$work/keys/secret" "$work/script" >"$www/updaterdemo.new" &&
	mv "$www/updaterdemo.new" "$www/updaterdemo" || fail "signing failed"

check_for_update
alert=$(wait_for_window '^Upgrade available$') || fail "no second 'Upgrade available' alert"
sleep 0.5
snapshot "$alert" "$out/kelm_update_available_more_info.png"
xdotool key Return
wait_for_file "$work/out/viewed" || fail "the downloaded file was not opened by its type"
[ "$(cat "$work/out/viewed")" = 'a package for the viewer' ] || fail "the viewer got other bytes"
[ "$(cat "$work/out/viewed-path")" = "/tmp/upgradefile$app" ] || fail "the viewer got $(cat "$work/out/viewed-path")"
sleep 1
[ -e "/tmp/upgradefile$app" ] || fail "the downloaded file went while its program still ran"
touch "$work/out/release"
for _ in $(seq 1 50); do
	[ -e "/tmp/upgradefile$app" ] || break
	sleep 0.1
done
[ -e "/tmp/upgradefile$app" ] && fail "the downloaded file stayed after its program ended"

# A script that is not signed is refused before anything of it is used.
fetched=$(grep -c 'kelm-1001.kup' "$www/../access.log")
tail -n +3 "$www/updaterdemo" >"$www/updaterdemo.new" && mv "$www/updaterdemo.new" "$www/updaterdemo"
rm -f "$work/out/viewed"
check_for_update
alert=$(wait_for_window '^Update$') || fail "an unsigned script was not refused"
sleep 0.5
snapshot "$alert" "$out/kelm_update_refused.png"
xdotool key Return
wait_gone "$alert" || fail "the refusal stayed"
[ -e "$work/out/viewed" ] && fail "an unsigned script's file was opened"
[ "$(grep -c 'kelm-1001.kup' "$www/../access.log")" = "$fetched" ] ||
	fail "an unsigned script's file was downloaded"

"$xclose" "$window"
wait "$app"
app_status=$?
app=
[ "$app_status" = 0 ] || fail "Kelm exited with $app_status"
echo "PASS"
