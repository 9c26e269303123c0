#!/usr/bin/env bash
# Launch to the first drawn frame, offscreen: quill's window against a minimal Qt Widgets
# program showing a window with a 50-row list (bench/minimal_qt_window.cpp).
# Prints the medians of N runs of each: milliseconds from exec to the first painted frame,
# their ratio (target: quill / minimal <= 1.3), and the peak resident memory (target:
# quill <= 50 MB at its first frame; both programs exit right after it).
#
#   bench/window_launch.sh [BUILD_DIR]      (N=15 by default; set N to change)
set -euo pipefail

build=${1:-build}
runs=${N:-15}
quill=$build/src/app/quill
minimal=$build/bench/minimal_qt_window
for program in "$quill" "$minimal"; do
  [ -x "$program" ] || { echo "missing $program (build it first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
export QUILL_BENCH_FIRST_FRAME=1

# One launch: prints "FIRST_FRAME_MS KILOBYTES MAIN_MS" (MAIN_MS: exec to main(), mostly
# the loading of shared libraries).
launch() {
  QUILL_LAUNCH_T0_NS=$(date +%s%N) /usr/bin/time -f 'maxrss-kb %M' -o "$work/time" "$@" \
    >/dev/null 2>"$work/err" || true
  local ms kb main
  ms=$(awk '/^first-frame-ms/ {print $2}' "$work/err")
  main=$(awk '/^first-frame-ms/ {print $4}' "$work/err")
  kb=$(awk '/^maxrss-kb/ {print $2}' "$work/time")
  if [ -z "$ms" ]; then
    echo "no first frame reported by $1:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  echo "$ms $kb $main"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# Warm the page cache once for each, then alternate so both see the same machine load.
launch "$quill" --demo --idiom phone >/dev/null
launch "$minimal" >/dev/null
: >"$work/quill"
: >"$work/minimal"
for _ in $(seq "$runs"); do
  launch "$quill" --demo --idiom phone >>"$work/quill"
  launch "$minimal" >>"$work/minimal"
done

q_ms=$(cut -d' ' -f1 "$work/quill" | median)
m_ms=$(cut -d' ' -f1 "$work/minimal" | median)
q_kb=$(cut -d' ' -f2 "$work/quill" | median)
m_kb=$(cut -d' ' -f2 "$work/minimal" | median)
q_main=$(cut -d' ' -f3 "$work/quill" | median)
m_main=$(cut -d' ' -f3 "$work/minimal" | median)
awk -v qm="$q_ms" -v mm="$m_ms" -v qk="$q_kb" -v mk="$m_kb" -v qs="$q_main" -v ms="$m_main" \
    -v n="$runs" -v p="$QT_QPA_PLATFORM" 'BEGIN {
  printf "window launch to first frame (%s, median of %d)\n", p, n
  printf "  quill             %7.1f ms  %6.1f MB peak  (exec to main %5.1f ms)\n", qm, qk / 1024, qs
  printf "  minimal Qt window %7.1f ms  %6.1f MB peak  (exec to main %5.1f ms)\n", mm, mk / 1024, ms
  printf "  ratio             %7.2f     (target <= 1.3; peak target <= 50 MB)\n", qm / mm
}'
