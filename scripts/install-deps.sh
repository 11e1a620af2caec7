#!/usr/bin/env bash
# Installs the Debian packages the build, the main job and the tests need; quick when all is there.
# clang and libclang-rt-14-dev (libFuzzer's runtime) are for the fuzz targets (scripts/fuzz.sh).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-ibase libqt6sql6-psql
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  postgresql-15 postgresql-client-15
  libgtest-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
