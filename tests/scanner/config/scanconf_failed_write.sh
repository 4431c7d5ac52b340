#!/usr/bin/env bash
# vsd-scanconf whose write fails (the file size limit stands in for a full
# disk) keeps the stored file at its output path, leaves no scratch file and
# says why it failed; a stored file it replaces keeps its permissions:
# scanconf_failed_write.sh <vsd-scanconf>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
head -c 3000 /dev/zero | tr '\0' 'a' > "$work/plain"
printf 'the stored file\n' > "$work/stored"
chmod 640 "$work/stored"
( ulimit -f 1; trap '' XFSZ; exec "$tool" scramble "$work/plain" "$work/stored" ) 2> "$work/err"
[ $? -ne 0 ] || fail "vsd-scanconf reported success on a failed write"
[ "$(cat "$work/stored")" = "the stored file" ] || fail "the stored file was changed"
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "err plain stored " ] || fail "left behind: $(ls -A "$work")"
grep -q "writing $work/stored failed: File too large" "$work/err" || { cat "$work/err" >&2; exit 1; }
# Standard output that takes no byte: the failure says so, and why.
"$tool" scramble "$work/plain" - > /dev/full 2> "$work/err" && fail "success on a full standard output"
grep -q "writing standard output failed: No space left on device" "$work/err" || { cat "$work/err" >&2; exit 1; }
"$tool" scramble "$work/plain" "$work/stored" || fail "the file was not written"
[ "$(stat -c %s "$work/stored")" -eq 3000 ] || fail "the new file is not whole"
[ "$(stat -c %a "$work/stored")" = 640 ] || fail "mode $(stat -c %a "$work/stored") instead of 640"
exit 0
