#!/usr/bin/env bash
# Renders the SVG sources in assets/src to the PNGs the program builds in
# (assets/png). Run after changing a picture; the PNGs are committed.
# Every picture comes twice: at its size, and at twice its size as
# name@2x.png for screens scaled by 2 (see ui/Pictures.cpp). The icon comes in
# the sizes of the window icon and of the installed icon theme.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

if ! command -v rsvg-convert >/dev/null || ! command -v convert >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "rsvg-convert or convert is missing: apt-get install -y librsvg2-bin imagemagick" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq librsvg2-bin imagemagick >/dev/null
fi

mkdir -p png
render() {  # source width height target
  rsvg-convert --width "$2" --height "$3" --format png --output "png/$4" "src/$1"
  # Every picture is 8-bit RGBA, also the fully opaque ones that cairo
  # would otherwise store as RGB.
  convert "png/$4" -strip "PNG32:png/$4"
}

picture() {  # source width height target-name
  render "$1" "$2" "$3" "$4.png"
  render "$1" $(($2 * 2)) $(($3 * 2)) "$4@2x.png"
}

picture splash.svg 400 200 splash
picture logo.svg 300 100 logo
for word in play stop pause; do
  picture "$word.svg" 150 50 "$word"
  picture "$word-pressed.svg" 150 50 "$word-pressed"
done
picture random.svg 80 20 random
picture random-pressed.svg 80 20 random-pressed
for size in 16 24 32 48 64 128 256; do
  render icon.svg "$size" "$size" "icon-$size.png"
done
