#!/usr/bin/env bash
# vsd-scanconf round trip: scramble then unscramble gives the plain file back,
# the stored bytes follow the rule (plain minus 0x80), and a file holding the
# unstorable byte 0x7F is refused.
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[INTEGERS]\nCOMPRESSION=1\n[STRINGS]\nSCLIB=/usr/lib/x.so\n' > "$work/plain"
"$tool" scramble "$work/plain" "$work/stored"
"$tool" unscramble "$work/stored" "$work/back"
cmp "$work/plain" "$work/back"
# "[I" is 0x5B 0x49, stored as 0xDB 0xC9.
[ "$(head -c 2 "$work/stored" | od -An -tx1 | tr -d ' ')" = "dbc9" ]
printf 'A\x7fB' > "$work/bad"
if "$tool" scramble "$work/bad" "$work/bad.out" 2>/dev/null; then
  echo "a file with 0x7F was scrambled" >&2
  exit 1
fi
echo "vsd-scanconf round trip ok"
