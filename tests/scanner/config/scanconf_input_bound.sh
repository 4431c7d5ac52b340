#!/usr/bin/env bash
# vsd-scanconf reads no more than a configuration file can be: the
# scanner's readers take a stored file of at most 1 MiB (1048576 bytes),
# and a plain file scrambles into a stored one of the same length. An input
# of exactly that size goes through both ways; one byte more, from a file,
# standard input or a device that never ends, is refused at once with a
# message, and nothing is written:
# scanconf_input_bound.sh <vsd-scanconf>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
limit=1048576
refused() {  # refused <what> <input>: the message, exit 1, no output file
  [ -s "$work/err" ] || fail "$1: no message"
  grep -q "vsd-scanconf: $2 is larger than $limit bytes" "$work/err" || { cat "$work/err" >&2; fail "$1: wrong message"; }
  [ ! -e "$work/out" ] || fail "$1: an output was written"
}

head -c $limit /dev/zero | tr '\0' 'a' > "$work/plain"
"$tool" scramble "$work/plain" "$work/stored" || fail "a plain file of $limit bytes was refused"
[ "$(stat -c %s "$work/stored")" -eq $limit ] || fail "the stored file is not $limit bytes"
"$tool" unscramble "$work/stored" "$work/back" || fail "a stored file of $limit bytes was refused"
cmp -s "$work/plain" "$work/back" || fail "the round trip changed the text"
[ "$(head -c $limit /dev/zero | tr '\0' 'a' | "$tool" scramble - - | wc -c)" -eq $limit ] ||
  fail "standard input of $limit bytes was not scrambled whole"

printf 'a' >> "$work/plain"
printf '\xe1' >> "$work/stored"
"$tool" scramble "$work/plain" "$work/out" 2> "$work/err"; [ $? -eq 1 ] || fail "plain file over the bound: not exit 1"
refused "plain file" "$work/plain"
"$tool" unscramble "$work/stored" "$work/out" 2> "$work/err"; [ $? -eq 1 ] || fail "stored file over the bound: not exit 1"
refused "stored file" "$work/stored"
head -c $((limit + 1)) /dev/zero | "$tool" scramble - "$work/out" 2> "$work/err"
[ $? -eq 1 ] || fail "standard input over the bound: not exit 1"
refused "standard input" "-"
# A device that never ends: refused after the bound, not read until memory
# runs out (the time limit only keeps a hang from stalling the suite).
for mode in scramble unscramble; do
  timeout 10 "$tool" $mode /dev/zero "$work/out" 2> "$work/err"; status=$?
  [ $status -eq 1 ] || fail "$mode /dev/zero: exit $status"
  refused "$mode /dev/zero" /dev/zero
done
echo "vsd-scanconf input bound ok"
