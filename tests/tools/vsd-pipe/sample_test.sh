#!/usr/bin/env bash
# Runs vsd-pipe on the sample pipe file and checks, byte for byte, what the
# pipeline printed and recorded: the progress line of every pipe file line,
# then 1000 messages through the printing branch and 1000 text forms in
# the recording (each message carries "Count" 0 to 999). A run whose
# output cannot be written fails and names the reason.
# sample_test.sh <vsd-pipe binary> <sample pipe file>
set -eu
bin=$1; sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin" "$sample" > out.txt 2> err.txt

lib=$(sed -n '1s/^Framework library: //p' out.txt)
{
  echo "Framework library: $lib"
  echo "Processing pipe file: $sample"
  echo "Instantiating ESource"
  echo "Setting property Name to source"
  echo "Instantiating ETee"
  echo "Setting property Name to tee"
  echo "Setting property TotalSourcePads to 2"
  echo "Instantiating ESink"
  echo "Setting property Name to printer"
  echo "Instantiating ESerialize"
  echo "Setting property Name to recorder"
  echo "Setting property Filename to recording.txt"
  echo "Connecting source(0) -> tee(0)"
  echo "Connecting tee(0) -> printer(0)"
  echo "Connecting tee(1) -> recorder(0)"
  echo "Setting sink element to source"
  echo "Pipeline built: 4 elements, 3 connections"
  for ((i = 0; i < 1000; i++)); do echo "ESink::DataArrived: QObject"; done
  echo "Run result: 1"
} > expected-out.txt
for ((i = 0; i < 1000; i++)); do
  printf 'QObject\nm_b2PropertyCount=2\nQObjectType=QObject\nCount=%d\n' "$i"
done > expected-recording.txt

status=0
case "$lib" in */libvsduflib.so) ;; *) echo "unexpected framework library: $lib"; status=1 ;; esac
cmp out.txt expected-out.txt || { diff out.txt expected-out.txt | head -20; status=1; }
cmp recording.txt expected-recording.txt || { diff recording.txt expected-recording.txt | head -20; status=1; }
[ -s err.txt ] && { echo "standard error:"; head -20 err.txt; status=1; }

# Standard output on a full disk: the run fails and says why.
if "$bin" "$sample" > /dev/full 2> full-err.txt; then
  echo "a run whose output could not be written succeeded"; status=1
fi
grep -q '^vsd-pipe: writing standard output failed: No space left on device$' full-err.txt ||
  { echo "no reason given for the failed write:"; head -5 full-err.txt; status=1; }
exit $status
