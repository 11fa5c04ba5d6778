#!/usr/bin/env bash
# Installs what building, testing and the demo movies need on a Debian machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake pkg-config
  zlib1g-dev libdeflate-dev libpng-dev libgif-dev libfreetype-dev
  bison flex
  libgtest-dev libgmock-dev libbenchmark-dev
  # player tests: Debian's browser, driven from Node
  chromium
  # test fixtures (JPEG files are made by a Debian tool at test time)
  libjpeg-turbo-progs imagemagick
  # sound fixtures, the sound benchmark and demo: tones from sox, MP3 from lame
  sox lame
  # fonts that the tulo-font tests convert: TrueType and CFF OpenType
  fonts-dejavu-core fonts-freefont-otf
  # the fuzz targets: clang with its sanitizer and libFuzzer runtimes
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node and npm may come from another source than Debian (whose nodejs
# package then conflicts); only install them when the commands are missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node packages of the player harness (Ruffle's self-hosted build and playwright-core).
if [ -f "$here/tests/player/package.json" ]; then
  if [ ! -d "$here/tests/player/node_modules" ] || \
     [ "$here/tests/player/package.json" -nt "$here/tests/player/node_modules" ]; then
    (cd "$here/tests/player" && npm install --no-audit --no-fund --loglevel=error && touch node_modules)
  fi
fi
