#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: does nothing when everything is present; runs apt-get update
# only when something is missing. With --fuzz it installs the fuzzing
# toolchain instead (clang and libFuzzer), which `make test` never needs.
set -euo pipefail
PKGS=(build-essential cmake pkg-config libsdl2-dev libcairo2-dev libsqlite3-dev sqlite3
  libcurl4-openssl-dev zlib1g-dev nlohmann-json3-dev libqrencode-dev libzxing-dev libstb-dev
  libmpg123-dev libmp3lame-dev xdg-user-dirs libimgui-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool fonts-liberation2 python3 openssl desktop-file-utils appstream man-db)
if [ "${1:-}" = "--fuzz" ]; then PKGS=(clang libclang-rt-dev); fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
