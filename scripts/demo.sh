#!/usr/bin/env bash
# The main job on an already built tree: demo.sh <build dir>
set -eu
build=${1:-build/release}
echo "built libraries:"
ls "$build/lib" | grep -E '^libvsd.*\.so$' || true
