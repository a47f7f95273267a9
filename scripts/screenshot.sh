#!/usr/bin/env bash
# Takes a screenshot of the running application in a virtual X display, the way a user sees it.
# Usage: scripts/screenshot.sh OUTPUT.png [WIDTHxHEIGHT] [-- COMMAND...]; default command: the built app.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$1"; shift
size="${1:-1280x800}"; [ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
cmd=("$@"); [ ${#cmd[@]} -eq 0 ] && cmd=("${AMBRELIX_BUILD_DIR:-build}/app/ambrelix")

need=()
for p in xvfb x11-apps imagemagick; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
fi

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 "${size}x24" -dpi 96 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${app:-}" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "${cmd[@]}" >/dev/null 2>&1 &
app=$!
sleep "${AMBRELIX_SCREENSHOT_WAIT:-3}"
DISPLAY="$display" xwd -root -silent | convert xwd:- "$out"
echo "$out"
