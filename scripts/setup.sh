#!/usr/bin/env bash
# Installs what is missing on a Debian machine, for one of two jobs:
#   setup.sh demo   building the library and tools and writing the demo movies
#   setup.sh        that, and the test suite, fuzz targets and benchmarks as well
# Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
job=${1:-all}

packages=(
  build-essential cmake pkg-config
  zlib1g-dev libdeflate-dev libpng-dev libgif-dev
  bison flex
  # tulo-font reads fonts through FreeType, tulo-dump LZMA-compressed files
  libfreetype-dev liblzma-dev
  # the demo: the text example embeds DejaVu Sans, the sound example streams
  # a tone made with sox and lame
  fonts-dejavu-core sox lame
)
if [ "$job" != demo ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    # player tests: Debian's browser, driven from Node
    chromium
    # test fixtures (JPEG files are made by a Debian tool at test time)
    libjpeg-turbo-progs imagemagick
    # fonts that the tulo-font tests convert: TrueType and CFF OpenType
    fonts-freefont-otf
    # the man pages' check
    groff-base
    # the fuzz targets: clang with its sanitizer and libFuzzer runtimes
    clang libclang-rt-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Python (the Python examples and tests), Node and npm may come from
# another source than Debian (whose packages then conflict); only install
# them when the commands are missing.
command -v python3 >/dev/null 2>&1 || missing+=(python3)
if [ "$job" != demo ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node packages of the player harness (Ruffle's self-hosted build and playwright-core).
if [ "$job" != demo ] && [ -f "$here/tests/player/package.json" ]; then
  if [ ! -d "$here/tests/player/node_modules" ] || \
     [ "$here/tests/player/package.json" -nt "$here/tests/player/node_modules" ]; then
    (cd "$here/tests/player" && npm install --no-audit --no-fund --loglevel=error && touch node_modules)
  fi
fi
