#!/usr/bin/env bash
# Takes a screenshot of the running application in a virtual X display, the way a user sees it.
# Usage: scripts/screenshot.sh OUTPUT.png [WIDTHxHEIGHT] [--home | -- COMMAND...]; default command: the
# built app. With --home it starts the built simulator, signs in as a user would (typing and tapping),
# enters an address for each line (which switches it on) and, on a phone-sized display, turns to the chart page before the picture.
# AMBRELIX_SCREENSHOT_LOOK (classic or daylight) and AMBRELIX_SCREENSHOT_TEXT_SIZE (100, 125 or 150) choose
# the look and the text size the app starts with.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$1"; shift
size="${1:-1280x800}"; [ $# -gt 0 ] && shift
home=0
[ "${1:-}" = "--home" ] && { home=1; shift; }
[ "${1:-}" = "--" ] && shift
build="${AMBRELIX_BUILD_DIR:-build}"
cmd=("$@"); [ ${#cmd[@]} -eq 0 ] && cmd=("$build/app/ambrelix")

need=()
packages=(xvfb x11-apps imagemagick); [ $home = 1 ] && packages+=(xdotool)
for p in "${packages[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
fi

# Xvfb picks a display number nobody uses and writes it once it is ready to serve.
scratch="$(mktemp -d)"
sim="" xvfb=""
trap 'kill ${app:-} ${sim:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$scratch"' EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi 96 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "screenshot: the virtual display (Xvfb) did not start" >&2
  exit 1
fi
display=":$(head -n 1 "$scratch/display")"

if [ $home = 1 ]; then
  # A throwaway password, for this picture only; settings go to a throwaway home.
  password="shot-$RANDOM$RANDOM"
  printf '%s\n' "$password" > "$scratch/password"
  "$build/sim/ambrelix-sim" --listen 127.0.0.1 --port 0 --user tester --password-file "$scratch/password" \
    > "$scratch/sim.out" 2>/dev/null &
  sim=$!
  for _ in $(seq 50); do grep -q '^listening on ' "$scratch/sim.out" 2>/dev/null && break; sleep 0.1; done
  port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/sim.out")"
  [ -n "$port" ] || { echo "screenshot: the simulator did not start" >&2; exit 1; }
fi

if [ -n "${AMBRELIX_SCREENSHOT_LOOK:-}${AMBRELIX_SCREENSHOT_TEXT_SIZE:-}" ]; then
  mkdir -p "$scratch/.config/Ambrelix/Ambrelix"
  printf '[General]\ntheme=%s\ntextSize=%s\n' "${AMBRELIX_SCREENSHOT_LOOK:-classic}" \
    "${AMBRELIX_SCREENSHOT_TEXT_SIZE:-100}" > "$scratch/.config/Ambrelix/Ambrelix/settings.ini"
fi
HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" DISPLAY="$display" QT_QPA_PLATFORM=xcb "${cmd[@]}" >/dev/null 2>&1 &
app=$!
sleep "${AMBRELIX_SCREENSHOT_WAIT:-3}"

if [ $home = 1 ]; then
  width="${size%x*}"
  x() { DISPLAY="$display" xdotool "$@"; }
  # A tap as a finger gives it: onto the spot, a moment, then down and up.
  tap() { x mousemove --sync "$1" "$2"; sleep 0.4; x click 1; sleep 0.6; }
  type_text() { x type --delay 30 -- "$1"; }
  # Where things are on the sign-in screen and the home screen of each layout (window at 0,0).
  if [ "$width" -ge 900 ]; then
    host=(510 247); line1=(165 104); line2=(165 172)
  else
    half=$(( (width < 1024 ? width : 1024) / 2 ))
    host=($half 247); line1=(173 96); line2=(173 164)
  fi
  tap "${host[@]}"; x key ctrl+a; type_text 127.0.0.1
  x key Tab; type_text "$port"; x key Tab Tab; type_text tester; x key Tab; type_text "$password"; x key Return
  sleep 3
  # A valid address entered switches its line on.
  tap "${line1[@]}"; type_text 10.253.0.1; x key Return; sleep 1
  tap "${line2[@]}"; type_text 10.1.2.3; x key Return; sleep 1
  [ "$width" -ge 900 ] || tap 60 27
  sleep 4
fi

DISPLAY="$display" xwd -root -silent | convert xwd:- "$out"
echo "$out"
