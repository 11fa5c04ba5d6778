#!/usr/bin/env bash
# The main job: builds the library and tools and writes the example movies
# into out/ (among them a sound demo and a button demo), listing each with
# tulo-dump.  Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
mkdir -p out
# The text example embeds DejaVu Sans (fonts-dejavu-core).
build/tulo-font --chars U+0020-007E /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf out/dejavu.font
# The sound example streams a two-second tone made with sox and lame.
sox -n -r 44100 -c 2 -b 16 out/sound-demo.wav synth 2 sine 440 fade 0.1 2 0.3 gain -6
lame --quiet --cbr -b 128 out/sound-demo.wav out/sound-demo.mp3
rm out/sound-demo.wav
for example in build/examples/*; do
  [ -x "$example" ] || continue
  echo "== $(basename "$example")"
  (cd out && "../$example")
done
for movie in out/*.swf; do
  echo "== $movie"
  build/tulo-dump "$movie"
done
