#!/usr/bin/env bash
# Installs the build into a scratch root and checks the scanner backend's
# files: the library and the link under the entry points' name in the SANE
# backend folder, the dll.d entry, and the scrambled configuration (under the
# name of each library file) naming the installed feature file.
#   install_test.sh BUILD_DIR SCANCONF
set -eu
build=$1; scanconf=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" > "$root.log" 2>&1 || { cat "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
lib=$(find "$root" -name 'libsane-Vostrik08.so.1' -path '*/sane/*' | head -1)
[ -n "$lib" ] || { echo "backend library not installed" >&2; exit 1; }
dir=$(dirname "$lib")
[ "$(readlink "$dir/libsane-Vostrik08_1_0_0.so.1")" = "libsane-Vostrik08.so.1" ] || { echo "no link under the entry points' name" >&2; exit 1; }
[ -e "$dir/libsane-Vostrik08_1_0_0.so.1" ]
[ "$(cat "$root/etc/sane.d/dll.d/Vostrik08")" = "Vostrik08_1_0_0" ]
feature=$("$scanconf" unscramble "$root/etc/sane.d/Vostrik08_1_0_0.conf" - | awk '$1 == "usb" { print $4 }')
# A program linked against libsane-Vostrik08 reads the file of that name.
cmp "$root/etc/sane.d/Vostrik08_1_0_0.conf" "$root/etc/sane.d/Vostrik08.conf" || { echo "Vostrik08.conf not installed" >&2; exit 1; }
[ -n "$feature" ] && [ -f "$root$feature" ] || { echo "configured feature file $feature not installed" >&2; exit 1; }
"$scanconf" unscramble "$root$feature" - | grep -qx '\[INTEGERS\]'
nm -D --defined-only "$lib" | grep -c ' T sane_Vostrik08_1_0_0_' | grep -qx 13
echo "scanner backend install: ok"
