#!/usr/bin/env python3
"""Draws the game's icon: a sun going down behind a city at dusk, on a rounded
square. The same shapes are written as duskline.svg and rasterised (4x4
samples a pixel) into duskline-48.png, -128.png and -256.png.
Run from anywhere: python3 packaging/icons/make_icon.py
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SIZE = 256  # the drawing's own units
CORNER = 44
MARGIN = 8
HORIZON = 176
SKY = [(0.0, (0x1b, 0x17, 0x48)), (0.55, (0x8a, 0x2f, 0x6e)), (1.0, (0xf5, 0x7b, 0x3c))]
SUN = ((128, HORIZON), 62, (0xff, 0xd1, 0x66))
# Bands of sky cut through the sun's lower half: (top, height).
BANDS = [(132, 5), (146, 7), (160, 9)]
LINE = (HORIZON - 3, 4, (0xff, 0xe3, 0xa0))  # the glowing horizon, under the city
CITY = (0x16, 0x12, 0x24)
# Buildings: (left, top, width); each stands on the bottom edge.
BUILDINGS = [(8, 196, 30), (34, 172, 22), (52, 188, 26), (74, 150, 18), (88, 182, 24), (108, 204, 36),
             (140, 164, 20), (156, 190, 28), (180, 142, 16), (192, 178, 26), (214, 198, 18), (228, 168, 20)]


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sky(y):
    t = min(max((y - MARGIN) / (HORIZON - MARGIN), 0.0), 1.0)
    for (t0, c0), (t1, c1) in zip(SKY, SKY[1:]):
        if t <= t1:
            return lerp(c0, c1, (t - t0) / (t1 - t0))
    return SKY[-1][1]


def inside_square(x, y):
    lo, hi = MARGIN, SIZE - MARGIN
    if not (lo <= x < hi and lo <= y < hi):
        return False
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def colour(x, y):
    """The colour at a point of the drawing, or None outside the square."""
    if not inside_square(x, y):
        return None
    for left, top, width in BUILDINGS:
        if left <= x < left + width and y >= top:
            return CITY
    if LINE[0] <= y < LINE[0] + LINE[1]:
        return LINE[2]
    (sx, sy), r, sun = SUN
    if y < sy and (x - sx) ** 2 + (y - sy) ** 2 <= r * r and not any(t <= y < t + h for t, h in BANDS):
        return sun
    return sky(y)


def png(size):
    n = 4
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = colour((px + (sx + 0.5) / n) * SIZE / size, (py + (sy + 0.5) / n) * SIZE / size)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            k = acc[3]
            row += bytes([acc[0] // k, acc[1] // k, acc[2] // k] if k else [0, 0, 0]) + bytes([k * 255 // (n * n)])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def hexc(c):
    return "#%02x%02x%02x" % c


def svg():
    side = SIZE - 2 * MARGIN
    stops = "".join(f'<stop offset="{t}" stop-color="{hexc(c)}"/>' for t, c in SKY)
    (sx, sy), r, sun = SUN
    # The sun's bands are sky-coloured strips over it, each the sky's colour at its middle.
    bands = "".join(f'<rect x="{sx - r}" y="{t}" width="{2 * r}" height="{h}" fill="{hexc(sky(t + h / 2))}"/>'
                    for t, h in BANDS)
    city = "".join(f'<rect x="{left}" y="{top}" width="{width}" height="{SIZE - top}"/>'
                   for left, top, width in BUILDINGS)
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="{MARGIN}" x2="0" y2="{HORIZON}">{stops}</linearGradient>
    <clipPath id="square"><rect x="{MARGIN}" y="{MARGIN}" width="{side}" height="{side}" rx="{CORNER}"/></clipPath>
    <clipPath id="above"><rect x="0" y="0" width="{SIZE}" height="{sy}"/></clipPath>
  </defs>
  <g clip-path="url(#square)">
    <rect x="0" y="0" width="{SIZE}" height="{SIZE}" fill="url(#sky)"/>
    <g clip-path="url(#above)"><circle cx="{sx}" cy="{sy}" r="{r}" fill="{hexc(sun)}"/>{bands}</g>
    <rect x="0" y="{LINE[0]}" width="{SIZE}" height="{LINE[1]}" fill="{hexc(LINE[2])}"/>
    <g fill="{hexc(CITY)}">{city}</g>
  </g>
</svg>
'''


def main():
    (HERE / "duskline.svg").write_text(svg())
    for size in (48, 128, 256):
        (HERE / f"duskline-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
