#!/usr/bin/env bash
# The main job on an already built tree: demo.sh <build dir>
# Builds the sample pipeline (a source feeding a tee, one branch printing,
# one recording) from samples/tee.pipe and runs it, then shows what flowed.
# Then prints three sample pages with hpe-print, the sample print filter,
# through the family-u engine core and the real family-u plug-ins (the
# Brakkan platform and the Torvesh print mode) into printer command files
# <build dir>/<page>.prn, and lists each file's commands with hpe-decode:
# - samples/photo-page.ppm (colour) and samples/gray-page.pgm (gray) through
#   the settings object's built-in pipeline: sharpening, colour conversion
#   through a table made by make-colortable, expansion, halftoning, dot
#   management, swath building and the command generator;
# - samples/binary-page.cmyk, pre-separated binary CcMmYyK (7 planes, 203 x 120),
#   through a pipe file that leaves the contone and halftoning elements out:
#   swath building and the command generator only.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/release}" && pwd)

echo "built libraries:"
ls "$build/lib" | grep -E '^libvsd.*\.so$' || true
echo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
"$build/bin/vsd-pipe" "$root/samples/tee.pipe" > output.txt || status=$?

# Repeated lines are shown once with their count.
echo "pipeline output (repeated lines counted):"
awk 'NR > 1 && $0 != last { print (n > 1 ? sprintf("%6d x ", n) : "         ") last; n = 0 }
     { last = $0; n++ }
     END { if (NR) print (n > 1 ? sprintf("%6d x ", n) : "         ") last }' output.txt
echo
if [ -f recording.txt ]; then
  echo "recorded by the second branch: $(grep -c '^QObject$' recording.txt) messages; the first and the last:"
  head -n 4 recording.txt | sed 's/^/    /'
  echo "    ..."
  tail -n 4 recording.txt | sed 's/^/    /'
fi
echo

# The prints: hpe-print loads the engine core by path; the mechanism and
# print-head prefixes point at a folder holding the framework library and
# the two plug-ins, as a printer's install would.
plugins() {
  mkdir "$1"
  ln -s "$build/lib/libvsduflib.so" "$1/vsdflib"
  ln -s "$build/lib/libvsduhpep.so" "$1/vsdhpep"
  ln -s "$build/lib/libvsduhpeh.so" "$1/vsdhpeh"
}
plugins builtin
plugins piped
# A pipe file beside the plug-ins replaces the built-in pipeline.
cat > piped/vsdpipe.dbg <<'PIPE'
element ESwathBuilder
property Name SwathBuilder
element EPrintCommandGenerator
property Name CommandGenerator
connect SwathBuilder 0 CommandGenerator 0
sink SwathBuilder
source CommandGenerator
PIPE
"$build/bin/make-colortable" "$work/colors.lut"

# print <plug-in folder> <output name> <input> [hpe-print options]
print() {
  local folder=$1 name=$2 input=$3
  shift 3
  echo "printing samples/$input with hpe-print:"
  # The command file of an earlier run must not pass for this run's.
  rm -f "$build/$name.prn"
  "$build/bin/hpe-print" --engine "$build/lib/libvsduhpec.so" \
    --mechanism "$work/$folder/vsd" --printhead "$work/$folder/vsd" --common "$build/lib/libvsdu" \
    --color-table "$work/colors.lut" --printer-id 142 --media 1 --quality 2 --resolution 600 --tray 2 \
    --input "$root/samples/$input" --output "$build/$name.prn" "$@" 2>&1 |
    grep -v -E '^(Processing pipe file|Instantiating|Setting |Connecting )' || true
  if [ -f "$build/$name.prn" ]; then
    echo "printer command file $build/$name.prn, its commands:"
    "$build/bin/hpe-decode" "$build/$name.prn" || status=1
  else
    status=1
  fi
  echo
}
print builtin test-page test-page.ppm
print builtin photo-page photo-page.ppm
print builtin gray-page gray-page.pgm
print piped binary-page binary-page.cmyk --format 18 --width 203 --height 120 --planes 7
exit $status
