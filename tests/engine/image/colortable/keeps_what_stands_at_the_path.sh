#!/usr/bin/env bash
# make-colortable writes tables, and only over tables: something at the
# output path that is not a regular file (a pipe, a device node) is refused
# and left as it was, and an existing table keeps its permissions when it is
# replaced: keeps_what_stands_at_the_path.sh <make-colortable>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

mkfifo "$work/pipe"
if "$tool" "$work/pipe" 2> "$work/err"; then fail "a table was written into a pipe"; fi
[ -p "$work/pipe" ] || fail "the pipe was replaced"
grep -q "$work/pipe exists and is not a regular file" "$work/err" || { cat "$work/err" >&2; exit 1; }

# A device node, where this run may make one.
if [ "$(id -u)" -eq 0 ] && mknod "$work/null" c 1 3 2> /dev/null; then
  if "$tool" "$work/null" 2> "$work/err"; then fail "a table was written over a device node"; fi
  [ -c "$work/null" ] || fail "the device node was replaced"
fi

printf 'old table\n' > "$work/private.lut"
chmod 600 "$work/private.lut"
"$tool" "$work/private.lut" || fail "the table was not written"
[ "$(stat -c %a "$work/private.lut")" = 600 ] || fail "mode $(stat -c %a "$work/private.lut") instead of 600"
[ "$(stat -c %s "$work/private.lut")" -gt 1024 ] || fail "no new table"

# A new table gets the usual permissions of a new file.
( umask 022; "$tool" "$work/new.lut" ) || fail "the new table was not written"
[ "$(stat -c %a "$work/new.lut")" = 644 ] || fail "new table mode $(stat -c %a "$work/new.lut")"

# Nothing else was left in the folder.
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "err new.lut null pipe private.lut " ] ||
  [ "$(ls -A "$work" | sort | tr '\n' ' ')" = "err new.lut pipe private.lut " ] ||
  fail "left behind: $(ls -A "$work")"
exit 0
