#!/usr/bin/env bash
# The main job on an already built tree: demo.sh <build dir>
# Builds the sample pipeline (a source feeding a tee, one branch printing,
# one recording) from samples/tee.pipe and runs it, then shows what flowed.
# Then prints sample pages with hpe-print, the sample print filter, into
# printer command files <build dir>/<page>.prn, and lists each file's
# commands with hpe-decode:
# - through the family-u engine core and the real family-u plug-ins (the
#   Brakkan platform and the Torvesh print mode):
#   samples/test-page.ppm, samples/photo-page.ppm (colour) and
#   samples/gray-page.pgm (gray) through the settings object's built-in
#   pipeline: sharpening, colour conversion through a table made by
#   make-colortable, expansion, halftoning, dot management, swath building
#   and the command generator; samples/binary-page.cmyk, pre-separated
#   binary CcMmYyK (7 planes, 203 x 120), through a pipe file that leaves
#   the contone and halftoning elements out: swath building and the command
#   generator only;
# - through the family-r engine core and the real family-r plug-ins (the
#   Hollund platform and the Quessa print mode): samples/photo-page.ppm
#   through the built-in pipeline in raster mode, once with the colour
#   correction ("HollundCoCo") from a calibration file "coco.lut" and a
#   colour cartridge's calibration block that make-coco writes, once
#   without, and says whether the two prints differ.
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

# The prints: hpe-print loads a family's engine core by path; the mechanism
# and print-head prefixes point at a folder holding that family's framework
# library and two plug-ins, as a printer's install would.
# plugins <folder> <family letter>
plugins() {
  mkdir "$1"
  ln -s "$build/lib/libvsd$2flib.so" "$1/vsdflib"
  ln -s "$build/lib/libvsd$2hpep.so" "$1/vsdhpep"
  ln -s "$build/lib/libvsd$2hpeh.so" "$1/vsdhpeh"
}
plugins builtin u
plugins piped u
plugins r-builtin r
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

# The family-r colour correction's data: the calibration file where the
# engine looks for it ("coco.lut" under the mechanism prefix) and the block
# a colour cartridge printing a tenth lighter than the nominal one reports.
"$build/bin/make-coco" lut "$work/r-builtin/vsdcoco.lut"
"$build/bin/make-coco" block --cyan 0.9 --magenta 0.9 --yellow 0.9 "$work/lighter-cartridge.bin"

# print <family letter> <plug-in folder> <output name> <input> [hpe-print options]
print() {
  local family=$1 folder=$2 name=$3 input=$4
  shift 4
  echo "printing samples/$input with hpe-print (family $family):"
  # The command file of an earlier run must not pass for this run's.
  rm -f "$build/$name.prn"
  "$build/bin/hpe-print" --engine "$build/lib/libvsd${family}hpec.so" \
    --mechanism "$work/$folder/vsd" --printhead "$work/$folder/vsd" --common "$build/lib/libvsd$family" \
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
print u builtin test-page test-page.ppm
print u builtin photo-page photo-page.ppm
print u builtin gray-page gray-page.pgm
print u piped binary-page binary-page.cmyk --format 18 --width 203 --height 120 --planes 7
print r r-builtin photo-page-r photo-page.ppm --coco-block "4:$work/lighter-cartridge.bin"
# The same page without the cartridge's block: no correction.
rm -f "$build/photo-page-r-uncorrected.prn"
"$build/bin/hpe-print" --engine "$build/lib/libvsdrhpec.so" \
  --mechanism "$work/r-builtin/vsd" --printhead "$work/r-builtin/vsd" --common "$build/lib/libvsdr" \
  --color-table "$work/colors.lut" --printer-id 142 --media 1 --quality 2 --resolution 600 --tray 2 \
  --input "$root/samples/photo-page.ppm" --output "$build/photo-page-r-uncorrected.prn" 2>&1 |
  grep -v -E '^(Processing pipe file|Instantiating|Setting |Connecting )' | sed 's/^/uncorrected: /' || true
if [ -f "$build/photo-page-r.prn" ] && [ -f "$build/photo-page-r-uncorrected.prn" ]; then
  if cmp -s "$build/photo-page-r.prn" "$build/photo-page-r-uncorrected.prn"; then
    echo "the colour-corrected family-r page is the same as the uncorrected one"
    status=1
  else
    # A cartridge that prints lighter gets more ink: the dots of each plane.
    echo "the colour-corrected family-r page differs from the uncorrected one ($build/photo-page-r-uncorrected.prn):"
    echo "    corrected:   $("$build/bin/hpe-decode" "$build/photo-page-r.prn" | grep '^page 1:' || true)"
    echo "    uncorrected: $("$build/bin/hpe-decode" "$build/photo-page-r-uncorrected.prn" | grep '^page 1:' || true)"
  fi
else
  status=1
fi
exit $status
