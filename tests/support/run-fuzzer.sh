#!/usr/bin/env bash
# Short smoke run of one libFuzzer target:
#   run-fuzzer.sh <binary> <seconds> [seed dir [libFuzzer options...]]
# New inputs go to a scratch corpus; the seed folder in the tree is only read.
set -eu
bin=$1; secs=$2; seeds=${3:-}
shift $(( $# < 3 ? $# : 3 ))
if [ ! -x "$bin" ]; then
  echo "fuzz target $bin was not built" >&2
  exit 1
fi
# A seed folder that is named but missing is a broken test, not an empty one.
if [ -n "$seeds" ] && [ ! -d "$seeds" ]; then
  echo "seed folder $seeds does not exist" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
args=("$work/corpus")
[ -n "$seeds" ] && args+=("$seeds")
cd "$work"
exec "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "${args[@]}"
