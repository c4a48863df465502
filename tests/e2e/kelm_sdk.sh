#!/usr/bin/env bash
# The installed SDK, as a developer uses it from a shell: the staged files, a Be API program
# built with pkg-config and with the plain `gcc prog.cpp -lbe` of the IDE, the kelm command's
# answers, and the Debian package's contents, dependencies and control files (checked by
# lintian too, where it is installed).
set -u
build=$1
root=$2     # the staged prefix: DESTDIR + PREFIX
source=$3
out=$4
rm -rf "$out"
mkdir -p "$out"
failed=0
fail() {
	echo "FAIL: $*" >&2
	failed=1
}

# The files, with every public header of the source tree.
for f in bin/Kelm bin/kelm bin/be-open bin/kelm-rc lib/libbe.so.0 lib/be/display-sdl.so lib/be/be-open.so lib/be/kelm-command.so lib/libbe.so lib/pkgconfig/be.pc \
	share/applications/kelm.desktop share/mime/packages/kelm.xml share/man/man1/kelm.1.gz \
	share/icons/hicolor/16x16/apps/kelm.png share/icons/hicolor/32x32/apps/kelm.png \
	share/icons/hicolor/64x64/apps/kelm.png share/icons/hicolor/128x128/apps/kelm.png; do
	[ -e "$root/$f" ] || fail "$f is not installed"
done
for h in "$source"/platform/include/*.h; do
	cmp -s "$h" "$root/include/be/$(basename "$h")" || fail "header $(basename "$h") is not installed"
done
ls "$root/include" | grep -qvx be && fail "files beside include/be: $(ls "$root/include")"
readelf -d "$root/lib/libbe.so.0" | grep -q 'Library soname: \[libbe.so.0\]' || fail "soname of libbe.so.0"
grep -q 'INPUT ( libbe.so.0 -lstdc++' "$root/lib/libbe.so" || fail "libbe.so is no linker script: $(head -c 200 "$root/lib/libbe.so")"
grep -qx 'Exec=kelm %F' "$root/share/applications/kelm.desktop" || fail "desktop entry does not run kelm %F"
for page in Kelm kelm be-open kelm-rc; do
	gzip -t "$root/share/man/man1/$page.1.gz" || fail "man page of $page"
	header=$(echo "$page" | tr '[:lower:]' '[:upper:]')
	zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH $header 1" || fail "man page header of $page"
done
[ "$(identify -format %wx%h "$root/share/icons/hicolor/64x64/apps/kelm.png")" = 64x64 ] || fail "64x64 icon"

# A Be API program in a folder with a blank, built as the README says.
work=$(mktemp -d /tmp/kelm-sdk-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/my prog"
cat >"$work/my prog/prog.cpp" <<'SOURCE'
#include <List.h>
#include <Message.h>
#include <String.h>
#include <stdio.h>
#include <vector>
int main()
{
	BString text("sdk");
	text << " works";
	BMessage message('TEST');
	message.AddString("text", text);
	const char* found = "";
	message.FindString("text", &found);
	std::vector<int> numbers = {1, 2, 3};
	printf("%s %zu\n", found, numbers.size());
	return 0;
}
SOURCE
cd "$work/my prog"
export PKG_CONFIG_PATH="$root/lib/pkgconfig"
gcc prog.cpp $(pkg-config --cflags --libs be) -o prog-pc 2>"$out/pc.err" || fail "pkg-config build: $(cat "$out/pc.err")"
[ "$(LD_LIBRARY_PATH="$root/lib" ./prog-pc)" = "sdk works 3" ] || fail "the pkg-config program printed '$(LD_LIBRARY_PATH="$root/lib" ./prog-pc 2>&1)'"
unset PKG_CONFIG_PATH
# The IDE's own command, with the environment Kelm gives it.
CPATH="$root/include/be" LIBRARY_PATH="$root/lib" LD_RUN_PATH="$root/lib" gcc prog.cpp -lbe 2>"$out/plain.err" ||
	fail "gcc prog.cpp -lbe: $(cat "$out/plain.err")"
[ "$(./a.out)" = "sdk works 3" ] || fail "a.out printed '$(./a.out 2>&1)'"
# Without the C++ runtime in the linker script, gcc could not link this.
gcc prog.cpp -I"$root/include/be" "$root/lib/libbe.so.0" -o nolib 2>/dev/null && fail "gcc linked C++ without the script?"

# The kelm command's answers that need no display.
"$root/bin/kelm" --help >"$out/help" 2>&1 || fail "kelm --help exited non-zero"
grep -q '^Usage: kelm \[OPTION\]... \[FILE\]...' "$out/help" || fail "kelm --help: $(cat "$out/help")"
[ "$("$root/bin/kelm" --version)" = "kelm (Kelm Development Studio) $(sed -n 's/^Version: //p' "$root/lib/pkgconfig/be.pc")" ] ||
	fail "kelm --version: $("$root/bin/kelm" --version)"
"$root/bin/kelm" "no such file.cpp" >"$out/missing.out" 2>"$out/missing.err"
status=$?
[ "$status" = 1 ] || fail "kelm with a missing file exited $status"
grep -qx "kelm: no such file.cpp: No such file or directory" "$out/missing.err" ||
	fail "kelm with a missing file said: $(cat "$out/missing.err")"
# No Kelm runs and none could show: said at once, with a failing status.
mkdir -p "$work/run" && chmod 700 "$work/run"
printf 'int x;\n' >"$work/shown.cpp"
env -u DISPLAY -u WAYLAND_DISPLAY -u KELM_BACKEND XDG_RUNTIME_DIR="$work/run" \
	"$root/bin/kelm" "$work/shown.cpp" >"$out/nodisplay.out" 2>"$out/nodisplay.err"
status=$?
[ "$status" = 1 ] || fail "kelm without a display exited $status"
grep -qx "kelm: no display: set DISPLAY, or run under xvfb-run" "$out/nodisplay.err" ||
	fail "kelm without a display said: $(cat "$out/nodisplay.err")"
"$root/bin/kelm" --frobnicate 2>"$out/option.err"
[ $? = 2 ] && grep -q "unknown option '--frobnicate'" "$out/option.err" || fail "kelm with a wrong option"

# The Debian package of this build, made in a folder of its own.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$out/cpack.log" 2>&1 ||
	{ cat "$out/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/deb/kelm_*_amd64.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
	fail "no kelm_<version>_amd64.deb"
else
	dpkg-deb --contents "$deb" >"$out/deb-contents.txt"
	for f in usr/bin/Kelm usr/bin/kelm usr/bin/be-open usr/bin/kelm-rc usr/lib/libbe.so.0 usr/lib/be/display-sdl.so usr/lib/be/be-open.so usr/lib/be/kelm-command.so \
		usr/lib/libbe.so usr/lib/pkgconfig/be.pc usr/include/be/Application.h \
		usr/share/applications/kelm.desktop usr/share/mime/packages/kelm.xml \
		usr/share/icons/hicolor/32x32/apps/kelm.png usr/share/man/man1/kelm.1.gz usr/share/man/man1/kelm-rc.1.gz \
		usr/share/doc/kelm/copyright usr/share/doc/kelm/changelog.gz usr/share/lintian/overrides/kelm; do
		grep -q " \./$f\$" "$out/deb-contents.txt" || fail "the package holds no /$f"
	done
	grep -q ' \./usr/local' "$out/deb-contents.txt" && fail "the package installs under /usr/local"
	dpkg-deb --field "$deb" Depends >"$out/deb-depends.txt"
	for lib in libsdl2-2.0-0 libcairo2 libcups2 libstdc++6; do
		grep -q "$lib" "$out/deb-depends.txt" || fail "Depends lacks $lib: $(cat "$out/deb-depends.txt")"
	done
	# The loader's cache through libc's trigger, not a maintainer script of ours.
	[ "$(dpkg-deb --info "$deb" triggers 2>&1)" = "activate-noawait ldconfig" ] ||
		fail "triggers: $(dpkg-deb --info "$deb" triggers 2>&1)"
	for script in preinst postinst prerm postrm; do
		dpkg-deb --info "$deb" "$script" >/dev/null 2>&1 && fail "the package has a $script"
	done
	# The changelog: gzip -9n (no time stamp, best compression), naming this version.
	dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kelm/changelog.gz >"$out/changelog.gz"
	[ "$(od -A n -t u1 -j 4 -N 5 "$out/changelog.gz" | tr -s ' ')" = " 0 0 0 0 2" ] ||
		fail "changelog.gz not made by gzip -9n: $(od -A n -t u1 -N 10 "$out/changelog.gz")"
	version=$(dpkg-deb --field "$deb" Version)
	zcat "$out/changelog.gz" | head -n 1 | grep -qxF "kelm ($version) unstable; urgency=medium" ||
		fail "changelog's first entry: $(zcat "$out/changelog.gz" | head -n 1)"
	# The maintainer is the packager's, from the build's settings, in the control file and changelog.
	maintainer=$(sed -n 's/^KELM_DEB_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
	[ -n "$maintainer" ] && [ "$(dpkg-deb --field "$deb" Maintainer)" = "$maintainer" ] ||
		fail "Maintainer '$(dpkg-deb --field "$deb" Maintainer)', the build says '$maintainer'"
	zcat "$out/changelog.gz" | grep -qF " -- $maintainer  " || fail "the changelog's trailer names another maintainer"
	# lintian, where it is installed: none of the packaging faults once reported. A placeholder
	# maintainer address is the packager's to set, so its tags are not among them.
	if command -v lintian >/dev/null; then
		lintian "$deb" >"$out/lintian.txt" 2>&1
		grep -E ': (lacks-ldconfig-trigger|maintscript-calls-ldconfig|no-copyright-file|no-changelog|debian-changelog-file-missing|syntax-error-in-debian-changelog|changelog-not-compressed-with-max-compression|package-contains-timestamped-gzip|unstripped-binary-or-object|unused-override|malformed-override|mismatched-override|binary-without-manpage)( |$)' \
			"$out/lintian.txt" >"$out/lintian-faults.txt" && fail "lintian: $(cat "$out/lintian-faults.txt")"
	fi
	cp "$deb" "$out/"
fi

[ "$failed" = 0 ] || exit 1
echo "PASS: the installed SDK and the package"
