#!/usr/bin/env bash
# The main job: builds the library and tools (no tests, no benchmarks) in
# build-demo/ and writes the example movies into out/ (among them a sound
# demo, a button demo, an image converted by tulo-image and the movies of
# the Python examples), listing each with tulo-dump.  Installs what is
# missing for that and nothing more.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh demo

build=build-demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTULO_BUILD_TESTS=OFF -DTULO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
mkdir -p out
# The text example embeds DejaVu Sans (fonts-dejavu-core).
"$build"/tulo-font --chars U+0020-007E /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf out/dejavu.font
# The sound example streams a two-second tone made with sox and lame.
sox -n -r 44100 -c 2 -b 16 out/sound-demo.wav synth 2 sine 440 fade 0.1 2 0.3 gain -6
lame --quiet --cbr -b 128 out/sound-demo.wav out/sound-demo.mp3
rm out/sound-demo.wav
for example in "$build"/examples/*; do
  [ -x "$example" ] || continue
  echo "== $(basename "$example")"
  (cd out && "../$example")
done
# tulo-image: a slide show of the images the bitmap example made.
images=()
for image in bitmaps.png bitmaps.gif bitmaps.jpg; do
  [ -f "out/$image" ] && images+=("$image")
done
(cd out && "../$build/tulo-image" -o slideshow.swf "${images[@]}")
# The Python examples, through the library of this build.
export TULO_LIBRARY=$PWD/$build/libtulo.so
for example in examples/python/*.py; do
  [ -f "$example" ] || continue
  echo "== $example"
  (cd out && PYTHONPATH=../python python3 "../$example")
done
for movie in out/*.swf; do
  echo "== $movie"
  "$build"/tulo-dump "$movie"
done
