#!/usr/bin/env bash
# Usage: check_install.sh BUILD_DIR APPLICATION_ID
# Installs the build into a temporary prefix and checks what a desktop and a packager see.
set -uo pipefail
build=$1
id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quill-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2; rm -f "$prefix.log"
  echo "FAIL: cmake --install" >&2
  exit 1
fi
rm -f "$prefix.log"

# The layout: the program, its modules where the loaders look from bin/ (../lib/quill), and
# the files named after the application id.
modules="lib/quill/libquill_mpv_engine.so lib/quill/libquill_secret_service.so lib/quill/libquill_demo_services.so"
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for f in bin/quill $modules "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
         share/man/man1/quill.1; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/quill" ] || fail "bin/quill is not executable"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -s "$png" ]; then
    fail "missing the ${size}x${size} icon"
  elif ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
    fail "${size}x${size} icon is $(file -b "$png")"
  fi
done

# The desktop file and the metainfo: valid, and pointing at each other, the icon and the program.
if [ -s "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop file's Icon is not $id"
  grep -qx "Exec=quill" "$desktop" || fail "the desktop file does not run quill"
fi
if [ -s "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $id.desktop"
fi
if [ -s "$prefix/share/man/man1/quill.1" ]; then
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$prefix/share/man/man1/quill.1" 2>&1)
  [ -z "$warnings" ] || fail "the man page: $warnings"
  grep -q '@[A-Z_]*@' "$prefix/share/man/man1/quill.1" && fail "the man page has unfilled @VARIABLES@"
fi

# The installed program runs from there, with nothing pointing it at the build.
if [ -x "$prefix/bin/quill" ]; then
  help=$(env -u QUILL_MEDIA_ENGINE -u QUILL_SECRET_SERVICE_MODULE -u QUILL_DEMO_SERVICES "$prefix/bin/quill" --help 2>&1)
  status=$?
  [ $status -eq 0 ] || fail "installed quill --help exited $status: $help"
  grep -q "Usage: quill" <<<"$help" || fail "installed quill --help printed: $help"
fi
# The demo services come from the installed module: with it, approving on a port where
# nothing listens is answered "no demo services answer" (port 1 on loopback: never ours).
if [ -x "$prefix/bin/quill" ]; then
  approve=$(env -u QUILL_DEMO_SERVICES "$prefix/bin/quill" demo-services approve ABCD-EFGH --port 1 2>&1)
  grep -q "no demo services answer" <<<"$approve" || fail "installed quill demo-services approve printed: $approve"
  # Loaded on first use only: the launch links none of the demo's HTTP server nor libsecret
  # (Qt's fonts bring the brotli decoder, never the encoder).
  linked=$(ldd "$prefix/bin/quill" | grep -E "libcpp-httplib|libssl|libcrypto|libbrotlienc|libsecret")
  [ -z "$linked" ] || fail "the program links a module's libraries: $linked"
fi
for module in $modules; do
  if [ -s "$prefix/$module" ]; then
    missing=$(ldd "$prefix/$module" | grep "not found")
    [ -z "$missing" ] || fail "the libraries of $module: $missing"
  fi
done

[ $failures -eq 0 ] && echo "install layout: all checks passed"
exit $((failures > 0))
