#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need. Idempotent: apt skips what is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-tools-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-charts-dev qt6-svg-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtqml-workerscript qml6-module-qtquick-dialogs qml6-module-qtqml
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qtquick-virtualkeyboard qt6-virtualkeyboard-plugin
  qt6-qpa-plugins libqt6svg6
  qtkeychain-qt6-dev gnome-keyring libsecret-tools dbus dbus-x11
  libbenchmark-dev googletest xvfb xauth xdotool openssl zlib1g-dev poppler-utils
  dpkg-dev appstream desktop-file-utils
)

missing=()
# Node (for the interop tests) is used as found; only a machine without it gets Debian's.
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
