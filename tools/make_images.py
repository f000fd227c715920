#!/usr/bin/env python3
"""Draws the program's pictures and writes them as 16-colour Windows image files, and the
desktop icon as PNG files.

    tools/make_images.py [--out res] [--icons packaging/icons] [--preview DIR]

Writes res/ball_green.bmp, res/ball_orange.bmp, res/ball_red.bmp (12 x 12, 4 bits) and
res/ostrel.ico, res/about.ico (32 x 32, 4 bits, with an AND mask); beside each the same picture
drawn for twice the pixels (ball_green_2x.bmp, 24 x 24; ostrel_2x.ico, 64 x 64; ...), for
screens of two device pixels a point. The desktop icon is drawn at each size of the hicolor
theme, in full colour: packaging/icons/ostrel-demo-16.png ... -256.png. Every picture is drawn
at its own size, none is scaled from another. The same sizes make res/ostrel-demo.ico, the icon
the Windows program carries for Explorer and the taskbar. The output is the same on every run,
so the committed files change only when this script does. --preview also writes each picture enlarged
as PNG, for a person to look at.

Standard library only.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---- colours ---------------------------------------------------------------------------

BALL_BACKGROUND = (192, 220, 192)
BALL_TONES = {
    "green": (0, 176, 0),
    "orange": (255, 191, 0),
    "red": (255, 63, 0),
}

# The light comes from the top left, a little in front of the picture.
LIGHT = (-0.55, -0.65, 1.0)


def normalised(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp_colour(c):
    return tuple(max(0, min(255, int(round(x)))) for x in c)


def shade_levels(tone):
    """The 15 shades a ball is painted with: a dark rim up to the tone, then towards white."""
    darker = [mix((0, 0, 0), tone, k) for k in (0.35, 0.47, 0.59, 0.71, 0.82, 0.91)]
    lighter = [mix(tone, (255, 255, 255), k) for k in (0.22, 0.42, 0.62, 0.80, 0.94)]
    return [clamp_colour(c) for c in darker + [tone] + lighter]


def ball_colour(tone, nx, ny):
    """Colour of a lit sphere at the unit-disc point (nx, ny), in floats."""
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    lx, ly, lz = normalised(LIGHT)
    diffuse = max(0.0, nx * lx + ny * ly + nz * lz)
    # Scaled so the middle of the ball shows the tone itself.
    k = diffuse / lz
    if k <= 1.0:
        colour = mix((0, 0, 0), tone, 0.30 + 0.70 * k)
    else:
        colour = mix(tone, (255, 255, 255), min(1.0, (k - 1.0) * 1.6))
    # A small specular spot.
    hx, hy, hz = normalised((lx, ly, lz + 1.0))
    shine = max(0.0, nx * hx + ny * hy + nz * hz) ** 40
    colour = mix(colour, (255, 255, 255), min(1.0, shine * 0.9))
    # The rim darkens all round, so the ball stands off its ground even on the lit side.
    rim = max(0.0, 1.0 - nz) ** 2
    return mix(colour, (0, 0, 0), 0.55 * rim)


def nearest(palette, colour, first=0):
    best, best_d = first, None
    for i in range(first, len(palette)):
        p = palette[i]
        # Weighted like the eye: green matters most.
        d = 2 * (p[0] - colour[0]) ** 2 + 4 * (p[1] - colour[1]) ** 2 + 3 * (p[2] - colour[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def paint_ball(pixels, palette_of, cx, cy, radius, tone, backdrop, samples=4):
    """Paints a ball into `pixels` (rows of colour tuples or None), blending its edge with
    `backdrop` (a colour, or None for a transparent backdrop that keeps what is there)."""
    height, width = len(pixels), len(pixels[0])
    for y in range(height):
        for x in range(width):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    nx, ny = (px - cx) / radius, (py - cy) / radius
                    if nx * nx + ny * ny <= 1.0:
                        c = ball_colour(tone, nx, ny)
                        total = [t + v for t, v in zip(total, c)]
                        covered += 1
            if covered == 0:
                continue
            colour = tuple(t / covered for t in total)
            coverage = covered / (samples * samples)
            under = backdrop if backdrop is not None else pixels[y][x]
            if under is None:
                if coverage < 0.5:
                    continue
            else:
                colour = mix(under, colour, coverage)
            pixels[y][x] = colour


# ---- the balls ---------------------------------------------------------------------------

BALL_SIZE = 12


def draw_ball(tone, scale=1):
    """A ball of 12 x 12 pixels times `scale` on the pale background; returns (palette, rows of
    indices)."""
    size = BALL_SIZE * scale
    palette = [BALL_BACKGROUND] + shade_levels(tone)
    # A crisp edge: blending the dark rim into the pale ground would read as a light halo.
    pixels = [[None] * size for _ in range(size)]
    paint_ball(pixels, palette, 6.0 * scale, 6.0 * scale, 5.3 * scale, tone, None)
    rows = [[0 if c is None else nearest(palette, c, 1) for c in row] for row in pixels]
    return palette, rows


# ---- the icons ---------------------------------------------------------------------------

# The icons are drawn on a grid of 32 units, at any size in pixels: edges of rectangles fall on
# whole pixels (a line is never thinner than one), balls are smoothed at the size they are drawn.
ICON_UNITS = 32


def blank(size):
    return [[None] * size for _ in range(size)]


class Grid:
    """Turns icon units into pixels for an icon of `size` pixels."""

    def __init__(self, size):
        self.size = size
        self.k = size / ICON_UNITS

    def px(self, v):
        return int(math.floor(v * self.k + 0.5))

    def line(self):
        return max(1, self.px(1))


def fill(pixels, x0, y0, x1, y1, colour):
    """Fills the pixel rectangle [x0, x1) x [y0, y1), at least one pixel each way."""
    x1, y1 = max(x1, x0 + 1), max(y1, y0 + 1)
    for y in range(max(0, y0), min(len(pixels), y1)):
        for x in range(max(0, x0), min(len(pixels[0]), x1)):
            pixels[y][x] = colour


ICON_PALETTE = [
    (0, 0, 0),          # 0: black, also under transparent pixels
    (64, 64, 64),       # 1: frame
    (212, 208, 200),    # 2: menu face
    (255, 255, 255),    # 3: white
    (10, 36, 106),      # 4: title blue
    (110, 140, 200),    # 5: pale blue
    (128, 128, 128),    # 6: text grey
    (0, 100, 0),        # 7: green, dark
    (0, 176, 0),        # 8: green
    (120, 230, 120),    # 9: green, light
    (170, 110, 0),      # 10: amber, dark
    (255, 191, 0),      # 11: amber
    (255, 230, 140),    # 12: amber, light
    (150, 30, 0),       # 13: red, dark
    (255, 63, 0),       # 14: red
    (255, 160, 130),    # 15: red, light
]

FRAME = (64, 64, 64)
FACE = (212, 208, 200)
WHITE = (255, 255, 255)
TITLE_BLUE = (10, 36, 106)
PALE_BLUE = (110, 140, 200)
TEXT_GREY = (128, 128, 128)


def quantise(pixels, palette):
    rows, mask = [], []
    for line in pixels:
        row, mrow = [], []
        for c in line:
            if c is None:
                row.append(0)
                mrow.append(1)
            else:
                row.append(nearest(palette, c))
                mrow.append(0)
        rows.append(row)
        mask.append(mrow)
    return rows, mask


def draw_menu_icon(size):
    """A small open menu with a title bar and three entries, each with its ball; float colours,
    None where transparent."""
    g = Grid(size)
    px, line = g.px, g.line()
    p = blank(size)
    # drop shadow, frame, face
    fill(p, px(4), px(4), px(31), px(31), FRAME)
    left, right = px(1), px(29)
    fill(p, left, left, right, right, FRAME)
    face = left + line
    fill(p, face, face, right - line, right - line, FACE)
    # light top-left edge for a raised look
    fill(p, face, face, right - line, face + line, WHITE)
    fill(p, face, face, face + line, right - line, WHITE)
    # the title bar, with a highlighted entry
    inner = face + line
    fill(p, inner, inner, right - line, px(9), TITLE_BLUE)
    # Below 24 pixels the bar's entries would be one pixel high and read as a smudge.
    if size >= 24:
        fill(p, px(5), px(5), px(14), px(7), WHITE)
        fill(p, px(16), px(5), px(22), px(7), PALE_BLUE)
    # three entries: a ball, then a line of text; a ball stays three pixels across at least
    radius = max(2.6 * g.k, 1.5)
    for i, tone in enumerate((BALL_TONES["green"], BALL_TONES["orange"], BALL_TONES["red"])):
        top = 11 + i * 6
        paint_ball(p, ICON_PALETTE, 7.5 * g.k, (top + 2.5) * g.k, radius, tone, FACE)
        fill(p, px(12), px(top + 2), px(25 - 3 * (i % 2)), px(top + 4), FRAME if i == 0 else TEXT_GREY)
    return p


def draw_about_icon(size):
    """Three balls, green, amber and red, stacked like a pyramid on a transparent ground."""
    k = size / ICON_UNITS
    p = blank(size)
    radius = 7.6 * k
    paint_ball(p, ICON_PALETTE, 16.0 * k, 9.5 * k, radius, BALL_TONES["red"], None)
    paint_ball(p, ICON_PALETTE, 8.5 * k, 22.5 * k, radius, BALL_TONES["green"], None)
    paint_ball(p, ICON_PALETTE, 23.5 * k, 22.5 * k, radius, BALL_TONES["orange"], None)
    return p


# The sizes of the hicolor theme the desktop icon is drawn at.
DESKTOP_SIZES = (16, 24, 32, 48, 64, 128, 256)


def rgba(pixels):
    return [[(0, 0, 0, 0) if c is None else clamp_colour(c) + (255,) for c in row] for row in pixels]


# ---- file formats ------------------------------------------------------------------------

def pack_4bit_rows(rows, bottom_up=True):
    """Rows of palette indices as 4-bit pixel data, each row padded to 4 bytes."""
    out = bytearray()
    for row in (reversed(rows) if bottom_up else rows):
        line = bytearray()
        for i in range(0, len(row), 2):
            hi = row[i]
            lo = row[i + 1] if i + 1 < len(row) else 0
            line.append((hi << 4) | lo)
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def pack_mask(mask):
    out = bytearray()
    for row in reversed(mask):
        line = bytearray()
        for i in range(0, len(row), 8):
            byte = 0
            for bit, v in enumerate(row[i:i + 8]):
                byte |= v << (7 - bit)
            line.append(byte)
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def palette_bytes(palette):
    assert len(palette) <= 16
    padded = list(palette) + [(0, 0, 0)] * (16 - len(palette))
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in padded)


def info_header(width, height, image_size):
    # size, width, height, planes, bits, compression, image size, x/y pixels per metre,
    # colours used, colours important
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 2835, 2835, 16, 0)


def bmp_file(palette, rows):
    height, width = len(rows), len(rows[0])
    pixels = pack_4bit_rows(rows)
    offset = 14 + 40 + 64
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info_header(width, height, len(pixels)) + palette_bytes(palette) + pixels


def ico_file(palette, rows, mask):
    height, width = len(rows), len(rows[0])
    xor = pack_4bit_rows(rows)
    andmask = pack_mask(mask)
    image = info_header(width, height * 2, len(xor) + len(andmask)) + palette_bytes(palette) + xor + andmask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def windows_icon_file(sizes):
    """The program's icon as Windows shows it in Explorer and the taskbar: one image per size,
    32-bit with alpha; 256 px as PNG, as Windows stores that size, the others as DIBs with an
    AND mask, which every reader of icons takes."""
    images = []
    for size in sizes:
        rows = rgba(draw_menu_icon(size))
        if size >= 256:
            images.append((size, png_file(rows)))
            continue
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
        andmask = pack_mask([[1 if a == 0 else 0 for _, _, _, a in row] for row in rows])
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        images.append((size, header + xor + andmask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        # a width or height of 256 is written as 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def png_file(rgba_rows):
    """A plain RGBA PNG."""
    height, width = len(rgba_rows), len(rgba_rows[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def preview(palette, rows, mask, scale):
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, index in enumerate(row):
            if mask and mask[y][x]:
                # a checkerboard shows what is transparent
                grey = 200 if ((x + y) % 2) else 235
                line.append((grey, grey, grey, 255))
            else:
                line.append(tuple(palette[index]) + (255,))
        for _ in range(scale):
            out.append([px for px in line for _ in range(scale)])
    return out


# ---- main --------------------------------------------------------------------------------

def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "res"))
    parser.add_argument("--icons", default=os.path.join(here, "..", "packaging", "icons"),
                        help="where the desktop icon's PNG files go")
    parser.add_argument("--preview", help="also write enlarged PNG previews into this folder")
    args = parser.parse_args(argv)

    # (file name, bytes, palette, rows, mask, preview scale)
    pictures = []
    for scale, suffix in ((1, ""), (2, "_2x")):
        for name in ("green", "orange", "red"):
            palette, rows = draw_ball(BALL_TONES[name], scale)
            pictures.append((f"ball_{name}{suffix}.bmp", bmp_file(palette, rows), palette, rows, None, 16 // scale))
        for name, draw in (("ostrel", draw_menu_icon), ("about", draw_about_icon)):
            rows, mask = quantise(draw(ICON_UNITS * scale), ICON_PALETTE)
            pictures.append((f"{name}{suffix}.ico", ico_file(ICON_PALETTE, rows, mask), ICON_PALETTE, rows, mask,
                             8 // scale))

    os.makedirs(args.out, exist_ok=True)
    for filename, data, palette, rows, mask, scale in pictures:
        with open(os.path.join(args.out, filename), "wb") as f:
            f.write(data)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            stem = os.path.splitext(filename)[0]
            with open(os.path.join(args.preview, stem + ".png"), "wb") as f:
                f.write(png_file(preview(palette, rows, mask, scale)))

    with open(os.path.join(args.out, "ostrel-demo.ico"), "wb") as f:
        f.write(windows_icon_file(DESKTOP_SIZES))

    os.makedirs(args.icons, exist_ok=True)
    for size in DESKTOP_SIZES:
        with open(os.path.join(args.icons, f"ostrel-demo-{size}.png"), "wb") as f:
            f.write(png_file(rgba(draw_menu_icon(size))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
