#!/usr/bin/python3
"""Draws and synthesises every picture and sound of Kestrovani Puzzle.

Writes into assets/ (or the folder given with --out):
  the emblem cut into nine tiles, the blank tile, the logo, the farewell picture,
  the window icon, the hand cursor, the two WAV sounds, and the Qt resource list;
  a second picture set for screens of device pixel ratio 2, drawn from the same
  drawing at twice the size and named with Qt's "@2x" suffix; and the window icon
  as PNG files at the large sizes that desktops ask for.
With --sheet PATH it also writes a contact sheet of the pictures.

Every size, colour and file name of the picture set stands once, in this file.
The output is deterministic: two runs write the same bytes.
Needs Debian's python3-pil and python3-numpy; fonts from fonts-dejavu-core.
"""

import argparse
import hashlib
import io
import math
import os
import platform
import struct
import wave

import numpy as np
import PIL
from PIL import Image, ImageDraw, ImageFilter, ImageFont, features

# ---------------------------------------------------------------------------
# The asset list: sizes, colours, file names.

EMBLEM = 198                 # the square puzzle picture and the farewell picture
MARGIN = 8                   # light edge around the badge's square, in emblem pixels: the
                             # farewell window hides the top 8 rows and sets its red credit
                             # line over the bottom 6, so those rows stay plain and light
GRID = 3                     # cut into GRID x GRID pieces
TILE = EMBLEM // GRID        # 66
LOGO = EMBLEM // 2           # 99
ICON_SIZES = (16, 32, 48)
CURSOR = 32
CURSOR_HOTSPOT = (5, 0)      # the fingertip
FAREWELL_COLOURS = 256

# The 2x set: the same drawing at twice the size, for screens of device pixel ratio 2.
# The windows lay out in logical pixels and pick this set by the screen's ratio.
HIDPI = 2
HIDPI_EMBLEM = EMBLEM * HIDPI                # 396, margin 16
HIDPI_TILE = TILE * HIDPI                    # 132
HIDPI_LOGO = LOGO * HIDPI                    # 198
HIDPI_CURSOR = CURSOR * HIDPI                # 64
HIDPI_CURSOR_HOTSPOT = (CURSOR_HOTSPOT[0] * HIDPI, CURSOR_HOTSPOT[1] * HIDPI)  # (10, 0)
LARGE_ICON_SIZES = (64, 128, 256)            # PNG window icons beside the 8-bit ICO
SUPERSAMPLE = 4              # drawing scale before the smooth reduction

BLANK_RED = (255, 0, 0)
MARGIN_COLOUR = (255, 255, 255)   # the windows' white, so the edge melts into them

# Club colours.
RED = (184, 22, 40)
RED_DARK = (120, 10, 24)
GOLD = (246, 184, 30)
GOLD_DARK = (176, 118, 8)
NAVY = (20, 34, 82)
NAVY_LIGHT = (36, 58, 124)
NAVY_DARK = (10, 18, 46)
WHITE = (252, 250, 242)
CREAM = (250, 226, 170)
SLATE = (104, 124, 168)
INK = (12, 12, 20)

CLUB_NAME = "KESTROVANI"
FOUNDED = "1927"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

TILE_FILE = "tile{}.bmp"
BLANK_FILE = "blank.bmp"
LOGO_FILE = "logo.bmp"
FAREWELL_FILE = "farewell.gif"
ICON_FILE = "kit.ico"
CURSOR_FILE = "hand.cur"
HIDPI_SUFFIX = "@2x"         # Qt's name for the 2x picture beside the 1x one: tile0@2x.bmp
LARGE_ICON_FILE = "kit-{}.png"
QRC_FILE = "assets.qrc"
TOOLCHAIN_FILE = "toolchain.txt"
QRC_PREFIX = "/kestrovani"

SAMPLE_RATE = 44100
WELCOME_FILE = "pelk.wav"
CLICK_FILE = "klak.wav"

# The 16-colour standard palette, in index order; the blank tile uses index 9.
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# ---------------------------------------------------------------------------
# Binary writers: BMP, ICO and CUR are written by hand so their layout is exact.


def _bmp_info_header(width, height, bits, image_size, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                       2835, 2835, colours_used, 0)


def bmp_24(img):
    """An uncompressed 24-bit BMP of an RGB image, rows bottom-up."""
    w, h = img.size
    px = np.asarray(img.convert("RGB"), dtype=np.uint8)[::-1, :, ::-1]  # bottom-up, BGR
    stride = (w * 3 + 3) & ~3
    rows = np.zeros((h, stride), dtype=np.uint8)
    rows[:, : w * 3] = px.reshape(h, w * 3)
    data = rows.tobytes()
    offset = 14 + 40
    return (b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
            + _bmp_info_header(w, h, 24, len(data), 0) + data)


def bmp_4(indices, palette):
    """An uncompressed 4-bit BMP from a 2-D array of palette indices (0-15)."""
    h, w = indices.shape
    stride = ((w * 4 + 31) // 32) * 4
    rows = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            row[x // 2] |= int(indices[y, x]) << (4 if x % 2 == 0 else 0)
        rows += row
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    return (b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
            + _bmp_info_header(w, h, 4, len(rows), len(palette)) + pal + bytes(rows))


def _dib_8bit_opaque(img):
    """The image part of an 8-bit icon entry: header, 256-colour table, XOR rows, AND mask."""
    w, h = img.size
    pimg = img.convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT,
                                       dither=Image.Dither.NONE)
    pal = (pimg.getpalette() or [])[: 256 * 3]
    pal += [0] * (256 * 3 - len(pal))
    table = b"".join(struct.pack("<BBBB", pal[3 * i + 2], pal[3 * i + 1], pal[3 * i], 0)
                     for i in range(256))
    idx = np.asarray(pimg, dtype=np.uint8)[::-1]
    stride = (w + 3) & ~3
    xor = np.zeros((h, stride), dtype=np.uint8)
    xor[:, :w] = idx
    mask_stride = ((w + 31) // 32) * 4
    and_mask = bytes(mask_stride * h)          # all zero: every pixel opaque
    body = xor.tobytes() + and_mask
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 8, 0, len(body), 0, 0, 256, 0)
    return header + table + body


def ico_8bit(images):
    """An ICO holding one 8-bit, 256-colour, fully opaque image per size."""
    blobs = [_dib_8bit_opaque(im) for im in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for im, blob in zip(images, blobs):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 8, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def cur_1bit(rows, size, hotspot):
    """A CUR with one 1-bit image of size x size pixels (a multiple of 32, so rows need no
    padding). rows: strings of '#' black, 'o' white, '.' transparent."""
    xor = bytearray()
    and_mask = bytearray()
    for y in range(size - 1, -1, -1):
        line = rows[y] if y < len(rows) else ""
        line = line.ljust(size, ".")
        xbits = mbits = 0
        for x in range(size):
            c = line[x]
            xbits = (xbits << 1) | (1 if c == "o" else 0)
            mbits = (mbits << 1) | (1 if c == "." else 0)
        xor += xbits.to_bytes(size // 8, "big")
        and_mask += mbits.to_bytes(size // 8, "big")
    table = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    body = bytes(xor) + bytes(and_mask)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, len(body), 0, 0, 2, 0)
    blob = header + table + body
    return (struct.pack("<HHH", 0, 2, 1)
            + struct.pack("<BBBBHHII", size % 256, size % 256, 2, 0, hotspot[0], hotspot[1],
                          len(blob), 22)
            + blob)


def wav_16(samples):
    """Mono 16-bit PCM WAV bytes from float samples in [-1, 1]."""
    pcm = np.round(np.clip(samples, -1.0, 1.0) * 32767.0).astype("<i2")
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


# ---------------------------------------------------------------------------
# The emblem: a round club badge, drawn large and reduced smoothly.


class Canvas:
    """Draws in emblem coordinates (0-198) on a supersampled image."""

    def __init__(self, size, scale, background):
        self.s = scale
        self.img = Image.new("RGB", (size * scale, size * scale), background)
        self.d = ImageDraw.Draw(self.img)

    def p(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        s = self.s
        self.d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                       fill=fill, outline=outline, width=int(width * s))

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        s = self.s
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s],
                       fill=fill, outline=outline, width=int(width * s))

    def poly(self, pts, fill, outline=None, width=0):
        self.d.polygon(self.p(pts), fill=fill)
        if outline is not None and width:
            self.d.line(self.p(pts + pts[:1]), fill=outline, width=int(width * self.s),
                        joint="curve")

    def line(self, pts, fill, width):
        self.d.line(self.p(pts), fill=fill, width=int(width * self.s), joint="curve")


def star_points(cx, cy, r_out, r_in, rotation=-90.0, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_text(cv, text, cx, cy, radius, centre_deg, step_deg, size, fill, shadow, top=True):
    """Letters set upright along an arc: on the top arc reading clockwise, on the bottom
    arc reading anticlockwise, so both read left to right."""
    font = ImageFont.truetype(FONT, int(size * cv.s))
    n = len(text)
    for i, ch in enumerate(text):
        offset = (i - (n - 1) / 2.0) * step_deg
        deg = centre_deg + offset if top else centre_deg - offset
        a = math.radians(deg)
        x = cx + radius * math.cos(a)
        y = cy + radius * math.sin(a)
        box = int(size * cv.s * 1.6)
        glyph = Image.new("L", (box, box), 0)
        gd = ImageDraw.Draw(glyph)
        gd.text((box / 2, box / 2), ch, font=font, fill=255, anchor="mm")
        rot = -(deg + 90.0) if top else -(deg - 90.0)
        glyph = glyph.rotate(rot, resample=Image.BICUBIC)
        px, py = int(x * cv.s - box / 2), int(y * cv.s - box / 2)
        sh = max(1, int(0.9 * cv.s))
        cv.img.paste(Image.new("RGB", glyph.size, shadow), (px + sh, py + sh), glyph)
        cv.img.paste(Image.new("RGB", glyph.size, fill), (px, py), glyph)


def draw_background(cv):
    """Diagonal club stripes and a gold star in each corner, so the corner pieces differ."""
    n = EMBLEM
    for k in range(-n, 2 * n, 14):
        cv.poly([(k, 0), (k + 7, 0), (k + 7 - n, n), (k - n, n)], NAVY_LIGHT)
    for (cx, cy, rot) in ((20, 22, -90), (178, 22, -90), (20, 176, -90), (178, 176, -90)):
        cv.poly(star_points(cx, cy, 11, 4.6, rot), GOLD, INK, 1.2)
    # A thin red rule around the striped square sets it off from the light margin.
    cv.d.rectangle([0, 0, n * cv.s - 1, n * cv.s - 1], outline=RED, width=int(2 * cv.s))


def draw_ring(cv, cx, cy):
    cv.circle(cx, cy, 91, INK)
    cv.circle(cx, cy, 89.5, GOLD)
    cv.circle(cx, cy, 86, GOLD_DARK)
    cv.circle(cx, cy, 85, RED)
    # A fine inner line in the red band gives the ring depth.
    cv.circle(cx, cy, 83, None, RED_DARK, 0.8)
    cv.circle(cx, cy, 63.5, None, RED_DARK, 0.8)
    cv.circle(cx, cy, 62, GOLD_DARK)
    cv.circle(cx, cy, 61, GOLD)
    cv.circle(cx, cy, 58, INK)
    arc_text(cv, CLUB_NAME, cx, cy, 73.5, -90.0, 15.5, 17, WHITE, RED_DARK, top=True)
    arc_text(cv, FOUNDED, cx, cy, 73.5, 90.0, 11.5, 14, GOLD, RED_DARK, top=False)
    # Stars between the name and the year, left and right.
    for deg in (180.0 - 12.0, 12.0):
        a = math.radians(deg)
        sx, sy = cx + 73.5 * math.cos(a), cy + 73.5 * math.sin(a)
        cv.poly(star_points(sx, sy, 8, 3.4, deg + 90.0), GOLD, RED_DARK, 0.8)


def draw_field(cv, cx, cy):
    """The inner disc: navy sun rays and a red half behind the bird."""
    r = 57
    rays = 28
    for i in range(rays):
        a0 = math.radians(i * 360.0 / rays)
        a1 = math.radians((i + 0.5) * 360.0 / rays)
        colour = NAVY_LIGHT
        cv.poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                 (cx + r * math.cos(a1), cy + r * math.sin(a1))], colour)
    # Ray ends are trimmed to the disc by redrawing the ring edge.
    cv.circle(cx, cy, 58, None, INK, 1.6)


def draw_ball(cv, cx, cy, r):
    cv.circle(cx, cy, r, WHITE, INK, 1.4)
    # Central pentagon and the five seams that run out to the edge patches.
    pent = star_points(cx, cy, r * 0.42, r * 0.42, -90.0, points=5)[::2]
    cv.poly(pent, INK)
    for i, (px, py) in enumerate(pent):
        a = math.atan2(py - cy, px - cx)
        ex, ey = cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a)
        cv.line([(px, py), (ex, ey)], INK, 1.1)
        # Edge patches between the seams.
        b = a + math.radians(36)
        qx, qy = cx + r * math.cos(b), cy + r * math.sin(b)
        patch = [(qx + r * 0.22 * math.cos(b + t), qy + r * 0.22 * math.sin(b + t))
                 for t in (math.radians(110), math.radians(180), math.radians(250))]
        cv.poly([(qx, qy)] + patch, INK)
    cv.circle(cx, cy, r, None, INK, 1.4)


def draw_kestrel(cv, cx, cy):
    """A kestrel with raised wings, head turned left, a ball in its talons."""
    # Wings: a gold outer edge with red coverts and dark feather lines.
    left_wing = [(93, 92), (84, 80), (72, 66), (58, 54), (52, 60), (56, 66), (47, 70),
                 (53, 77), (45, 83), (53, 89), (47, 96), (57, 100), (66, 104), (80, 110),
                 (92, 112)]
    right_wing = [(2 * cx - x, y) for x, y in left_wing]
    for wing in (left_wing, right_wing):
        cv.poly(wing, GOLD, INK, 1.6)
    for sign in (-1, 1):
        def m(pt, s=sign):
            return (cx + s * (cx - pt[0]), pt[1])
        coverts = [(92, 93), (84, 83), (74, 72), (64, 65), (62, 74), (66, 84), (72, 94),
                   (82, 104), (92, 108)]
        cv.poly([m(p) for p in coverts], RED, INK, 1.0)
        # Flight feathers: lines from the covert edge to the notches of the wing tip.
        for a, b in (((64, 65), (52, 60)), ((62, 72), (56, 66)), ((63, 78), (53, 77)),
                     ((66, 86), (53, 89)), ((70, 93), (57, 100))):
            cv.line([m(a), m(b)], INK, 1.0)
        for a, b in (((86, 90), (72, 78)), ((86, 98), (70, 88))):
            cv.line([m(a), m(b)], GOLD, 1.4)
    # Tail fan behind the ball.
    cv.poly([(92, 118), (106, 118), (114, 138), (106, 136), (99, 142), (92, 136), (84, 138)],
            GOLD, INK, 1.4)
    cv.line([(99, 120), (99, 138)], INK, 0.9)
    cv.line([(96, 121), (90, 135)], INK, 0.9)
    cv.line([(102, 121), (108, 135)], INK, 0.9)
    # Body with the kestrel's spotted breast.
    cv.ellipse(cx, 103, 11, 19, GOLD, INK, 1.6)
    cv.ellipse(cx, 104, 6.5, 14, CREAM)
    for sx, sy in ((-3, 94), (3, 96), (-4, 101), (2, 103), (-2, 108), (4, 110), (-4, 114),
                   (1, 116)):
        cv.poly([(cx + sx - 1.3, sy), (cx + sx + 1.3, sy), (cx + sx, sy + 3)], INK)
    # Head turned to the left: slate-blue crown, dark cheek stripe, hooked beak.
    cv.circle(cx, 77, 9.5, GOLD, INK, 1.6)
    s = cv.s
    cv.d.chord([(cx - 8.6) * s, (77 - 8.6) * s, (cx + 8.6) * s, (77 + 8.6) * s], 190, 350,
               fill=SLATE)
    cv.poly([(91, 73), (82, 75), (80, 79), (84, 78), (90, 80)], GOLD_DARK, INK, 1.2)
    cv.poly([(80, 79), (80.5, 82.5), (83.5, 78.5)], INK)
    cv.circle(94, 75, 3.0, WHITE, INK, 0.8)
    cv.circle(93.4, 75, 1.7, INK)
    cv.poly([(94, 78.5), (96.5, 78.5), (95.5, 85), (93.5, 84)], INK)
    # Legs down to the ball.
    cv.line([(94, 118), (93, 126)], INK, 2.0)
    cv.line([(104, 118), (105, 126)], INK, 2.0)
    draw_ball(cv, cx, 138, 13)
    for x in (90, 93, 96):
        cv.line([(93, 125), (x, 129)], INK, 1.2)
    for x in (102, 105, 108):
        cv.line([(105, 125), (x, 129)], INK, 1.2)


_badge = None


def draw_badge():
    """The badge on its striped square, drawn once at eight times the emblem's size; every
    emblem, logo and 2x picture is reduced from this one drawing."""
    global _badge
    if _badge is None:
        cv = Canvas(EMBLEM, SUPERSAMPLE * 2, NAVY)
        c = EMBLEM / 2.0
        draw_background(cv)
        draw_ring(cv, c, c)
        draw_field(cv, c, c)
        draw_kestrel(cv, c, c)
        _badge = cv.img
    return _badge


def draw_emblem(size):
    """The emblem at `size` pixels: the badge reduced with a smooth filter into the middle
    of a plain light margin. The margin scales with the picture (8 px at 198, 4 px at 99,
    16 px at 396), so the logo stays the emblem at half size and the 2x set lines up."""
    if (size * MARGIN) % EMBLEM:
        raise ValueError("the margin of a %d px emblem is not a whole pixel" % size)
    margin = size * MARGIN // EMBLEM
    inner = size - 2 * margin
    picture = Image.new("RGB", (size, size), MARGIN_COLOUR)
    picture.paste(draw_badge().resize((inner, inner), Image.LANCZOS), (margin, margin))
    return picture


# ---------------------------------------------------------------------------
# The window icon: the club shirt, red with gold trim on navy.


def draw_shirt(size):
    s = SUPERSAMPLE * 4
    n = 16.0                           # drawn on a 16-unit grid so 16 px stays crisp
    k = size * s / n
    img = Image.new("RGB", (size * s, size * s), NAVY)
    d = ImageDraw.Draw(img)

    def p(pts):
        return [(x * k, y * k) for x, y in pts]

    body = [(5, 1.5), (6.5, 1.5), (8, 3), (9.5, 1.5), (11, 1.5), (15.5, 4.5), (13.5, 8),
            (12, 7), (12, 15), (4, 15), (4, 7), (2.5, 8), (0.5, 4.5)]
    d.polygon(p(body), fill=WHITE)
    inner = [(5.2, 2.3), (6.3, 2.3), (8, 4), (9.7, 2.3), (10.8, 2.3), (14.6, 4.8),
             (13.2, 7.1), (11.3, 5.9), (11.3, 14.3), (4.7, 14.3), (4.7, 5.9), (2.8, 7.1),
             (1.4, 4.8)]
    d.polygon(p(inner), fill=RED)
    # Gold centre stripe and gold cuffs.
    d.polygon(p([(7, 4), (9, 4), (9, 14.3), (7, 14.3)]), fill=GOLD)
    d.polygon(p([(14.6, 4.8), (13.2, 7.1), (11.9, 6.3), (13.3, 4.0)]), fill=GOLD)
    d.polygon(p([(1.4, 4.8), (2.8, 7.1), (4.1, 6.3), (2.7, 4.0)]), fill=GOLD)
    # V collar.
    d.polygon(p([(6.3, 2.3), (8, 4.6), (9.7, 2.3), (9, 2.3), (8, 3.5), (7, 2.3)]), fill=GOLD)
    return img.resize((size, size), Image.BOX)


# ---------------------------------------------------------------------------
# The hand cursor: black outline, white fill, fingertip at the hotspot.


# The hand in 1x pixels: (x0, y0, x1, y1) boxes, both corners inside, filled white.
HAND_BOXES = (
    (4, 1, 7, 12), (5, 0, 6, 0),                    # index finger, rounded tip
    (7, 6, 10, 12), (8, 5, 9, 5),                   # middle finger
    (10, 7, 13, 12), (11, 6, 12, 6),                # ring finger
    (13, 8, 16, 12), (14, 7, 15, 7),                # little finger
    (4, 10, 16, 16),                                # palm
    (5, 17, 15, 17), (6, 18, 14, 21),               # heel of the hand and wrist
    (1, 10, 3, 12), (2, 9, 3, 9), (0, 11, 3, 13), (1, 14, 4, 15), (2, 16, 4, 16),  # thumb
)
# Black lines inside the hand, in 1x pixels: the seams between the fingers and the bottom
# of the wrist cuff, as (x0, y0, x1, y1) boxes.
HAND_LINES = ((7, 6, 7, 10), (10, 7, 10, 10), (13, 8, 13, 10), (6, 19, 14, 19))
HAND_SIZE = (17, 22)          # the hand's corner of the 1x cursor: columns 0-16, rows 0-21


def hand_rows(scale=1):
    """The hand drawn at `scale` times the 1x cursor: rows of '#' black, 'o' white and
    '.' transparent. The outline is every hand pixel that lies within `scale` pixels of the
    outside, so it keeps its width in logical pixels and rounds the inner corners at 2x."""
    w, h = HAND_SIZE[0] * scale, HAND_SIZE[1] * scale
    solid = np.zeros((h, w), dtype=bool)
    for x0, y0, x1, y1 in HAND_BOXES:
        solid[y0 * scale:(y1 + 1) * scale, x0 * scale:(x1 + 1) * scale] = True
    reach = [(dx, dy) for dy in range(-scale, scale + 1) for dx in range(-scale, scale + 1)
             if (dx or dy) and dx * dx + dy * dy <= scale * scale]
    edge = np.zeros_like(solid)
    for y in range(h):
        for x in range(w):
            if not solid[y, x]:
                continue
            for dx, dy in reach:
                nx, ny = x + dx, y + dy
                if not (0 <= nx < w and 0 <= ny < h) or not solid[ny, nx]:
                    edge[y, x] = True
                    break
    for x0, y0, x1, y1 in HAND_LINES:
        edge[y0 * scale:(y1 + 1) * scale, x0 * scale:(x1 + 1) * scale] = True
    rows = []
    for y in range(h):
        rows.append("".join("#" if edge[y, x] else ("o" if solid[y, x] else ".")
                            for x in range(w)))
    return rows


# ---------------------------------------------------------------------------
# The sounds.


def envelope(n, attack, release):
    env = np.ones(n)
    a = max(1, int(attack * SAMPLE_RATE))
    r = max(1, int(release * SAMPLE_RATE))
    env[:a] = 0.5 - 0.5 * np.cos(np.linspace(0.0, math.pi, a))
    env[-r:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, math.pi, r))
    return env


def brass(freq, dur, level):
    """A bright brass-like note: harmonics with a slow opening of the upper ones."""
    n = int(dur * SAMPLE_RATE)
    t = np.arange(n) / SAMPLE_RATE
    vib = 1.0 + 0.004 * np.sin(2 * math.pi * 5.5 * t) * np.clip(t / 0.25, 0, 1)
    phase = 2 * math.pi * freq * np.cumsum(vib) / SAMPLE_RATE
    bright = np.clip(t / 0.05, 0, 1)
    out = np.zeros(n)
    for h in range(1, 9):
        out += (1.0 / h ** 1.1) * (bright if h > 2 else 1.0) * np.sin(h * phase)
    env = envelope(n, 0.012, min(0.08, dur * 0.4)) * (0.75 + 0.25 * np.exp(-t * 6.0))
    return level * out * env


def welcome_sound():
    """A short stadium fanfare: a rising call, a repeat, and a held major chord."""
    bpm_beat = 0.13
    g4, c5, e5, g5, c6 = 392.0, 523.25, 659.25, 783.99, 1046.5
    notes = [  # (start in beats, length in beats, frequencies)
        (0, 1, [g4]), (1, 1, [c5]), (2, 1, [e5]), (3, 2, [g5]),
        (5, 1, [e5]), (6, 5.5, [c5, e5, g5, c6]),
    ]
    total = 1.6
    out = np.zeros(int(total * SAMPLE_RATE))
    for start, length, freqs in notes:
        i0 = int(start * bpm_beat * SAMPLE_RATE)
        dur = length * bpm_beat * 0.95
        for f in freqs:
            note = brass(f, dur, 1.0 / len(freqs) ** 0.6)
            out[i0:i0 + len(note)] += note[: len(out) - i0]
    # A drum hit on the first and the last note.
    rng = np.random.RandomState(1927)
    for start in (0, 6):
        i0 = int(start * bpm_beat * SAMPLE_RATE)
        n = int(0.18 * SAMPLE_RATE)
        t = np.arange(n) / SAMPLE_RATE
        boom = np.sin(2 * math.pi * (110 * t - 60 * t * t)) * np.exp(-t * 22)
        snap = rng.uniform(-1, 1, n) * np.exp(-t * 60) * 0.3
        out[i0:i0 + n] += 0.6 * (boom + snap) * envelope(n, 0.002, 0.02)
    out *= envelope(len(out), 0.003, 0.25)
    return 0.89 * out / np.max(np.abs(out))


def click_sound():
    """A dry wooden tick: two damped partials and a breath of noise, 45 ms long."""
    n = int(0.045 * SAMPLE_RATE)
    t = np.arange(n) / SAMPLE_RATE
    rng = np.random.RandomState(66)
    body = (np.sin(2 * math.pi * 1850 * t) * np.exp(-t * 160)
            + 0.55 * np.sin(2 * math.pi * 3270 * t) * np.exp(-t * 260)
            + 0.25 * rng.uniform(-1, 1, n) * np.exp(-t * 400))
    out = body * envelope(n, 0.0008, 0.012)
    return 0.8 * out / np.max(np.abs(out))


# ---------------------------------------------------------------------------
# Output.


def hidpi_name(name):
    """The 2x set's file name beside a 1x one: tile0.bmp -> tile0@2x.bmp."""
    stem, ext = os.path.splitext(name)
    return stem + HIDPI_SUFFIX + ext


def emblem_set(size, tile):
    """The farewell GIF and the nine tile BMPs of an emblem of `size` pixels. One
    quantisation of the emblem; the tiles are cut from the quantised picture so that tiles
    and farewell picture agree pixel for pixel."""
    indexed = draw_emblem(size).quantize(FAREWELL_COLOURS, method=Image.Quantize.MEDIANCUT,
                                         dither=Image.Dither.NONE)
    pal = (indexed.getpalette() or [])[: FAREWELL_COLOURS * 3]
    indexed.putpalette(pal + [0] * (FAREWELL_COLOURS * 3 - len(pal)))
    indexed.info["version"] = b"89a"
    gif = io.BytesIO()
    indexed.save(gif, "GIF", optimize=False, interlace=False)

    flat = indexed.convert("RGB")
    tiles = []
    for k in range(GRID * GRID):
        x, y = tile * (k % GRID), tile * (k // GRID)
        tiles.append(bmp_24(flat.crop((x, y, x + tile, y + tile))))
    return gif.getvalue(), tiles


def blank_bmp(size):
    red = STANDARD_16.index(BLANK_RED)
    return bmp_4(np.full((size, size), red, dtype=np.uint8), STANDARD_16)


def png_rgb(img):
    out = io.BytesIO()
    img.convert("RGB").save(out, "PNG", optimize=False)
    return out.getvalue()


def toolchain():
    """What the output depends on besides this script: the interpreter, the libraries that
    rasterise, quantise and compress, and the font. Another Pillow fills polygon edges a
    little differently, another zlib packs PNG files otherwise, so the asset test asks for
    the committed bytes only from a run whose record matches the committed one."""
    with open(FONT, "rb") as f:
        font_hash = hashlib.sha256(f.read()).hexdigest()
    lines = [
        "# Written by tools/assets/make_assets.py: what the files beside it were made with.",
        "python %s" % platform.python_version(),
        "pillow %s" % PIL.__version__,
        "numpy %s" % np.__version__,
        "freetype %s" % features.version("freetype2"),
        "raqm %s" % (features.version("raqm") or "none"),
        "zlib %s" % features.version("zlib"),
        "font %s sha256 %s" % (os.path.basename(FONT), font_hash),
        "",
    ]
    return "\n".join(lines).encode("ascii")


def build(out_dir):
    """Returns {file name: bytes} of every asset."""
    files = {}

    files[FAREWELL_FILE], tiles = emblem_set(EMBLEM, TILE)
    for k, data in enumerate(tiles):
        files[TILE_FILE.format(k)] = data
    files[BLANK_FILE] = blank_bmp(TILE)
    files[LOGO_FILE] = bmp_24(draw_emblem(LOGO))
    files[ICON_FILE] = ico_8bit([draw_shirt(s) for s in ICON_SIZES])
    files[CURSOR_FILE] = cur_1bit(hand_rows(), CURSOR, CURSOR_HOTSPOT)

    # The 2x set, drawn afresh at its own size rather than enlarged from the 1x pixels.
    files[hidpi_name(FAREWELL_FILE)], tiles = emblem_set(HIDPI_EMBLEM, HIDPI_TILE)
    for k, data in enumerate(tiles):
        files[hidpi_name(TILE_FILE.format(k))] = data
    files[hidpi_name(BLANK_FILE)] = blank_bmp(HIDPI_TILE)
    files[hidpi_name(LOGO_FILE)] = bmp_24(draw_emblem(HIDPI_LOGO))
    files[hidpi_name(CURSOR_FILE)] = cur_1bit(hand_rows(HIDPI), HIDPI_CURSOR, HIDPI_CURSOR_HOTSPOT)
    for s in LARGE_ICON_SIZES:
        files[LARGE_ICON_FILE.format(s)] = png_rgb(draw_shirt(s))

    files[WELCOME_FILE] = wav_16(welcome_sound())
    files[CLICK_FILE] = wav_16(click_sound())

    pictures = ([TILE_FILE.format(k) for k in range(GRID * GRID)]
                + [BLANK_FILE, LOGO_FILE, FAREWELL_FILE, ICON_FILE, CURSOR_FILE])
    pictures += [hidpi_name(name) for name in pictures if name != ICON_FILE]
    pictures += [LARGE_ICON_FILE.format(s) for s in LARGE_ICON_SIZES]
    qrc = ["<!DOCTYPE RCC>", "<!-- Written by tools/assets/make_assets.py. -->",
           '<RCC version="1.0">', '  <qresource prefix="%s">' % QRC_PREFIX]
    # The 1x board pictures are stored as they are: the puzzle window reads them on every start,
    # and unpacking them took a noticeable part of it. The rest stays packed, to keep the
    # program small.
    at_start = set([TILE_FILE.format(k) for k in range(GRID * GRID)] + [BLANK_FILE, LOGO_FILE])
    qrc += ['    <file compression-algorithm="none">%s</file>' % name if name in at_start
            else "    <file>%s</file>" % name for name in pictures]
    qrc += ["  </qresource>", "</RCC>", ""]
    files[QRC_FILE] = "\n".join(qrc).encode("ascii")
    files[TOOLCHAIN_FILE] = toolchain()

    os.makedirs(out_dir, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    return files


def hand_image(scale):
    rows = hand_rows(scale)
    size = CURSOR * scale
    hand = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c != ".":
                hand.putpixel((x, y), (0, 0, 0, 255) if c == "#" else (255, 255, 255, 255))
    return hand


def contact_sheet(files, path):
    """Top: the 1x set (emblem, tiles with gaps, blank, logo, the emblem enlarged, icons and
    cursor, also enlarged). Below: the 2x set at its own pixels, and the large icons."""
    def load(name):
        return Image.open(io.BytesIO(files[name])).convert("RGBA")

    gap = 6
    sheet = Image.new("RGBA", (1170, 1216), (205, 205, 210, 255))
    sheet.paste(load(FAREWELL_FILE), (10, 10))
    for k in range(GRID * GRID):
        x = 220 + (k % GRID) * (TILE + gap)
        y = 10 + (k // GRID) * (TILE + gap)
        sheet.paste(load(TILE_FILE.format(k)), (x, y))
    sheet.paste(load(BLANK_FILE), (450, 10))
    sheet.paste(load(LOGO_FILE), (450, 90))
    sheet.paste(load(FAREWELL_FILE).resize((EMBLEM * 2, EMBLEM * 2), Image.NEAREST), (570, 10))
    ico = Image.open(io.BytesIO(files[ICON_FILE]))
    x = 10
    for s in ICON_SIZES:
        ico.size = (s, s)
        im = ico.copy().convert("RGBA")
        sheet.paste(im, (x, 240))
        sheet.paste(im.resize((s * 4, s * 4), Image.NEAREST), (x, 300))
        x += s * 4 + 14
    hand = hand_image(1)
    sheet.alpha_composite(hand, (470, 240))
    sheet.alpha_composite(hand.resize((CURSOR * 6, CURSOR * 6), Image.NEAREST), (450, 300))

    top = 540
    sheet.paste(load(hidpi_name(FAREWELL_FILE)), (10, top))
    left = 20 + HIDPI_EMBLEM
    for k in range(GRID * GRID):
        x = left + (k % GRID) * (HIDPI_TILE + gap)
        y = top + (k // GRID) * (HIDPI_TILE + gap)
        sheet.paste(load(hidpi_name(TILE_FILE.format(k))), (x, y))
    left += GRID * (HIDPI_TILE + gap) + 10
    sheet.paste(load(hidpi_name(BLANK_FILE)), (left, top))
    sheet.paste(load(hidpi_name(LOGO_FILE)), (left, top + HIDPI_TILE + 14))
    hand = hand_image(HIDPI)
    x = left + HIDPI_LOGO + 14
    sheet.alpha_composite(hand, (x, top))
    sheet.alpha_composite(hand.resize((HIDPI_CURSOR * 3, HIDPI_CURSOR * 3), Image.NEAREST),
                          (x, top + HIDPI_CURSOR + 14))
    x, y = 10, top + HIDPI_EMBLEM + 14
    for s in LARGE_ICON_SIZES:
        sheet.paste(load(LARGE_ICON_FILE.format(s)), (x, y))
        x += s + 14
    sheet.convert("RGB").save(path, optimize=False)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="folder to write into (default: assets/)")
    ap.add_argument("--sheet", help="also write a contact sheet PNG to this path")
    args = ap.parse_args()
    files = build(args.out)
    if args.sheet:
        contact_sheet(files, args.sheet)


if __name__ == "__main__":
    main()
