#!/bin/sh
# Installs the Debian 12 packages the game and its tests need, only when some are missing.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config git
libsdl2-dev libgles-dev libegl-dev libglm-dev libstb-dev libbullet-dev libopenal-dev
libsqlite3-dev libcurl4-openssl-dev libcurl4 nlohmann-json3-dev libenet-dev
libfreetype-dev libharfbuzz-dev libfribidi-dev libunibreak-dev
fonts-noto-core fonts-noto-cjk fonts-dejavu-core
libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
xvfb xauth mesa-utils libgl1-mesa-dri imagemagick lintian
clang libclang-rt-14-dev time sqlite3
libhiredis-dev redis-server"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  exit 0
fi
echo "install-deps: installing$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
