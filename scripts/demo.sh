#!/usr/bin/env bash
# The main job on an already built tree: demo.sh <build dir>
# Builds the sample pipeline (a source feeding a tee, one branch printing,
# one recording) from samples/tee.pipe and runs it, then shows what flowed.
# Then prints samples/test-page.ppm through the family-u engine core with
# hpe-print, the sample print filter, into the printer command file
# <build dir>/test-page.prn: the page is sharpened, colour-converted through
# a colour table made by make-colortable and expanded by the engine's image
# elements; the platform and print-mode parts are the stand-in plug-ins
# until the real ones exist, so the command stream is the stand-in
# printer's (one ROW of CMYK contone per raster line).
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

# The print: hpe-print loads the engine core by path; the mechanism and
# print-head prefixes point at a folder holding the framework library, the
# two plug-ins and the engine configuration, as a printer's install would.
mkdir plugins
ln -s "$build/lib/libvsduflib.so" plugins/vsdflib
ln -s "$build/lib/libvsdstandinuhpep.so" plugins/vsdhpep
ln -s "$build/lib/libvsdstandinuhpeh.so" plugins/vsdhpeh
cat > plugins/vsdcfg.ini <<'INI'
[Configuration]
[StandinPSS]
Elements=EImageSharpen,EColorInline,ERasterExpansionAlgorithm,EStandinPrinter
PrinterFamily=5
[StandinDescriptor]
CMYKBinaryDescriptor=126
INI
"$build/bin/make-colortable" "$work/colors.lut"
echo "printing samples/test-page.ppm with hpe-print:"
# The command file of an earlier run must not pass for this run's.
rm -f "$build/test-page.prn"
"$build/bin/hpe-print" --engine "$build/lib/libvsduhpec.so" \
  --mechanism "$work/plugins/vsd" --printhead "$work/plugins/vsd" --common "$build/lib/libvsdu" \
  --color-table "$work/colors.lut" --printer-id 1 --media 1 --quality 2 --resolution 300 \
  --input "$root/samples/test-page.ppm" --output "$build/test-page.prn" || status=$?
if [ -f "$build/test-page.prn" ]; then
  echo "printer command file $build/test-page.prn: $(wc -c < "$build/test-page.prn") bytes; its commands:"
  LC_ALL=C grep -a -o -E '(DOC|PAGE [0-9]+ [0-9]+|ROW [0-9]+ [0-9]+ [0-9]+ [0-9]+|ENDPAGE [0-9]+|ENDDOC [0-9]+)' "$build/test-page.prn" |
    awk '/^ROW/ { rows++; if (rows <= 2) print "    " $0; next }
         { if (rows > 2) print "    ... " rows " ROW commands in all"; rows = 0; print "    " $0 }'
fi
exit $status
