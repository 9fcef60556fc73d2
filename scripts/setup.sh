#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, and nothing when all are
# there. Uses sudo when not run as root.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libsqlite3-dev libasio-dev libcpp-httplib-dev libboost-dev libssl-dev libpq-dev libhiredis-dev
  libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils)  # xdg-open: the social network's sign-in opens the system browser
if [ "${1:-}" = "--test" ]; then
  # the terminal front end is tested inside tmux; the server on PostgreSQL, the relay on Redis too
  packages+=(tmux postgresql redis-server)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
