#!/usr/bin/env bash
# Runs a command with a real, unlocked Secret Service of its own: a private D-Bus session and
# gnome-keyring in a throw-away HOME, so tests never touch a user's keyring.
set -euo pipefail

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash -c '
  # The login keyring is created and unlocked with a throw-away password read from stdin.
  printf "%s" "throwaway-$RANDOM$RANDOM" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  "$@"
' keyring-session "$@"
