#!/usr/bin/env bash
# Stages the install of this build once for the SDK tests: DESTDIR=STAGE under PREFIX.
set -eu
build=$1
stage=$2
prefix=$3
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 ||
	{ cat "$stage.log" >&2; exit 1; }
echo "staged $prefix in $stage"
