#!/usr/bin/env bash
# The demo: starts the built simulated analysis server on a free loopback port with a generated
# password, says what to type on the sign-in screen, runs the application, and stops the simulator
# when the application exits. Builds nothing (scripts/run.sh builds and then calls this).
#
#   AMBRELIX_BUILD_DIR    build folder (default: build)
#   AMBRELIX_SIM_OPTIONS  extra simulator options, e.g. "--lock-loss-after 10 --latency-ms 200"
#   Arguments are passed to the application.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${AMBRELIX_BUILD_DIR:-build}"
sim="$build/sim/ambrelix-sim"
app="$build/app/ambrelix"
for program in "$sim" "$app"; do
  if [ ! -x "$program" ]; then
    echo "demo: $program is not built; run scripts/run.sh" >&2
    exit 1
  fi
done

# The application is a window: without a display it cannot start, so say how to get one first.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
demo: the application needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty).
  On a machine without one, run it in a virtual display:
    Xvfb :99 -screen 0 1280x800x24 &
    DISPLAY=:99 bash scripts/run.sh
  and look at it with a VNC viewer (x11vnc -display :99 -localhost) or take pictures with
  scripts/screenshot.sh.
TEXT
  exit 1
fi

log="$(mktemp -t ambrelix-sim.XXXXXX.log)"
sim_pid=""
stop_simulator() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap stop_simulator EXIT
trap 'exit 130' INT TERM

# No password given: the simulator makes one and prints it once, on the pipe only (never on disk).
read -r -a extra <<< "${AMBRELIX_SIM_OPTIONS:-}"
coproc SIMULATOR { exec env -u AMBRELIX_SIM_PASSWORD "$sim" --listen 127.0.0.1 --port 0 "${extra[@]}" 2>"$log"; }
sim_pid="$SIMULATOR_PID"

user="" password="" url=""
while IFS= read -r -t 10 line <&"${SIMULATOR[0]}"; do
  case "$line" in
    "user: "*) user="${line#user: }" ;;
    "password: "*) password="${line#password: }" ;;
    "listening on "*) url="${line#listening on }"; break ;;
  esac
done
if [ -z "$url" ]; then
  echo "demo: the simulator did not start:" >&2
  cat "$log" >&2
  exit 1
fi
port="${url##*:}"

cat <<TEXT

  The simulated analysis server is running at $url
  The sign-in screen comes with host, port and user name filled in; type the password:

    Host       127.0.0.1
    Port       $port
    HTTPS      off
    User name  $user
    Password   $password

  Modem addresses to try: any host address (10.1.2.3, 192.168.7.20, ...) shows that modem's spectrum;
    10.253.0.1  a troubled drop: suck-out and ingress in the default window
    10.254.0.1  does not answer
    10.255.0.1  loses its lock after a few sweeps
  The simulator stops when the application exits.

TEXT

status=0
"$app" --host 127.0.0.1 --port "$port" --user "$user" "$@" || status=$?
exit "$status"
