#!/bin/sh
# Draws assets/banner.jpg: 224 x 67, progressive. The picture sits at the left end of a strip painted
# RGB(0,128,0), so its right edge fades into exactly that green and nothing bright reaches past x = 200,
# where the title text starts soon after.
set -eu
cd "$(dirname "$0")/.."
convert -size 67x224 'gradient:#003000-#008000' -rotate -90 \
  -fill 'rgba(150,230,110,0.22)' -stroke none \
  -draw 'circle 34,33 34,3' \
  -fill 'rgba(190,245,150,0.30)' -draw 'circle 34,33 34,13' \
  -fill 'rgba(235,255,220,0.55)' -draw 'circle 34,33 34,23' \
  -fill none -stroke 'rgba(170,235,120,0.45)' -strokewidth 2 \
  -draw 'bezier 0,60 60,40 110,66 200,34' \
  -stroke 'rgba(170,235,120,0.25)' -strokewidth 1 \
  -draw 'bezier 0,50 70,28 120,56 210,24' \
  -strip -interlace JPEG -quality 90 -sampling-factor 4:2:0 \
  assets/banner.jpg
