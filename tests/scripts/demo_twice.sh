#!/usr/bin/env bash
# The demo run twice in a row signs in both times with what the first run's form would remember: the
# same port and password. The application is stood in for by a client that signs in over AMF with the
# port it is given and the password remembered from the first run. A third run, with the kept port
# taken by another program, moves to a new port and still takes the same password.
#   demo_twice.sh SOURCE_DIR SIMULATOR AMFCALL
set -euo pipefail
source_dir="$(realpath "$1")" sim="$(realpath "$2")" amfcall="$(realpath "$3")"
work="$(mktemp -d)"
blocker=""
trap '[ -n "$blocker" ] && kill "$blocker" 2>/dev/null; rm -rf "$work"' EXIT

build="$work/build"
mkdir -p "$build/sim" "$build/app"
ln -s "$sim" "$build/sim/ambrelix-sim"
cat > "$build/app/ambrelix" <<APP
#!/usr/bin/env bash
# Signs in as the form would: --host, --port and --user from the command line, the remembered password.
while [ \$# -gt 0 ]; do
  case "\$1" in --host) host=\$2; shift ;; --port) port=\$2; shift ;; --user) user=\$2; shift ;; esac
  shift
done
echo "app: port \$port"
AMFCALL_PASSWORD="\$REMEMBERED_PASSWORD" timeout 20 "$amfcall" login --user "\$user" \\
  --endpoint "http://\$host:\$port/ambrelix/messagebroker/amf" --timeout 10000
APP
chmod +x "$build/app/ambrelix"

demo() { AMBRELIX_BUILD_DIR="$build" QT_QPA_PLATFORM=offscreen timeout 60 bash "$source_dir/scripts/demo.sh"; }
field() { sed -n "s/^    $1 *//p" <<< "$2" | head -n 1; }

# First run: nothing remembered, so the password the demo prints is what the user types (and ticks
# "Remember" for).
# The stand-in holds no password yet, and the server refuses it: the check can fail.
status=0
first="$(REMEMBERED_PASSWORD=not-the-password demo)" || status=$?
[ "$status" -ne 0 ] || { echo "a wrong password signed in:"; echo "$first"; exit 1; }
password="$(field Password "$first")"
port="$(field Port "$first")"
[ -n "$password" ] && [ -n "$port" ] || { echo "no password or port printed:"; echo "$first"; exit 1; }
for file in "$build/demo-server/password" "$build/demo-server/port"; do
  mode="$(stat -c %a "$file")"
  [ "$mode" = 600 ] || { echo "$file has mode $mode, not 600"; exit 1; }
done
[ "$(stat -c %a "$build/demo-server")" = 700 ] || { echo "the demo's folder is readable by others"; exit 1; }

# Second run: the remembered password and port sign in.
second="$(REMEMBERED_PASSWORD="$password" demo)" || { echo "the second run did not sign in:"; echo "$second"; exit 1; }
[ "$(field Port "$second")" = "$port" ] || { echo "the port changed from $port"; exit 1; }
grep -q "app: port $port" <<< "$second"

# Third run: another program holds the kept port.
python3 -c 'import socket,sys,time
s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); time.sleep(120)' "$port" &
blocker=$!
for _ in $(seq 50); do
  python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$port" 2>/dev/null && break
  sleep 0.1
done
third="$(REMEMBERED_PASSWORD="$password" demo 2>&1)" || { echo "the third run did not sign in:"; echo "$third"; exit 1; }
new_port="$(field Port "$third")"
[ -n "$new_port" ] && [ "$new_port" != "$port" ] || { echo "the port did not move:"; echo "$third"; exit 1; }
[ "$(cat "$build/demo-server/port")" = "$new_port" ]
echo "signed in twice on port $port, then on port $new_port with the same password"
