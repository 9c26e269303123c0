# Sourced by the window benchmarks: a loopback catalogue for quill, served by a separate
# process, and quill's settings and configuration (under $work/config) pointing at it.
#
#   start_catalogue WORK QUILL [THUMBNAILS]
# THUMBNAILS: "shared" (default: every record shows one 320x180 PNG), "distinct" (each record
# its own address for that PNG) or "huge" (each record its own address for a 5500x5500 PNG of
# about 100 KB). Serves a 50-record trending list at /api/v1/trending, a discovery document at
# /.well-known/openid-configuration and the thumbnails; sets $port, $server (the server's pid,
# for the caller to stop), $discovery and $trending, and logs the requests to $work/requests.
start_catalogue() {
  local work=$1 quill=$2 thumbnails=${3:-shared}
  mkdir -p "$work/www/api/v1" "$work/www/.well-known" "$work/config/quill"
  port=$(python3 - "$work/www" "$thumbnails" <<'PY'
import json, socket, struct, sys, zlib
www, kind = sys.argv[1], sys.argv[2]
def png(w, h, rgb):
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    row = b"\0" + bytes(rgb) * w
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(row) for _ in range(h)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))
picture = png(5500, 5500, (40, 120, 200)) if kind == "huge" else png(320, 180, (40, 120, 200))
s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
base = f"http://127.0.0.1:{port}"
records = []
for i in range(50):
    name = "thumb.png" if kind == "shared" else f"thumb{i:03d}.png"
    open(f"{www}/{name}", "wb").write(picture)
    thumbs = [{"quality": q, "url": f"{base}/{name}", "width": 320, "height": 180}
              for q in ("maxres", "maxresdefault", "sddefault", "high", "medium", "default")]
    records.append({"type": "video", "title": f"Benchmark video number {i}", "videoId": f"bench{i:03d}",
                    "author": f"Channel {i % 7}", "lengthSeconds": 30 + 97 * i, "viewCount": 1000 * i + 7,
                    "videoThumbnails": thumbs})
open(f"{www}/api/v1/trending", "w").write(json.dumps(records))
open(f"{www}/.well-known/openid-configuration", "w").write(json.dumps({
    "issuer": base, "authorization_endpoint": f"{base}/o/oauth2/v2/auth",
    "device_authorization_endpoint": f"{base}/device/code", "token_endpoint": f"{base}/token"}))
print(port)
PY
)
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>"$work/requests" &
  server=$!
  for _ in $(seq 50); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    sleep 0.1
  done
  discovery="http://127.0.0.1:$port/.well-known/openid-configuration"
  trending="http://127.0.0.1:$port/api/v1/trending"
  cat >"$work/config/quill/config.json" <<JSON
{"defaultApiEndpoint": "http://127.0.0.1:$port/api/v1",
 "fixedInvidiousBase": "http://127.0.0.1:$port",
 "openIdConfigurationUrl": "$discovery",
 "dataApiBase": "http://127.0.0.1:$port/youtube/v3"}
JSON
  XDG_CONFIG_HOME=$work/config "$quill" defaults write backend 0 --int >/dev/null
  XDG_CONFIG_HOME=$work/config "$quill" defaults write apiEndpoint "http://127.0.0.1:$port/api/v1" --string >/dev/null
}
