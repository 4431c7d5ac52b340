#!/usr/bin/env bash
# The main job on an already built tree: demo.sh <build dir>
# Builds the sample pipeline (a source feeding a tee, one branch printing,
# one recording) from samples/tee.pipe and runs it, then shows what flowed.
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
exit $status
