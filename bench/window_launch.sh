#!/usr/bin/env bash
# Launch to the first drawn frame, offscreen: quill's window, whose trending screen loads a
# 50-record list from a catalogue on loopback before it is first drawn, against a minimal Qt
# Widgets program showing a window with a 50-row list (bench/minimal_qt_window.cpp).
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

# The loopback catalogue: a static trending list of 50 records (one shared thumbnail) served
# by a separate process, and quill's settings and configuration pointing at it.
mkdir -p "$work/www/api/v1" "$work/config/quill"
port=$(python3 - "$work/www" <<'PY'
import json, socket, struct, sys, zlib
www = sys.argv[1]
def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
open(f"{www}/thumb.png", "wb").write(png(320, 180, (40, 120, 200)))
s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
thumbs = [{"quality": q, "url": f"http://127.0.0.1:{port}/thumb.png", "width": 320, "height": 180}
          for q in ("maxres", "maxresdefault", "sddefault", "high", "medium", "default")]
records = [{"type": "video", "title": f"Benchmark video number {i}", "videoId": f"bench{i:03d}",
            "author": f"Channel {i % 7}", "lengthSeconds": 30 + 97 * i, "viewCount": 1000 * i + 7,
            "videoThumbnails": thumbs} for i in range(50)]
open(f"{www}/api/v1/trending", "w").write(json.dumps(records))
print(port)
PY
)
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
cat >"$work/config/quill/config.json" <<JSON
{"defaultApiEndpoint": "http://127.0.0.1:$port/api/v1",
 "fixedInvidiousBase": "http://127.0.0.1:$port",
 "openIdConfigurationUrl": "http://127.0.0.1:$port/no-discovery",
 "dataApiBase": "http://127.0.0.1:$port/youtube/v3"}
JSON
"$quill" defaults write backend 0 --int >/dev/null
"$quill" defaults write apiEndpoint "http://127.0.0.1:$port/api/v1" --string >/dev/null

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
launch "$quill" --idiom phone >/dev/null
launch "$minimal" >/dev/null
: >"$work/quill"
: >"$work/minimal"
for _ in $(seq "$runs"); do
  launch "$quill" --idiom phone >>"$work/quill"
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
