#!/usr/bin/env bash
# Every public header compiles on its own, as the first and only include of a file, in C++
# as older Be API programs are written (gnu++11) and as new ones are (gnu++20).
set -u
include=$1
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for std in gnu++11 gnu++20; do
	for header in "$include"/*.h; do
		name=$(basename "$header")
		printf '#include <%s>\n' "$name" >"$work/one.cpp"
		if ! g++ -std=$std -fsyntax-only -Wall -Wextra -Wno-multichar -I "$include" \
			"$work/one.cpp" 2>"$work/err"; then
			echo "FAIL: $name does not compile on its own ($std):" >&2
			head -n 20 "$work/err" >&2
			status=1
		fi
	done
done
[ $status = 0 ] && echo "PASS: every header compiles on its own"
exit $status
