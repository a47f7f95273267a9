#!/usr/bin/env bash
# The demo: starts the built simulated analysis server on loopback with the port and generated password
# kept for this checkout, says what to type on the sign-in screen, runs the application, and stops the simulator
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
    Xvfb -displayfd 1 -screen 0 1280x800x24 > /tmp/xvfb-display &
    sleep 1; export DISPLAY=":$(cat /tmp/xvfb-display)"
    bash scripts/run.sh &
  and look at it with a VNC viewer (x11vnc -display "$DISPLAY" -localhost) or take pictures with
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

# The demo server's port and password are kept per checkout, in the build folder and readable by this
# user only, so a password the sign-in form remembered stays right for the next run. The port changes
# only when another program has taken it meanwhile.
state="$build/demo-server"
mkdir -p "$state"
chmod 700 "$state"
umask 077
if [ ! -s "$state/password" ]; then
  head -c 18 /dev/urandom | base64 | tr -d '/+=\n' > "$state/password.new"
  mv "$state/password.new" "$state/password"
fi
chmod 600 "$state/password"
password="$(head -n 1 "$state/password")"
kept_port="$(cat "$state/port" 2>/dev/null || true)"
case "$kept_port" in ''|*[!0-9]*) kept_port=0 ;; esac

read -r -a extra <<< "${AMBRELIX_SIM_OPTIONS:-}"
user="" url=""
start_simulator() {
  coproc SIMULATOR { exec env -u AMBRELIX_SIM_PASSWORD "$sim" --listen 127.0.0.1 --port "$1" \
    --password-file "$state/password" "${extra[@]}" 2>"$log"; }
  sim_pid="$SIMULATOR_PID"
  user="" url=""
  while IFS= read -r -t 10 line <&"${SIMULATOR[0]}"; do
    case "$line" in
      "user: "*) user="${line#user: }" ;;
      "listening on "*) url="${line#listening on }"; break ;;
    esac
  done
}
start_simulator "$kept_port"
if [ -z "$url" ] && [ "$kept_port" != 0 ]; then
  wait "$sim_pid" 2>/dev/null || true
  echo "demo: port $kept_port is taken now; the simulator gets a new one (sign in with the new port)." >&2
  start_simulator 0
fi
if [ -z "$url" ]; then
  echo "demo: the simulator did not start:" >&2
  cat "$log" >&2
  exit 1
fi
port="${url##*:}"
printf '%s\n' "$port" > "$state/port"

cat <<TEXT

  The simulated analysis server is running at $url
  The sign-in screen comes with host, port and user name filled in; type the password (the same at
  every run of this checkout, so "Remember" keeps it right; it is kept in $state/):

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
