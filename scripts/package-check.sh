#!/usr/bin/env bash
# Builds the Debian package, installs it into a scratch root and checks what got installed: the
# desktop entry, the AppStream metadata, the icon, the declared dependencies, and that the installed
# binary answers --version without a display and starts under a virtual one. Called by test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${AMBRELIX_BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target ambrelix

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=("$work"/out/*.deb)
[ ${#deb[@]} -eq 1 ] || { echo "package-check: expected one .deb, found ${#deb[@]}" >&2; exit 1; }
echo "package-check: built $(basename "${deb[0]}")"

root="$work/root"
dpkg-deb -x "${deb[0]}" "$root"
app_id=io.ambrelix.spectrum
fail() { echo "package-check: $*" >&2; exit 1; }

[ -x "$root/usr/bin/ambrelix" ] || fail "no /usr/bin/ambrelix"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no icon"
[ -f "$root/usr/share/applications/$app_id.desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
fi
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

# The scan of shared libraries cannot see what QML and the platform load at run time.
depends="$(dpkg-deb -f "${deb[0]}" Depends)"
for needed in qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts \
              qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel \
              qt6-qpa-plugins libqt6keychain1; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
grep -q gnome-keyring <<<"$(dpkg-deb -f "${deb[0]}" Recommends)" || fail "no Secret Service recommended"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/ambrelix" --version)"
[ "$answer" = "Ambrelix $version" ] || fail "--version answered '$answer', expected 'Ambrelix $version'"
echo "package-check: installed binary answers '$answer'"

# Starts under a virtual display and is still running after a few seconds (timeout ends it: 124).
if command -v xvfb-run >/dev/null 2>&1; then
  set +e
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" timeout 8 \
    xvfb-run -a -s "-screen 0 1024x700x24" env QT_QPA_PLATFORM=xcb "$root/usr/bin/ambrelix" \
    >"$work/run.log" 2>&1
  rc=$?
  set -e
  if [ $rc -ne 124 ] || grep -qE 'qrc:|QML|is not installed|could not load' "$work/run.log"; then
    cat "$work/run.log" >&2
    fail "the installed app did not stay up under a virtual display (exit $rc)"
  fi
  echo "package-check: installed app started under Xvfb"
fi
echo "package-check: ok"
