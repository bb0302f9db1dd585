#!/usr/bin/python3
"""Draws Kelvane Pro's artwork: the dialog background, the about picture, the
menu banner and pictures, the icons and the cursors, written as Windows 95
reads them, then read back and checked.

  make_art.py OUT_DIR [--preview DIR]

Run by the build with Debian's Python (Pillow: python3-pil) and the fonts of
fonts-liberation. --preview also renders PNGs at 1x and enlarged, over the
backgrounds the pictures will meet, for a person to look at."""

import argparse
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True  # nothing of the build in the source tree
import dib  # noqa: E402  (beside this script)

# ---- The theme: every colour of the artwork, (red, green, blue) ----
PAPER_LIGHT = (255, 239, 204)     # the texture, at its lightest (top left)
PAPER_DEEP = (253, 205, 138)      # the texture, at its deepest (bottom right)
PAPER_SHEEN = (255, 247, 226)     # the soft diagonal bands across it
PANEL = (255, 246, 228)           # the about picture's credits panel
PANEL_EDGE = (236, 176, 100)
TITLE = (176, 74, 0)              # the product title
TITLE_SHADE = (255, 251, 240)     # the glow under title and maker's name
MAKER = (212, 112, 14)            # the maker's name
LINK = (0, 118, 157)              # the web address: the dialogs' own text blue
BANNER_TOP = (255, 186, 84)       # the menu banner's gradient
BANNER_BOTTOM = (200, 82, 0)
BANNER_TEXT = (255, 250, 236)
BANNER_TEXT_SHADE = (150, 56, 0)
OUTLINE = (124, 52, 0)            # dark edge of every orange shape
ORANGE_DEEP = (230, 112, 0)
ORANGE = (255, 152, 30)
ORANGE_LIGHT = (255, 200, 98)
ORANGE_PALE = (255, 234, 184)
SCREEN = (255, 248, 232)          # the monitor's screen in the program icon
STEEL = (178, 178, 186)           # the padlock's shackle
STEEL_DARK = (96, 96, 110)
TICK = (28, 110, 214)             # the tick icon: body, light side, edge
TICK_LIGHT = (110, 176, 255)
TICK_OUTLINE = (10, 40, 110)
CROSS = (226, 24, 16)             # the cross icon: body, light side, edge
CROSS_LIGHT = (255, 120, 96)
CROSS_OUTLINE = (110, 8, 0)
CURSOR_OUTLINE = (40, 16, 0)      # the cursors' edge: dark on any background

# ---- Fixed by the program, not by the theme ----
MAGENTA = (255, 0, 255)           # transparent in the menu pictures
CREDITS_LINE = (0, 128, 128)      # the about box's credits line
# Palette entries that the program maps to system colours in menu pictures
# (button text, shadow, face, highlight), and 223 grey that Windows' own
# LR_LOADMAP3DCOLORS maps too: in other palettised pictures never used.
MAPPED = {(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255)}
MAPPED_BY_WINDOWS = MAPPED | {(223, 223, 223)}

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
FONT_BOLD = FONT_DIR + "LiberationSans-Bold.ttf"
FONT_REGULAR = FONT_DIR + "LiberationSans-Regular.ttf"


# The standard 16 colours of a VGA display: what a 16-colour icon meets.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


# ---- Pixel maps: small pictures drawn pixel by pixel ----

MENU_LEGEND = {
    ".": MAGENTA,
    "K": (0, 0, 0),          # button text
    "D": (128, 128, 128),    # button shadow
    "W": (255, 255, 255),    # button highlight
    "b": OUTLINE,
    "O": ORANGE_DEEP,
    "o": ORANGE,
    "y": ORANGE_LIGHT,
    "p": ORANGE_PALE,
}

# 16 x 15, one per menu command.
MENU_PICTURES = {
    "menu_web.bmp": [  # a globe
        "................",
        ".....bbbbb......",
        "...bboyyyobb....",
        "..boWyoyoyoob...",
        "..boyooyooyob...",
        ".booyooyooyoob..",
        ".boyoooyoooyOb..",
        ".byyyyyyyyyoob..",
        ".boyoooyooOoOb..",
        ".booyooyoOoOOb..",
        "..boyooyOOoOb...",
        "..booyooOoOOb...",
        "...bbooooObb....",
        ".....bbbbb......",
        "................",
    ],
    "menu_about.bmp": [  # "i" on a badge
        "................",
        "......bbbb......",
        "....bbyooobb....",
        "...byyoWWooob...",
        "..byyooWWoooob..",
        "..byoooooooooob.",
        ".byoooWWWooooOb.",
        ".boooooWWoooOOb.",
        ".boooooWWooOOOb.",
        ".boooooWWoOOOOb.",
        "..booooWWOOOOb..",
        "..boooWWWWOOOb..",
        "...boooOOOOOb...",
        "....bbOOOObb....",
        "......bbbb......",
    ],
    "menu_configure.bmp": [  # a gear
        "......bbb.......",
        "......byb.......",
        "..bb..byb..bb...",
        "..bybbyyybbob...",
        "...byyyyooob....",
        "...byybbboob....",
        "bbbyyb...boObbb.",
        "byyyyb...bOOOOb.",
        "bbbyob...bOObbb.",
        "...boobbbOOb....",
        "...boooOOOOb....",
        "..bobbOOObbOb...",
        "..bb..bOb..bb...",
        "......bOb.......",
        "......bbb.......",
    ],
    "menu_close.bmp": [  # a door left ajar
        "................",
        "...bbbbbbbbbb...",
        "...bOOOOOOOOb...",
        "...bObbDDDDOb...",
        "...bObybbDDOb...",
        "...bObyobDDOb...",
        "...bObyobDDOb...",
        "...bObyobDDOb...",
        "...bObybbDDOb...",
        "...bObyobDDOb...",
        "...bObyobDDOb...",
        "...bObyobDDOb...",
        "...bObyobDDOb...",
        "...bObybbDDOb...",
        "...bObbDDDDOb...",
    ],
    "menu_backup.bmp": [  # a floppy disk
        "................",
        ".bbbbbbbbbbbbb..",
        ".bOWWWWWWWWWOOb.",
        ".bOWyyyyyyyWOOb.",
        ".bOWWWWWWWWWOOb.",
        ".bOWyyyyyyyWOOb.",
        ".bOWWWWWWWWWOOb.",
        ".boooooooooooOb.",
        ".boooooooooooOb.",
        ".booDDDDDDDooOb.",
        ".booDWWDDDDooOb.",
        ".booDWWDDDDooOb.",
        ".booDWWDDDDooOb.",
        ".bOODDDDDDDOOOb.",
        ".bbbbbbbbbbbbbb.",
    ],
    "menu_restore.bmp": [  # an arrow turning back
        "................",
        "......b.........",
        ".....bb.........",
        "....byb.........",
        "...byybbbbbbb...",
        "..byyyyyyyyyob..",
        ".byyooooooooooOb",
        "..byoobbbbbbooOb",
        "...byob....boOOb",
        "....bbb....bOOOb",
        "...........bOOOb",
        "..........bOOOb.",
        "....bbbbbbOOOb..",
        "....bOOOOOOOb...",
        "....bbbbbbbb....",
    ],
    "menu_help.bmp": [  # a question mark
        "................",
        ".....bbbbbb.....",
        "....byyyyyyb....",
        "...byyobbooOb...",
        "...bbbb..boOb...",
        ".........boOb...",
        "........boOb....",
        ".......boOb.....",
        "......boOb......",
        "......boOb......",
        "......bbbb......",
        "................",
        "......bbbb......",
        "......boOb......",
        "......bbbb......",
    ],
}

ICON_LEGEND = {
    ".": None,               # transparent
    "b": OUTLINE,
    "O": ORANGE_DEEP,
    "o": ORANGE,
    "y": ORANGE_LIGHT,
    "p": ORANGE_PALE,
    "s": SCREEN,
    "g": STEEL,
    "G": STEEL_DARK,
    "T": TICK_OUTLINE,
    "t": TICK,
    "l": TICK_LIGHT,
    "R": CROSS_OUTLINE,
    "r": CROSS,
    "q": CROSS_LIGHT,
}

# 16 x 16 versions, drawn for their size; the 32 x 32 ones are drawn below.
ICON16 = {
    "kelvane": [
        "bbbbbbbbbbbbbb..",
        "byyyyyyyyyyyob..",
        "bybbbbbbbbbbob..",
        "bybssssssssbOb..",
        "bybsOOsOOssbOb..",
        "bybsOOsOOssbOb..",
        "bybsssssssbbbb..",
        "bybsOOsOOsbggb..",
        "bybsOOsOObgbbgb.",
        "bybssssssbgb.bgb",
        "bybbbbbbbbbbbbbb",
        "booooooobyyyyyOb",
        "bbbbbbbbbyyGyyOb",
        "....bOOObyyGyyOb",
        "...bbbbbbyyyyyOb",
        "........bbbbbbbb",
    ],
    "tick": [
        "................",
        "................",
        "................",
        "...........TTT..",
        "..........TlttT.",
        ".........TlttT..",
        "........TlttT...",
        ".TTT...TlttT....",
        "TlltT.TlttT.....",
        ".TlltTlttT......",
        "..TlltttT.......",
        "...TlttT........",
        "....TttT........",
        ".....TT.........",
        "................",
        "................",
    ],
    "cross": [
        "................",
        "................",
        "..RR.......RR...",
        ".RqrR.....RqrR..",
        ".RrrrR...RqrrR..",
        "..RrrrR.RqrrR...",
        "...RrrrRqrrR....",
        "....RrrqrrR.....",
        "....RqrrrrR.....",
        "...RqrrRrrrR....",
        "..RqrrR.RrrrR...",
        ".RqrrR...RrrrR..",
        ".RrrR.....RrrR..",
        "..RR.......RR...",
        "................",
        "................",
    ],
}

CURSOR_LEGEND = {
    ".": None,
    "K": CURSOR_OUTLINE,
    "y": ORANGE_LIGHT,
    "o": ORANGE,
    "O": ORANGE_DEEP,
    "p": ORANGE_PALE,
}

# The arrow's tip is the map's top-left pixel.
ARROW = [
    "K...........",
    "KK..........",
    "KpK.........",
    "KpyK........",
    "KpyyK.......",
    "KpyyyK......",
    "KpyyooK.....",
    "KpyoooOK....",
    "KpyooooOK...",
    "KpyoooooOK..",
    "KpyooooOOOK.",
    "KpyoooKKKKKK",
    "KpyoOoK.....",
    "KpoOKOoK....",
    "KoOK.KooK...",
    "KOK..KooK...",
    "KK....KooK..",
    "K.....KooK..",
    ".......KOK..",
    "........K...",
]
ARROW_HOTSPOT = (6, 7)
HAND_HOTSPOT = (0, 0)


def map_pixels(rows, legend, width, height):
    assert len(rows) == height and all(len(r) == width for r in rows), rows
    return [legend[ch] for row in rows for ch in row]


# ---- Vector drawing, supersampled, for the larger pictures ----

SS = 8  # samples per pixel, each way


class Sketch:
    """Shapes in units of 1/32 of the picture, drawn 8 times larger and
    reduced: opaque where at least half covered, with soft inner edges."""

    def __init__(self, size, units=32):
        self.size = size
        self.k = size * SS / units
        self.img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))

    def u(self, v):
        """A length in units, in samples."""
        return v * self.k

    def box(self, box):
        return [round(v * self.k) for v in box]

    def pts(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def draw(self):
        return ImageDraw.Draw(self.img)

    def gradient(self, draw_shape, start, end, angle=90):
        """Fills what draw_shape(draw, sketch) draws on a mask with a linear
        gradient from `start` to `end` (angle 90: downward; 0: rightward)."""
        mask = Image.new("L", self.img.size, 0)
        draw_shape(ImageDraw.Draw(mask), self)
        x0, y0, x1, y1 = mask.getbbox() or (0, 0, 1, 1)
        dx, dy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        ends = [x * dx + y * dy for x in (x0, x1) for y in (y0, y1)]
        lo, span = min(ends), max(1.0, max(ends) - min(ends))
        grad = Image.new("RGBA", self.img.size)
        gp = grad.load()
        for y in range(y0, y1):
            for x in range(x0, x1):
                gp[x, y] = mix(start, end, (x * dx + y * dy - lo) / span) + (255,)
        self.img.paste(grad, (0, 0), mask)

    def rgba(self):
        # Premultiplied while reduced, so transparent samples add no colour.
        return self.img.convert("RGBa").resize((self.size, self.size), Image.BOX).convert("RGBA")

    def reduce(self):
        """Pixels, rows top-down: (r, g, b), or None where transparent."""
        return [(r, g, b) if a >= 128 else None for r, g, b, a in self.rgba().getdata()]


def rounded(draw, sk, box, radius, **kw):
    draw.rounded_rectangle(sk.box(box), radius=sk.u(radius), **kw)


def draw_program_icon(size):
    """A monitor whose desktop holds a grid of icons, and a padlock: the
    icons' places, kept."""
    sk = Sketch(size)
    d = sk.draw()
    w = sk.u(1)
    # Stand.
    d.polygon(sk.pts([(12, 23), (18, 23), (19, 27.5), (11, 27.5)]), fill=ORANGE_DEEP, outline=OUTLINE)
    rounded(d, sk, (7, 26.5, 23, 30), 1.5, fill=ORANGE, outline=OUTLINE, width=round(w))
    # Bezel with a gradient, then the screen.
    rounded(d, sk, (0.5, 2, 29.5, 24.5), 3, fill=OUTLINE)
    sk.gradient(lambda m, s: rounded(m, s, (1.5, 3, 28.5, 23.5), 2.2, fill=255), ORANGE_LIGHT, ORANGE_DEEP)
    rounded(d, sk, (4, 5.5, 26, 20.5), 1, fill=OUTLINE)
    sk.gradient(lambda m, s: m.rectangle(s.box((5, 6.5, 25, 19.5)), fill=255), SCREEN, ORANGE_PALE)
    # The desktop's icons: a tidy grid of tiles with their labels.
    for row in range(2):
        for col in range(3):
            x, y = 6.5 + col * 6, 8 + row * 6
            rounded(d, sk, (x, y, x + 4, y + 3.5), 0.6, fill=ORANGE, outline=OUTLINE, width=round(w * 0.75))
            d.rectangle(sk.box((x + 0.5, y + 4.3, x + 3.5, y + 5)), fill=PANEL_EDGE)
    # Padlock over the bottom right corner.
    d.arc(sk.box((21, 15, 29, 24)), 180, 360, fill=OUTLINE, width=round(sk.u(3.2)))
    d.arc(sk.box((22.1, 16.1, 27.9, 22.9)), 180, 360, fill=STEEL, width=round(sk.u(1.2)))
    d.rectangle(sk.box((21, 19.5, 22.1, 22)), fill=OUTLINE)
    d.rectangle(sk.box((27.9, 19.5, 29, 22)), fill=OUTLINE)
    d.rectangle(sk.box((22.1, 19.5, 23.3, 22)), fill=STEEL)
    d.rectangle(sk.box((26.7, 19.5, 27.9, 22)), fill=STEEL)
    rounded(d, sk, (19, 21, 31, 31), 1.5, fill=OUTLINE)
    sk.gradient(lambda m, s: rounded(m, s, (20, 22, 30, 30), 1, fill=255), ORANGE_LIGHT, ORANGE_DEEP)
    d.ellipse(sk.box((23.6, 23.8, 26.4, 26.6)), fill=OUTLINE)
    d.polygon(sk.pts([(24.4, 25.5), (25.6, 25.5), (26, 28.4), (24, 28.4)]), fill=OUTLINE)
    return sk


def draw_stroke_icon(size, paths, outline, light, dark, width):
    """Thick strokes with round ends: every outline first, then every fill,
    so that crossings stay clean."""
    sk = Sketch(size)

    def strokes(draw, sk, width):
        for path in paths:
            pts = sk.pts(path)
            draw.line(pts, fill=255, width=round(sk.u(width)), joint="curve")
            r = sk.u(width) / 2
            for x, y in (pts[0], pts[-1]):
                draw.ellipse((x - r, y - r, x + r, y + r), fill=255)

    sk.gradient(lambda m, s: strokes(m, s, width + 2), outline, outline)
    sk.gradient(lambda m, s: strokes(m, s, width), light, dark, angle=60)
    return sk


def draw_tick(size):
    return draw_stroke_icon(size, [[(5, 17), (12.5, 24.5), (27, 8)]], TICK_OUTLINE, TICK_LIGHT, TICK, 5.5)


def draw_cross(size):
    return draw_stroke_icon(size, [[(7, 7), (25, 25)], [(25, 7), (7, 25)]], CROSS_OUTLINE, CROSS_LIGHT,
                            CROSS, 5.5)


def draw_hand(size=32):
    """A hand pointing up and to the left, the fingertip at the top-left
    pixel: drawn upright in its own frame, then turned by 45 degrees."""
    sk = Sketch(size)
    turn = math.radians(-45)
    ca, sa = math.cos(turn), math.sin(turn)
    tip = (2.3, 0.0)   # the index fingertip in the upright frame
    lift = 0.45        # where the tip lands, in pixels from the corner
    scale = 1.1

    def place(p):
        x, y = (p[0] - tip[0]) * scale, (p[1] - tip[1]) * scale
        return (lift + x * ca - y * sa, lift + x * sa + y * ca)

    def capsule(x0, y0, x1, y1, steps=12):
        r = (x1 - x0) / 2
        pts = [(x0 + r + r * math.cos(math.pi * (1 + i / steps)), y0 + r + r * math.sin(math.pi * (1 + i / steps)))
               for i in range(steps + 1)]
        return pts + [(x1, y1), (x0, y1)]

    def roundrect(x0, y0, x1, y1, r, steps=6):
        pts = []
        for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
            pts += [(cx + r * math.cos(math.radians(a0 + 90 * i / steps)),
                     cy + r * math.sin(math.radians(a0 + 90 * i / steps))) for i in range(steps + 1)]
        return pts

    palm = roundrect(0.0, 9.5, 15.2, 19.5, 3.0)
    folded = [capsule(11.4, 8.4, 15.2, 14.0), capsule(7.7, 7.0, 11.5, 13.0), capsule(4.0, 6.0, 7.8, 12.0)]
    thumb = [(0.8, 10.8), (-3.4, 13.0), (-3.2, 15.8), (1.6, 18.2)]
    index = capsule(0.0, 0.0, 4.6, 13.0)
    cuff = roundrect(1.5, 18.8, 13.7, 23.0, 1.2)
    d = sk.draw()
    line = round(sk.u(1.0))
    w, h = sk.img.size
    # Light falls from the fingertip's side.
    shade = Image.new("RGBA", sk.img.size)
    sd = ImageDraw.Draw(shade)
    for i in range(0, w + h, 2):
        sd.line([(i, 0), (0, i)], fill=mix(ORANGE_LIGHT, ORANGE_DEEP, i / (w + h) * 1.3) + (255,), width=3)
    cuff_fill = Image.new("RGBA", sk.img.size, ORANGE_PALE + (255,))

    def poly(pts):
        return sk.pts([place(p) for p in pts])

    def inside(parts, source):
        """Fills the parts within their one-pixel outline."""
        m = Image.new("L", sk.img.size, 0)
        md = ImageDraw.Draw(m)
        for pts in parts:
            md.polygon(poly(pts), fill=255, outline=0, width=line)
        sk.img.paste(source, (0, 0), m)

    # Palm and folded fingers are one mass: their insides cover each other's
    # outlines. Thumb, index finger and cuff lie on top, each outlined.
    for pts in [palm] + folded:
        d.polygon(poly(pts), fill=CURSOR_OUTLINE)
    inside([palm], shade)
    inside(folded, shade)
    for pts, source in ((thumb, shade), (index, shade), (cuff, cuff_fill)):
        d.polygon(poly(pts), fill=CURSOR_OUTLINE)
        inside([pts], source)
    return sk


def hand_pixels():
    pixels = draw_hand().reduce()
    # The hot spot must be on the shape: the fingertip's corner pixel.
    pixels[0] = CURSOR_OUTLINE
    return pixels


# ---- The large bitmaps ----

def texture(width, height):
    """The warm paper: light at the top left, deeper toward the bottom right,
    with broad soft bands that survive stretching."""
    img = Image.new("RGB", (width, height))
    p = img.load()
    for y in range(height):
        v = y / max(1, height - 1)
        for x in range(width):
            u = x / max(1, width - 1)
            t = 0.62 * v + 0.38 * u
            band = math.sin((u * 0.9 - v * 1.6) * math.pi * 1.5) * math.sin((u + v) * math.pi * 0.6)
            c = mix(PAPER_LIGHT, PAPER_DEEP, t)
            p[x, y] = mix(c, PAPER_SHEEN, max(0.0, band) * 0.55)
    return img


def font(path, size):
    return ImageFont.truetype(path, size)


def draw_text_glow(img, xy, text, fnt, colour, glow, spacing=0):
    """Text with a one-pixel glow below and to the right, for lift."""
    d = ImageDraw.Draw(img)
    x, y = xy
    for ch in text:
        d.text((x + 1, y + 1), ch, font=fnt, fill=glow)
        d.text((x, y), ch, font=fnt, fill=colour)
        x += fnt.getlength(ch) + spacing
    return x


def draw_background():
    return texture(318, 131)


CREDITS_BOX = (24, 110, 430, 290)   # left, top, right, bottom (exclusive)
LINK_STRIP = (0, 290, 380, 340)


def draw_about():
    img = texture(454, 340)
    d = ImageDraw.Draw(img)
    # Emblem: the program icon, drawn large.
    emblem = draw_program_icon(72).rgba()
    img.paste(emblem, (26, 20), emblem)
    # Maker, then title.
    maker = font(FONT_BOLD, 15)
    draw_text_glow(img, (116, 26), "Tarnley Works", maker, MAKER, TITLE_SHADE, spacing=1.2)
    title = font(FONT_BOLD, 40)
    draw_text_glow(img, (114, 44), "Kelvane Pro", title, TITLE, TITLE_SHADE)
    # A rule under the title that fades out to the right.
    for x in range(116, 430):
        under = img.getpixel((x, 97))
        img.putpixel((x, 97), mix(PANEL_EDGE, under, (x - 116) / 314))
        img.putpixel((x, 98), mix(TITLE_SHADE, img.getpixel((x, 98)), (x - 116) / 314))
    # The credits panel: plain, so that scrolling text reads on it.
    l, t, r, b = CREDITS_BOX
    d.rounded_rectangle((l, t, r - 1, b - 1), radius=6, fill=PANEL, outline=PANEL_EDGE)
    # The link strip: a globe and the address, underlined as a link.
    addr = "http://www.tarnleyworks.example/"
    link = font(FONT_BOLD, 13)
    globe = menu_picture_rgba("menu_web.bmp")
    img.paste(globe, (26, 307), globe)
    x0, y0 = 46, 307
    d.text((x0, y0), addr, font=link, fill=LINK)
    width = link.getlength(addr)
    d.line((x0, y0 + 14, x0 + width, y0 + 14), fill=LINK)
    return img


def draw_banner(width=22, height=200):
    img = Image.new("RGB", (width, height))
    d = ImageDraw.Draw(img)
    for y in range(height):
        d.line((0, y, width - 1, y), fill=mix(BANNER_TOP, BANNER_BOTTOM, (y / (height - 1)) ** 0.9))
    # A lighter edge on the side of the items.
    for y in range(height):
        c = img.getpixel((width - 1, y))
        img.putpixel((width - 1, y), mix(c, BANNER_TEXT, 0.35))
    # The name, written upward from the bottom: drawn across, then turned.
    strip = Image.new("RGBA", (height, width), (0, 0, 0, 0))
    bold, regular = font(FONT_BOLD, 15), font(FONT_REGULAR, 15)
    sd = ImageDraw.Draw(strip)
    x, y = 8, 2
    for text, fnt in (("Kelvane", bold), (" Pro", regular)):
        sd.text((x + 1, y + 1), text, font=fnt, fill=BANNER_TEXT_SHADE)
        sd.text((x, y), text, font=fnt, fill=BANNER_TEXT)
        x += fnt.getlength(text)
    turned = strip.rotate(90, expand=True)
    img.paste(turned, (0, 0), turned)
    return img


# ---- Palettes ----

def palettise(img, colours=256, avoid=MAPPED_BY_WINDOWS):
    """An RGB picture as a palette and indices, nudging any colour that the
    system would map away by one step."""
    q = img.quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    flat = q.getpalette()[:3 * colours]
    palette = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    used = sorted(set(q.getdata()))
    remap = {old: new for new, old in enumerate(used)}
    result = []
    for i in used:
        c = palette[i]
        if c in avoid:
            c = (c[0], c[1], c[2] - 1 if c[2] else 1)
        result.append(c)
    return result, [remap[i] for i in q.getdata()]


def exact_palette(pixels, first=()):
    """Exact colours (first ones at the first indices) and indices."""
    palette = list(first)
    index = {c: i for i, c in enumerate(palette)}
    out = []
    for c in pixels:
        if c not in index:
            index[c] = len(palette)
            palette.append(c)
        out.append(index[c])
    return palette, out


def distance(a, b):
    # Weighted by how the eye sees red and blue against green.
    rm = (a[0] + b[0]) / 2
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return (2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db


ORANGE_CHECKER = "red and yellow"
# The standard colours each icon may use at 16 colours: outside its own hues
# the nearest standard colour is often a grey or a teal.
VGA_CHOICE = {
    "kelvane": [(0, 0, 0), (128, 0, 0), (255, 0, 0), (255, 255, 0), (255, 255, 255), (192, 192, 192),
                (128, 128, 128), ORANGE_CHECKER],
    "tick": [(0, 0, 0), (0, 0, 128), (0, 0, 255), (255, 255, 255)],
    "cross": [(0, 0, 0), (128, 0, 0), (255, 0, 0), (255, 255, 255)],
}


def to_vga16(pixels, size, allowed):
    """The 16-colour version: each colour as the nearest allowed standard
    colour, and orange, which the standard colours lack, as a checkerboard
    of red and yellow (the only pattern: others read as noise at this size)."""
    red, yellow = (255, 0, 0), (255, 255, 0)
    orange = (255, 128, 0)
    choice = [orange if c == ORANGE_CHECKER else c for c in allowed]
    out = []
    for i, c in enumerate(pixels):
        if c is None:
            out.append(None)
            continue
        best = min(choice, key=lambda v: distance(c, v))
        if best == orange:
            x, y = i % size, i // size
            best = red if (x + y) % 2 else yellow
        out.append(best)
    return out


def icon_entry(pixels, size, bpp, vga_choice):
    opaque = [c is not None for c in pixels]
    if bpp == 4:
        palette = VGA16
        indices = [VGA16.index(c) if c is not None else 0 for c in to_vga16(pixels, size, vga_choice)]
        return dib.Entry(size, 4, palette, indices, opaque)
    solid = [c if c is not None else (0, 0, 0) for c in pixels]
    palette, indices = exact_palette(solid, first=[(0, 0, 0)])
    if len(palette) > 256:
        img = Image.new("RGB", (size, size))
        img.putdata(solid)
        palette, indices = palettise(img, 255, avoid=set())
        palette, indices = [(0, 0, 0)] + palette, [i + 1 for i in indices]
    return dib.Entry(size, 8, palette, indices, opaque)


def cursor_entry(pixels, size=32):
    opaque = [c is not None for c in pixels]
    solid = [c if c is not None else (0, 0, 0) for c in pixels]
    palette, indices = exact_palette(solid, first=[(0, 0, 0)])
    if len(palette) > 16:
        # Soft inner edges of a drawn shape: the 15 colours that serve best.
        img = Image.new("RGB", (size, size))
        img.putdata([c if c is not None else CURSOR_OUTLINE for c in pixels])
        palette, indices = palettise(img, 15, avoid=set())
        palette, indices = [(0, 0, 0)] + palette, [i + 1 for i in indices]
    return dib.Entry(size, 4, palette, indices, opaque)


def menu_picture_rgba(name):
    """A menu picture over nothing, its colours as on a classic desktop."""
    img = Image.new("RGBA", (16, 15))
    img.putdata([(MENU_LEGEND[ch] + (255,)) if ch != "." else (0, 0, 0, 0)
                 for row in MENU_PICTURES[name] for ch in row])
    return img


# ---- Everything, written ----

def build(out):
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    def write_palettised(name, img):
        palette, indices = palettise(img)
        write(name, dib.bmp_indexed(img.width, img.height, palette, indices, 8))

    write_palettised("background.bmp", draw_background())
    write_palettised("about.bmp", draw_about())
    write_palettised("menu_banner.bmp", draw_banner())
    for name, rows in MENU_PICTURES.items():
        pixels = map_pixels(rows, MENU_LEGEND, 16, 15)
        palette, indices = exact_palette(pixels, first=[MAGENTA])
        write(name, dib.bmp_indexed(16, 15, palette, indices, 8))
    write("credits_line.bmp", dib.bmp_24(133, 1, [CREDITS_LINE] * 133))

    drawn32 = {"kelvane": draw_program_icon(32).reduce(), "tick": draw_tick(32).reduce(),
               "cross": draw_cross(32).reduce()}
    for name in ("kelvane", "tick", "cross"):
        small = map_pixels(ICON16[name], ICON_LEGEND, 16, 16)
        entries = [icon_entry(pixels, size, bpp, VGA_CHOICE[name])
                   for pixels, size in ((drawn32[name], 32), (small, 16)) for bpp in (8, 4)]
        write(name + ".ico", dib.icon_file(entries))

    arrow = [None] * (32 * 32)
    ox, oy = ARROW_HOTSPOT
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            arrow[(oy + y) * 32 + ox + x] = CURSOR_LEGEND[ch]
    write("arrow.cur", dib.icon_file([cursor_entry(arrow)], hotspot=ARROW_HOTSPOT))
    write("hand.cur", dib.icon_file([cursor_entry(hand_pixels())], hotspot=HAND_HOTSPOT))


# ---- Checks of what was written, read back from the files ----

BITMAPS = {  # name: (width, height, bits per pixel)
    "background.bmp": (318, 131, 8),
    "about.bmp": (454, 340, 8),
    "menu_banner.bmp": (22, 200, 8),
    "credits_line.bmp": (133, 1, 24),
    **{name: (16, 15, 8) for name in MENU_PICTURES},
}
ICONS = ("kelvane.ico", "tick.ico", "cross.ico")
CURSORS = {"arrow.cur": ARROW_HOTSPOT, "hand.cur": HAND_HOTSPOT}


def check(out):
    """Raises on the first fault: sizes, depths, palettes, entries, hot spots."""
    def load(name):
        with open(os.path.join(out, name), "rb") as f:
            return f.read()

    for ch, colour in MENU_LEGEND.items():
        if ch not in ".KDW" and colour in MAPPED | {MAGENTA}:
            raise ValueError(f"theme colour {colour} of the menu pictures is one the system maps or makes clear")
    for name, (w, h, bpp) in BITMAPS.items():
        image = dib.read_bmp(load(name))
        if (image.width, image.height, image.bpp) != (w, h, bpp):
            raise ValueError(f"{name}: {image.width}x{image.height} at {image.bpp} bpp")
        if name in MENU_PICTURES:
            for x, y in ((0, 0), (15, 0), (0, 14), (15, 14)):
                if image.at(x, y) != MAGENTA:
                    raise ValueError(f"{name}: corner ({x}, {y}) is not the transparent colour")
            stray = set(image.palette) - set(MENU_LEGEND.values())
            if stray:
                raise ValueError(f"{name}: colours outside the legend {stray}")
        elif image.bpp <= 8:
            mapped = set(image.palette) & MAPPED_BY_WINDOWS
            if mapped:
                raise ValueError(f"{name}: palette holds colours the system maps away: {mapped}")
    line = dib.read_bmp(load("credits_line.bmp"))
    if set(line.pixels) != {CREDITS_LINE}:
        raise ValueError("credits_line.bmp: not one colour throughout")

    for name in ICONS:
        entries = dib.read_icon_file(load(name), kind=1)
        found = sorted((e.width, e.image.bpp) for e in entries)
        if found != [(16, 4), (16, 8), (32, 4), (32, 8)]:
            raise ValueError(f"{name}: entries {found}, not 16 and 32 at 4 and 8 bpp")
        for e in entries:
            if e.planes != 1 or e.bits != e.image.bpp or e.colours != (16 if e.image.bpp == 4 else 0):
                raise ValueError(f"{name}: directory entry disagrees with its image")
            if not any(e.image.opaque) or all(e.image.opaque):
                raise ValueError(f"{name}: {e.width}x{e.width} mask is all one way")
    for name, hotspot in CURSORS.items():
        entries = dib.read_icon_file(load(name), kind=2)
        if len(entries) != 1:
            raise ValueError(f"{name}: {len(entries)} entries")
        e = entries[0]
        if (e.width, e.image.bpp, (e.planes, e.bits)) != (32, 4, hotspot):
            raise ValueError(f"{name}: {e.width} px, {e.image.bpp} bpp, hot spot {(e.planes, e.bits)}")
        x, y = hotspot
        if not e.image.opaque[y * 32 + x]:
            raise ValueError(f"{name}: the hot spot is on a transparent pixel")


# ---- Previews for a person ----

MENU_FACE = (212, 208, 200)
SYSTEM_COLOURS = {(0, 0, 0): (0, 0, 0), (128, 128, 128): (128, 128, 128), (192, 192, 192): MENU_FACE,
                  (255, 255, 255): (255, 255, 255)}


def _image_rgba(image, mapped=False):
    img = Image.new("RGBA", (image.width, image.height))
    data = []
    for i, c in enumerate(image.pixels):
        if image.opaque is not None and not image.opaque[i]:
            data.append((0, 0, 0, 0))
        elif mapped and c == MAGENTA:
            data.append((0, 0, 0, 0))
        else:
            data.append((SYSTEM_COLOURS.get(c, c) if mapped else c) + (255,))
    img.putdata(data)
    return img


def _up(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


def _on(img, colour, pad=4):
    base = Image.new("RGBA", (img.width + 2 * pad, img.height + 2 * pad), colour + (255,))
    base.paste(img, (pad, pad), img)
    return base


def _row(images, gap=8, colour=(255, 255, 255)):
    w = sum(i.width for i in images) + gap * (len(images) + 1)
    h = max(i.height for i in images) + 2 * gap
    sheet = Image.new("RGBA", (w, h), colour + (255,))
    x = gap
    for i in images:
        sheet.paste(i, (x, gap), i)
        x += i.width + gap
    return sheet


def _column(images, gap=8, colour=(255, 255, 255)):
    w = max(i.width for i in images) + 2 * gap
    h = sum(i.height for i in images) + gap * (len(images) + 1)
    sheet = Image.new("RGBA", (w, h), colour + (255,))
    y = gap
    for i in images:
        sheet.paste(i, (gap, y), i)
        y += i.height + gap
    return sheet


def _stretch(img, w, h):
    return img.resize((w, h), Image.NEAREST)   # as StretchBlt with COLORONCOLOR


def preview(out, dest):
    os.makedirs(dest, exist_ok=True)

    def load(name):
        with open(os.path.join(out, name), "rb") as f:
            return f.read()

    def save(img, name):
        img.convert("RGB").save(os.path.join(dest, name))

    # The dialog background, stretched as the dialogs do, with their text
    # and a flat button on it.
    bg = _image_rgba(dib.read_bmp(load("background.bmp")))
    samples = []
    for w, h in ((318, 131), (270, 163), (420, 260)):
        s = _stretch(bg, w, h)
        d = ImageDraw.Draw(s)
        d.text((14, 14), "No backup of the desktop icons", font=font(FONT_BOLD, 12), fill=LINK)
        d.text((14, 32), "position has been done.", font=font(FONT_REGULAR, 12), fill=LINK)
        d.text((14, 52), "Do you want to make a backup now?", font=font(FONT_BOLD, 12), fill=(255, 0, 0))
        d.rectangle((14, h - 34, 88, h - 12), outline=(255, 221, 138))
        d.text((40, h - 29), "Yes", font=font(FONT_BOLD, 12), fill=LINK)
        d.rectangle((100, h - 34, 174, h - 12), outline=(255, 221, 138))
        d.text((128, h - 29), "No", font=font(FONT_BOLD, 12), fill=LINK)
        samples.append(s)
    save(_row(samples), "background.png")

    about = _image_rgba(dib.read_bmp(load("about.bmp")))
    save(about, "about.png")
    marked = about.copy()
    d = ImageDraw.Draw(marked)
    lines = ["Development", "Tarnley Works team", "", "Design", "Kelvane permits to protect and to restore",
             "the icons position easily on the", "Windows Desktop."]
    for i, text in enumerate(lines):
        d.text((227, 124 + i * 22), text, font=font(FONT_BOLD if i % 4 == 0 else FONT_REGULAR, 13),
               fill=(128, 0, 0) if i % 4 == 0 else (0, 0, 96), anchor="mt")
    for box, colour in ((CREDITS_BOX, (0, 160, 0)), (LINK_STRIP, (0, 0, 255))):
        l, t, r, b = box
        d.rectangle((l, t, r - 1, b - 1), outline=colour + (255,))
    save(marked, "about-credits-marked.png")

    banner = _image_rgba(dib.read_bmp(load("menu_banner.bmp")), mapped=True)
    save(_row([banner] + [_stretch(banner, 22, h) for h in (150, 180, 250)] + [_up(banner, 3)],
              colour=MENU_FACE), "banner.png")

    pictures = [(_image_rgba(dib.read_bmp(load(n)), mapped=True), n) for n in MENU_PICTURES]
    save(_row([_on(p, MENU_FACE) for p, _ in pictures], colour=MENU_FACE), "menu-pictures-1x.png")
    save(_row([_on(_up(p, 8), MENU_FACE, 8) for p, _ in pictures], colour=MENU_FACE), "menu-pictures-8x.png")
    save(_row([_on(_up(_embossed(p), 4), MENU_FACE, 8) for p, _ in pictures], colour=MENU_FACE),
         "menu-pictures-disabled-4x.png")
    save(_mock_menu(banner, {n: p for p, n in pictures}), "menu-mock.png")

    sheets = []
    for name in ICONS:
        entries = sorted(dib.read_icon_file(load(name), kind=1), key=lambda e: (-e.width, -e.image.bpp))
        row = []
        for bg_colour in ((255, 255, 255), (58, 110, 165), (30, 30, 30)):
            for e in entries:
                img = _image_rgba(e.image)
                row.append(_on(img, bg_colour))
                row.append(_on(_up(img, 4), bg_colour))
        sheets.append(_row(row, colour=(240, 240, 240)))
    save(_column(sheets, colour=(240, 240, 240)), "icons.png")

    row = []
    for name, (hx, hy) in CURSORS.items():
        e = dib.read_icon_file(load(name), kind=2)[0]
        img = _image_rgba(e.image)
        for bg_colour in ((255, 255, 255), (58, 110, 165), (30, 30, 30)):
            big = _on(_up(img, 4), bg_colour)
            d = ImageDraw.Draw(big)
            d.rectangle((4 + hx * 4, 4 + hy * 4, 4 + hx * 4 + 3, 4 + hy * 4 + 3), outline=(0, 255, 0, 255))
            row += [_on(img, bg_colour), big]
    save(_row(row, colour=(240, 240, 240)), "cursors.png")
    save(_on(_up(_image_rgba(dib.read_bmp(load("credits_line.bmp"))), 3), (255, 255, 255)), "credits-line.png")


def _embossed(picture):
    """A greyed item's picture as the menu draws it: the shape (all but
    button face and highlight) in shadow over a highlight one pixel off."""
    w, h = picture.size
    src = picture.load()
    shape = [[src[x, y][3] and src[x, y][:3] not in (MENU_FACE, (255, 255, 255)) for x in range(w)] for y in range(h)]
    out = Image.new("RGBA", (w, h), MENU_FACE + (255,))
    dst = out.load()
    for y in range(h):
        for x in range(w):
            if x and y and shape[y - 1][x - 1]:
                dst[x, y] = (255, 255, 255, 255)
    for y in range(h):
        for x in range(w):
            if shape[y][x]:
                dst[x, y] = (128, 128, 128, 255)
    return out


def _mock_menu(banner, pictures):
    rows = [("menu_web.bmp", "Tarnley Works on the Web"), ("menu_about.bmp", "About Kelvane..."), None,
            ("menu_configure.bmp", "Configure Kelvane..."), None, ("menu_backup.bmp", "Backup Desktop"),
            ("menu_restore.bmp", "Restore Desktop"), None, ("menu_help.bmp", "Display Help..."), None,
            ("menu_close.bmp", "Close")]
    item_h, sep_h = 20, 9
    height = sum(item_h if r else sep_h for r in rows)
    width = 22 + 200
    menu = Image.new("RGBA", (width + 6, height + 6), MENU_FACE + (255,))
    d = ImageDraw.Draw(menu)
    d.rectangle((0, 0, width + 5, height + 5), outline=(64, 64, 64))
    menu.paste(_stretch(banner, 22, height), (3, 3))
    y = 3
    text_font = font(FONT_REGULAR, 12)
    for i, r in enumerate(rows):
        if r is None:
            d.line((28, y + 4, width, y + 4), fill=(128, 128, 128))
            d.line((28, y + 5, width, y + 5), fill=(255, 255, 255))
            y += sep_h
            continue
        name, text = r
        if i == 3:  # one item shown selected
            d.rectangle((25, y, width + 2, y + item_h - 1), fill=(10, 36, 106))
        menu.paste(pictures[name], (29, y + 2), pictures[name])
        d.text((52, y + 3), text, font=text_font, fill=(255, 255, 255) if i == 3 else (0, 0, 0))
        y += item_h
    return _row([menu, _up(menu, 2)], colour=(58, 110, 165))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()
    build(args.out)
    check(args.out)
    if args.preview:
        preview(args.out, args.preview)


if __name__ == "__main__":
    main()
