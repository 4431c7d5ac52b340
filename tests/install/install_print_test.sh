#!/usr/bin/env bash
# install_print_test.sh <build dir> <source dir>
# Installs the build into a scratch root (DESTDIR: the scanner's files have
# absolute places) and checks the library folder:
# every print-path deliverable as libvsd<f><component>.so with the link
# libvsd<f><component> beside it, no installed library pointing back into
# the build tree. Then prints the sample page with the installed family-u
# engine core and plug-ins (the prefixes name the installed folder) and
# with the build tree's, and requires the two command files to be equal;
# the same for a family-r colour page printed with the colour correction
# (a calibration file and a colour cartridge's block made by make-coco).
# The maintenance side: inkcare in the prefix's bin folder and the
# package's component libraries in the package directory under the install
# root, DESTDIR honoured. The same install moved by `--prefix`: every file
# under the new prefix but those with fixed places (the SANE configuration
# and the package directory), the scanner's configuration naming the
# feature file where it went, and an install step that cannot be done
# failing the install. Then the sources are built once more over a
# staging tree (install root, PPD folder, USB device and lp inside it),
# installed there, and the installed inkcare shows the ink levels and
# cleans against the simulated printer.
set -eu
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
lib=$(find "$work/root" -name libvsduhpec.so -printf '%h\n' | head -n 1)
[ -n "$lib" ] || fail "no libvsduhpec.so installed"
deliverables="rflib qflib uflib mflib rhpec qhpec uhpec mhpec rhpeh qhpeh uhpeh mhpeh rhpep qhpep uhpep mhpep"
for d in $deliverables; do
  [ -f "$lib/libvsd$d.so" ] && [ ! -L "$lib/libvsd$d.so" ] || fail "libvsd$d.so is not installed as a file"
  [ -L "$lib/libvsd$d" ] || fail "libvsd$d (the name the engine loads) is not installed as a link"
  [ "$(readlink "$lib/libvsd$d")" = "libvsd$d.so" ] || fail "libvsd$d does not point at libvsd$d.so beside it"
  if readelf -d "$lib/libvsd$d.so" | grep -E 'R(UN)?PATH' | grep -q -F "$build"; then
    fail "libvsd$d.so still searches the build tree"
  fi
done

# The maintenance side, where its programs look for it.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
prefix=$(cache CMAKE_INSTALL_PREFIX)
root=$(cache VSD_INSTALL_ROOT)
[ -x "$work/root$prefix/bin/inkcare" ] || fail "inkcare is not installed in $prefix/bin"
if readelf -d "$work/root$prefix/bin/inkcare" | grep -E 'R(UN)?PATH' | grep -q -F "$build"; then
  fail "the installed inkcare still searches the build tree"
fi
for d in devstat hostlink jobctl usbchan; do
  so="$work/root${root}k4tide/lib/lib$d.so"
  [ -f "$so" ] && [ ! -L "$so" ] || fail "lib$d.so is not installed in ${root}k4tide/lib"
  if readelf -d "$so" | grep -E 'R(UN)?PATH' | grep -q -F "$build"; then
    fail "lib$d.so still searches the build tree"
  fi
done

# The install moved to another prefix when installing, as packagers do.
moved="$work/moved"
to=/opt/vsd
libdir=$(cache CMAKE_INSTALL_LIBDIR)
DESTDIR="$moved" cmake --install "$build" --prefix "$to" > "$work/moved.log" 2>&1 ||
  { cat "$work/moved.log" >&2; fail "cmake --install --prefix $to failed"; }
if grep -q "CMake Error" "$work/moved.log"; then
  cat "$work/moved.log" >&2
  fail "cmake --install --prefix $to reported errors"
fi
stray=$(cd "$moved" && find . ! -type d | sed 's/^\.//' | grep -v -e "^$to/" -e "^/etc/sane.d/" -e "^${root}k4tide/lib/" || true)
[ -z "$stray" ] || fail "installed outside $to, /etc/sane.d and ${root}k4tide/lib: $stray"
for d in $deliverables; do
  [ -f "$moved$to/$libdir/libvsd$d.so" ] || fail "libvsd$d.so is not installed in $to/$libdir"
  [ "$(readlink "$moved$to/$libdir/libvsd$d")" = "libvsd$d.so" ] || fail "libvsd$d is not linked in $to/$libdir"
done
sane="$moved$to/$libdir/sane"
[ -f "$sane/libsane-Vostrik08.so.1" ] || fail "the SANE backend is not installed in $to/$libdir/sane"
[ "$(readlink "$sane/libsane-Vostrik08_1_0_0.so.1")" = "libsane-Vostrik08.so.1" ] ||
  fail "the backend's link under its entry points' name is not installed in $to/$libdir/sane"
[ "$(cat "$moved/etc/sane.d/dll.d/Vostrik08")" = "Vostrik08_1_0_0" ] || fail "no dll.d entry for the backend"
for conf in Vostrik08_1_0_0.conf Vostrik08.conf; do
  "$build/bin/vsd-scanconf" unscramble "$moved/etc/sane.d/$conf" "$work/$conf.plain" ||
    fail "cannot read the installed $conf"
  [ "$(awk '$1 == "usb" { print $4 }' "$work/$conf.plain")" = "$to/share/vsd/scanner/Vostrik08.ftr" ] ||
    fail "the installed $conf names $(awk '$1 == "usb" { print $4 }' "$work/$conf.plain"), not the feature file under $to"
done
[ -f "$moved$to/share/vsd/scanner/Vostrik08.ftr" ] || fail "no feature file under $to"
[ -x "$moved$to/bin/inkcare" ] || fail "inkcare is not installed in $to/bin"
for d in devstat hostlink jobctl usbchan; do
  [ -f "$moved${root}k4tide/lib/lib$d.so" ] || fail "lib$d.so is not installed in ${root}k4tide/lib under DESTDIR"
done
# A link that cannot be made (a folder stands in its place) fails the install.
blocked="$work/blocked"
mkdir -p "$blocked$to/$libdir/sane/libsane-Vostrik08_1_0_0.so.1"
if DESTDIR="$blocked" cmake --install "$build" --prefix "$to" > "$work/blocked.log" 2>&1; then
  cat "$work/blocked.log" >&2
  fail "an install whose backend link could not be made succeeded"
fi
grep -q "libsane-Vostrik08_1_0_0.so.1" "$work/blocked.log" || { cat "$work/blocked.log" >&2; fail "the failed install does not name the link"; }

# The maintenance program built over a staging tree and installed into it
# (no DESTDIR: the tree is where it runs), with the compiler and sanitizers
# of this build, so that it loads the stand-ins this build made.
stage="$work/stage"
paths="-DVSD_CUPS_PPD_DIR=\\\"$stage/etc/cups/ppd/\\\" -DVSD_USBLP_PREFIX=\\\"$stage/dev/usb/lp\\\""
paths="$paths -DVSD_LP_COMMAND=\\\"$stage/bin/lp\\\""
cmake -S "$src" -B "$work/stage-build" -G "$(cache CMAKE_GENERATOR)" \
  -DCMAKE_MAKE_PROGRAM="$(cache CMAKE_MAKE_PROGRAM)" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$(cache CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(cache CMAKE_CXX_COMPILER_LAUNCHER)" \
  -DVSD_BUILD_TESTS=OFF -DVSD_BUILD_BENCH=OFF -DVSD_SANITIZE="$(cache VSD_SANITIZE)" \
  -DVSD_INSTALL_ROOT="$stage/usr/derivazuv/" -DCMAKE_INSTALL_PREFIX="$stage/usr" \
  -DCMAKE_CXX_FLAGS="$paths" > "$work/stage.log" 2>&1 &&
  cmake --build "$work/stage-build" --target inkcare devstat hostlink jobctl usbchan >> "$work/stage.log" 2>&1 &&
  cmake --install "$work/stage-build" --component maintenance >> "$work/stage.log" 2>&1 ||
  { cat "$work/stage.log" >&2; fail "building and installing the staged maintenance program failed"; }
VSD_INSTALLED_ROOT="$stage" VSD_INSTALLED_INKCARE="$stage/usr/bin/inkcare" VSD_BINARY_DIR="$build" \
  VSD_LIB_DIR="$build/lib" "$build/tests/installed_inkcare_test" > "$work/inkcare.log" 2>&1 ||
  { cat "$work/inkcare.log" >&2; fail "the installed inkcare failed"; }

# The sample page, once from each tree. The build tree's hpe-print is the
# caller; everything it loads comes from the tree the prefixes name.
"$build/bin/make-colortable" "$work/colors.lut"
"$build/bin/make-coco" lut "$work/coco.lut"
"$build/bin/make-coco" block --cyan 0.9 --magenta 0.95 --yellow 0.9 "$work/cartridge.bin"
# print <family> <library folder> <output> [hpe-print options]
print() {
  local f=$1 from=$2 out=$3
  shift 3
  "$build/bin/hpe-print" --engine "$from/libvsd${f}hpec.so" --mechanism "$from/libvsd$f" --printhead "$from/libvsd$f" \
    --common "$from/libvsd$f" --color-table "$work/colors.lut" --printer-id 142 --media 1 --quality 2 \
    --resolution 600 --tray 2 --output "$out" "$@" > "$work/print.log" 2>&1 ||
    { cat "$work/print.log" >&2; fail "printing family $f with the libraries of $from failed"; }
}
for f in u r; do
  options=(--input "$src/samples/test-page.ppm")
  if [ $f = r ]; then
    options=(--input "$src/samples/photo-page.ppm" --coco-file "$work/coco.lut" --coco-block "4:$work/cartridge.bin")
  fi
  print $f "$lib" "$work/installed-$f.prn" "${options[@]}"
  print $f "$build/lib" "$work/built-$f.prn" "${options[@]}"
  [ -s "$work/built-$f.prn" ] || fail "the build tree printed nothing for family $f"
  cmp "$work/installed-$f.prn" "$work/built-$f.prn" ||
    fail "the installed tree prints other bytes than the build tree for family $f"
done
echo "installed $(echo $deliverables | wc -w) print-path libraries; the family-u sample page prints the same" \
  "$(wc -c < "$work/built-u.prn") bytes from both trees, the corrected family-r page the same $(wc -c < "$work/built-r.prn")"
echo "installed again under --prefix $to: $(cd "$moved" && find . ! -type d | wc -l) files, the scanner configuration" \
  "naming the feature file there; an install whose link cannot be made fails"
echo "installed inkcare with libdevstat, libhostlink, libjobctl and libusbchan; the staged install shows the ink" \
  "levels and cleans"
