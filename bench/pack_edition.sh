#!/usr/bin/env bash
# Time and peak memory of packing a whole edition as a school does, on two cores:
#   bench/pack_edition.sh [BUILD_DIR] [CORES]       (default build/release, 0,1)
# Copies the lesson sources, then runs shici-pack --edition under taskset and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
cores=${2:-0,1}
pack=$build/shici-pack
[ -x "$pack" ] && [ -x "$build/shici" ] || { echo "pack_edition: build $build first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config
"$pack" --copy-sources "$tmp/src" --content content >/dev/null
# The installed layout: the player beside shici-pack.
mkdir -p "$tmp/bin" && cp "$pack" "$build/shici" "$tmp/bin/"
/usr/bin/time -f '%e s wall, %U s user, %S s system, %M KB peak' taskset -c "$cores" "$tmp/bin/shici-pack" \
  --edition "$tmp/edition" --content "$tmp/src" 2>&1 >/dev/null | tail -n 1
