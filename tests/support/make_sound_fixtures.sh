#!/usr/bin/env bash
# make_sound_fixtures.sh DIR -- the sound files the tests read, made with
# Debian's sox (tones) and lame (MP3): one-second tones at 44.1, 22.05 and
# 11.025 kHz (MPEG-1, MPEG-2 and MPEG-2.5 when encoded), mono and stereo,
# 32 to 320 kbit/s constant bitrate, one with an ID3v2 tag in front, and a
# raw 16-bit little-endian tone.  Several test processes may ask at once:
# the first one makes the files under a lock, the others wait and find them.
set -euo pipefail
dir=$1
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
stamp="$dir/.made-1"
[ -f "$stamp" ] && exit 0
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make_sound_fixtures: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
tmp=$(mktemp -d "$dir/tmp.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

tone() {  # rate channels seconds out.wav
  sox -n -r "$1" -c "$2" -b 16 "$4" synth "$3" sine 440 gain -6
}
# name rate kHz channels kbit/s [more lame options]
mp3() {
  local name=$1 rate=$2 khz=$3 channels=$4 kbps=$5
  shift 5
  local mode=m
  [ "$channels" = 2 ] && mode=s
  tone "$rate" "$channels" 1 "$tmp/$name.wav"
  lame --quiet --cbr -b "$kbps" -m "$mode" --resample "$khz" "$@" "$tmp/$name.wav" "$tmp/$name.mp3"
  rm "$tmp/$name.wav"
}
mp3 tone-44k-stereo-128 44100 44.1 2 128
mp3 tone-44k-mono-32 44100 44.1 1 32
mp3 tone-44k-stereo-320 44100 44.1 2 320
mp3 tone-22k-mono-64 22050 22.05 1 64
mp3 tone-22k-stereo-32 22050 22.05 2 32
mp3 tone-11k-mono-32 11025 11.025 1 32
mp3 tone-11k-stereo-16 11025 11.025 2 16
# lame writes UTF-16 text frames, whose byte order marks put 0xFF bytes in
# the tag.
mp3 tone-44k-stereo-128-id3 44100 44.1 2 128 --id3v2-only --tt "Tone" --ta "tulo tests"
sox -n -r 22050 -c 1 -b 16 -e signed-integer -L "$tmp/tone-22k-mono-16.raw" synth 1 sine 440 gain -6
# Two seconds for the streams the player plays.
tone 44100 2 2 "$tmp/long.wav"
lame --quiet --cbr -b 128 -m s "$tmp/long.wav" "$tmp/tone-44k-stereo-128-2s.mp3"
rm "$tmp/long.wav"

mv "$tmp"/* "$dir"/
touch "$stamp"
