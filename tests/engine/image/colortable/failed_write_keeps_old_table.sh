#!/usr/bin/env bash
# make-colortable whose write fails keeps the table already at its output
# path: failed_write_keeps_old_table.sh <make-colortable>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'the table in use\n' > "$work/colors.lut"
# One block of file size: the new table cannot be written in full.
( ulimit -f 1; trap '' XFSZ; exec "$tool" "$work/colors.lut" ) 2> "$work/err"
status=$?
if [ "$status" -eq 0 ]; then
  echo "make-colortable reported success on a failed write" >&2
  exit 1
fi
if [ "$(cat "$work/colors.lut")" != "the table in use" ]; then
  echo "the existing table was changed" >&2
  exit 1
fi
if [ "$(ls "$work" | wc -l)" -ne 2 ]; then
  echo "a scratch file was left behind: $(ls "$work")" >&2
  exit 1
fi
grep -q "writing $work/colors.lut failed: File too large" "$work/err" || { cat "$work/err" >&2; exit 1; }
# Without the limit the new table replaces the old one, readable like it.
"$tool" "$work/colors.lut" || exit 1
[ "$(stat -c %s "$work/colors.lut")" -gt 1024 ] || { echo "no new table" >&2; exit 1; }
[ -r "$work/colors.lut" ] || exit 1
exit 0
