#!/usr/bin/env bash
# Launch to the first drawn frame, offscreen: quill's window, whose launch fetches the
# discovery document and whose trending screen loads a 50-record list from a catalogue on
# loopback before it is first drawn, against two reference programs:
#  - the minimal Qt Widgets window with a 50-row list (bench/minimal_qt_window.cpp), the
#    floor of any Qt program;
#  - the same-work program (bench/same_work_qt_window.cpp), a plain Qt program that loads
#    libcurl, GETs the same discovery address and trending list synchronously and lists the
#    50 titles in a QListWidget: the floor of this launch.
# Prints the medians of N interleaved runs of each: milliseconds from exec to the first
# painted frame, the peak resident memory, and quill's ratio to both references (targets:
# quill / same-work <= 1.2, quill's peak <= 45 MB; every program exits right after its first
# frame).
#
#   bench/window_launch.sh [BUILD_DIR]              (N=15 by default; set N to change)
#   bench/window_launch.sh --callgrind [BUILD_DIR]  one run of each under callgrind with
#       --separate-threads=yes: instructions per thread (repeatable on a loaded machine);
#       the profiles are kept in the folder printed at the end.
set -euo pipefail

callgrind=
if [ "${1:-}" = "--callgrind" ]; then
  callgrind=1
  shift
fi
build=${1:-build}
runs=${N:-15}
quill=$build/src/app/quill
sameWork=$build/bench/same_work_qt_window
minimal=$build/bench/minimal_qt_window
for program in "$quill" "$sameWork" "$minimal"; do
  [ -x "$program" ] || { echo "missing $program (build it first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
export QUILL_BENCH_FIRST_FRAME=1

# shellcheck source=bench/loopback_catalogue.sh
source "$(dirname "$0")/loopback_catalogue.sh"
start_catalogue "$work" "$quill"
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT

if [ -n "$callgrind" ]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/window_launch.XXXXXX")
  for entry in "quill:$quill --idiom phone" "same-work:$sameWork $discovery $trending" "minimal:$minimal"; do
    name=${entry%%:*}
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/$name.%p" \
      ${entry#*:} >/dev/null 2>"$out/$name.log" || true
    total=0
    for profile in "$out/$name".*-[0-9]*; do
      n=$(awk '/^summary:/ {print $2}' "$profile")
      total=$((total + n))
      printf '  %-10s thread %-3s %12d instructions\n' "$name" "${profile##*-}" "$n"
    done
    printf '  %-10s all threads %12d instructions\n' "$name" "$total"
  done
  echo "profiles in $out (callgrind_annotate --inclusive=yes FILE)"
  exit 0
fi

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

# Warm the page cache once for each, then alternate so all see the same machine load.
launch "$quill" --idiom phone >/dev/null
launch "$sameWork" "$discovery" "$trending" >/dev/null
launch "$minimal" >/dev/null
: >"$work/quill"
: >"$work/same"
: >"$work/minimal"
for _ in $(seq "$runs"); do
  launch "$quill" --idiom phone >>"$work/quill"
  launch "$sameWork" "$discovery" "$trending" >>"$work/same"
  launch "$minimal" >>"$work/minimal"
done

column() { cut -d' ' -f"$2" "$work/$1" | median; }
awk -v qm="$(column quill 1)" -v qk="$(column quill 2)" -v qs="$(column quill 3)" \
    -v sm="$(column same 1)" -v sk="$(column same 2)" -v ss="$(column same 3)" \
    -v mm="$(column minimal 1)" -v mk="$(column minimal 2)" -v ms="$(column minimal 3)" \
    -v n="$runs" -v p="$QT_QPA_PLATFORM" 'BEGIN {
  printf "window launch to first frame (%s, medians of %d interleaved runs)\n", p, n
  printf "  quill             %7.1f ms  %6.1f MB peak  (exec to main %5.1f ms)\n", qm, qk / 1024, qs
  printf "  same-work Qt      %7.1f ms  %6.1f MB peak  (exec to main %5.1f ms)\n", sm, sk / 1024, ss
  printf "  minimal Qt window %7.1f ms  %6.1f MB peak  (exec to main %5.1f ms)\n", mm, mk / 1024, ms
  printf "  quill / same-work %7.2f     (target <= 1.2; quill peak target <= 45 MB)\n", qm / sm
  printf "  quill / minimal   %7.2f\n", qm / mm
}'
