#!/usr/bin/env bash
# Installs every Debian package the game needs to build, test and play. Safe to run again.
# With --clang it adds clang and its sanitiser and libFuzzer runtimes (make fuzz, make test-asan); with --gif,
# ImageMagick (scripts/record-gif.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libopenal-dev
  libstb-dev nlohmann-json3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth clang-format git
)
for arg in "$@"; do
  case "$arg" in
    --clang) packages+=(clang libclang-rt-14-dev) ;;
    --gif) packages+=(imagemagick) ;;
    *) echo "install-deps.sh: unknown option '$arg' (--clang or --gif)" >&2; exit 2 ;;
  esac
done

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
