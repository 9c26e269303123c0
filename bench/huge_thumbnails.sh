#!/usr/bin/env bash
# Peak memory of the window showing a list whose thumbnails are huge: quill's trending screen
# (phone idiom, offscreen) against a loopback catalogue of 50 records, each with its own
# thumbnail address, once with ordinary 320x180 thumbnails and once with 5500x5500 ones of
# about 100 KB each (refused before decoding: more than 4000 x 4000 pixels). Each run draws
# the window with --screenshot, which waits until the visible rows' thumbnails have been
# loaded (or 5 s passed), and prints its peak resident memory and the thumbnails it asked for.
#
#   bench/huge_thumbnails.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build}
quill=$build/src/app/quill
[ -x "$quill" ] || { echo "missing $quill (build it first)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
# shellcheck source=bench/loopback_catalogue.sh
source "$(dirname "$0")/loopback_catalogue.sh"

echo "window peak memory with a list of huge thumbnails (offscreen, phone)"
for kind in distinct huge; do
  work=$(mktemp -d)
  chmod 700 "$work"
  start_catalogue "$work" "$quill" "$kind"
  XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work /usr/bin/time -f '%M' -o "$work/time" \
    "$quill" --idiom phone --screenshot "$work/shot.png" >/dev/null 2>"$work/err" || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  thumbnails=$(grep -c 'GET /thumb' "$work/requests" || true)
  refused=$(grep -c 'Thumbnail refused' "$work/err" || true)
  label=$([ "$kind" = huge ] && echo "5500x5500 thumbnails" || echo "320x180 thumbnails  ")
  awk -v k="$(cat "$work/time")" -v l="$label" -v t="$thumbnails" -v r="$refused" \
    'BEGIN { printf "  %s %7.1f MB peak  (%d thumbnails loaded, %d refused)\n", l, k / 1024, t, r }'
  rm -rf "$work"
done
