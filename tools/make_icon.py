#!/usr/bin/env python3
"""Writes assets/lorvane.ico: a green rounded square with a white "L", as 11 DIB images.

16, 32 and 48 pixels at 4 and 8 bits per pixel (palette), and 32, 48, 64, 72 and 128 pixels at
32 bits per pixel (BGRA). The output depends on nothing but this file, so running it again gives
the same bytes.

Usage: make_icon.py [OUTPUT]   (default: assets/lorvane.ico next to this tools/ directory)
"""

import os
import struct
import sys

# (size, bits per pixel), in the order the directory lists them.
IMAGES = [(16, 4), (32, 4), (48, 4),
          (16, 8), (32, 8), (48, 8),
          (32, 32), (48, 32), (64, 32), (72, 32), (128, 32)]

DARK = (0, 64, 0)       # rim of the square
TOP = (0, 176, 0)       # the fill runs from this at the top ...
BOTTOM = (0, 104, 0)    # ... to this at the bottom
WHITE = (255, 255, 255)

SUBSAMPLES = 8          # per axis, for the coverage of each pixel


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_rounded_square(x, y, lo, hi, radius):
    # Distance test against the square shrunk by the radius: inside when within `radius` of it.
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def render(size):
    """Returns size*size (r, g, b, a) tuples, rows top to bottom, components 0..255 as floats."""
    s = float(size)
    margin = max(1.0, round(s / 16))
    lo, hi = margin, s - margin
    radius = s * 0.2
    rim = max(1.0, s / 24)
    # The letter's edges lie on whole pixels, so it stays crisp at 16 pixels.
    stroke = max(2.0, round(s * 0.14))
    left = round(s * 0.34)
    top = round(s * 0.22)
    bottom = round(s * 0.78)
    right = round(s * 0.70)

    pixels = []
    n = SUBSAMPLES
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(n):
                y = py + (sy + 0.5) / n
                for sx in range(n):
                    x = px + (sx + 0.5) / n
                    if not inside_rounded_square(x, y, lo, hi, radius):
                        continue
                    covered += 1
                    if not inside_rounded_square(x, y, lo + rim, hi - rim, radius - rim):
                        colour = DARK
                    elif ((left <= x < left + stroke and top <= y < bottom) or
                          (left <= x < right and bottom - stroke <= y < bottom)):
                        colour = WHITE
                    else:
                        colour = lerp(TOP, BOTTOM, (y - lo) / (hi - lo))
                    for i in range(3):
                        acc[i] += colour[i]
            if covered == 0:
                pixels.append((0.0, 0.0, 0.0, 0.0))
            else:
                pixels.append((acc[0] / covered, acc[1] / covered, acc[2] / covered,
                               255.0 * covered / (n * n)))
    return pixels


def palette_16():
    # Black first: transparent pixels use it, so the XOR pass leaves the screen as it is.
    greens = [lerp(DARK, TOP, i / 6) for i in range(7)]
    colours = [(0, 0, 0), WHITE] + greens + [lerp(g, WHITE, 0.5) for g in greens]
    return [tuple(int(round(c)) for c in colour) for colour in colours]


def palette_256():
    # Every colour the emblem uses is a green between DARK and TOP mixed with some white:
    # 15 greens by 17 mixes fill the table after black.
    colours = [(0, 0, 0)]
    for g in range(15):
        green = lerp(DARK, TOP, g / 14)
        for w in range(17):
            colours.append(tuple(int(round(c)) for c in lerp(green, WHITE, w / 16)))
    return colours


def nearest(palette, rgb):
    best, best_distance = 0, None
    for index, colour in enumerate(palette):
        distance = sum((a - b) ** 2 for a, b in zip(colour, rgb))
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def row_bytes(bits):
    return (bits + 31) // 32 * 4


def and_mask(size, opaque):
    """1 bit per pixel, set where the pixel is transparent; rows bottom-up."""
    out = bytearray()
    stride = row_bytes(size)
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if not opaque[y * size + x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def dib(size, bpp):
    pixels = render(size)
    if bpp == 32:
        opaque = [p[3] > 0 for p in pixels]
        palette = []
        xor = bytearray()
        for y in reversed(range(size)):
            for x in range(size):
                r, g, b, a = (int(round(c)) for c in pixels[y * size + x])
                xor += bytes((b, g, r, a))
    else:
        # A palette image has no partial transparency: a pixel is either covered or not.
        opaque = [p[3] >= 128 for p in pixels]
        palette = palette_16() if bpp == 4 else palette_256()
        indices = [nearest(palette, p[:3]) if o else 0 for p, o in zip(pixels, opaque)]
        xor = bytearray()
        stride = row_bytes(size * bpp)
        for y in reversed(range(size)):
            row = bytearray(stride)
            for x in range(size):
                index = indices[y * size + x]
                if bpp == 8:
                    row[x] = index
                else:
                    row[x // 2] |= index << (4 if x % 2 == 0 else 0)
            xor += row
    mask = and_mask(size, opaque)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, len(palette), 0)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return header + table + bytes(xor) + mask


def build():
    bodies = [dib(size, bpp) for size, bpp in IMAGES]
    out = bytearray(struct.pack('<HHH', 0, 1, len(IMAGES)))
    offset = 6 + 16 * len(IMAGES)
    for (size, bpp), body in zip(IMAGES, bodies):
        colours = 1 << bpp if bpp < 8 else 0
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bpp,
                           len(body), offset)
        offset += len(body)
    for body in bodies:
        out += body
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets', 'lorvane.ico')
    data = build()
    with open(path, 'wb') as f:
        f.write(data)
    print('%s: %d bytes, %d images' % (path, len(data), len(IMAGES)))


if __name__ == '__main__':
    main()
