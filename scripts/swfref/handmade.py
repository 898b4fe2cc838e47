#!/usr/bin/env python3
"""Writes small Flash movies straight from the SWF file-format tables, for comparing
our player with an independent renderer. Nothing here shares code with the player or
with its test writer: every record is packed field by field as the tables give it.

    handmade.py OUTDIR      writes OUTDIR/NAME.swf for every movie below
"""
import os
import struct
import sys
import zlib


class Bits:
    """Bit-packed fields, most significant bit first, as SWF stores them."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def ub(self, value, bits):
        for i in range(bits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = self.n = 0

    def sb(self, value, bits):
        self.ub(value & ((1 << bits) - 1), bits)

    def align(self):
        if self.n:
            self.ub(0, 8 - self.n)

    def raw(self, data):
        self.align()
        self.out += data

    def u8(self, v):
        self.raw(bytes([v]))

    def u16(self, v):
        self.raw(struct.pack('<H', v))

    def data(self):
        self.align()
        return bytes(self.out)


def sbits_needed(*values):
    n = 1
    for v in values:
        while not (-(1 << (n - 1)) <= v < (1 << (n - 1))):
            n += 1
    return n


def rect(b, xmin, xmax, ymin, ymax):
    n = sbits_needed(xmin, xmax, ymin, ymax)
    b.align()
    b.ub(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.sb(v, n)
    b.align()


def matrix(b, sx=None, sy=None, tx=0, ty=0):
    """MATRIX with an optional scale (16.16 fixed) and a translation in twips."""
    b.align()
    if sx is None:
        b.ub(0, 1)
    else:
        fx, fy = round(sx * 65536), round(sy * 65536)
        n = sbits_needed(fx, fy)
        b.ub(1, 1)
        b.ub(n, 5)
        b.sb(fx, n)
        b.sb(fy, n)
    b.ub(0, 1)  # no rotation
    n = sbits_needed(tx, ty) if (tx or ty) else 0
    b.ub(n, 5)
    if n:
        b.sb(tx, n)
        b.sb(ty, n)
    b.align()


def tag(code, body):
    if len(body) < 0x3F:
        return struct.pack('<H', (code << 6) | len(body)) + body
    return struct.pack('<HI', (code << 6) | 0x3F, len(body)) + body


def movie(version, width, height, tags, rate=12, frames=1, extra_length=0):
    b = Bits()
    rect(b, 0, width * 20, 0, height * 20)
    head = b.data() + struct.pack('<HH', rate << 8, frames)
    body = head + b''.join(tags) + tag(0, b'')
    length = 8 + len(body) + extra_length
    return b'FWS' + bytes([version]) + struct.pack('<I', length) + body


def background(rgb):
    return tag(9, bytes(rgb))


def place2(char_id, depth):
    """PlaceObject2 with a character and an identity matrix."""
    b = Bits()
    b.u8(0x06)  # has matrix, has character
    b.u16(depth)
    b.u16(char_id)
    matrix(b)
    return tag(26, b.data())


SHOW_FRAME = tag(1, b'')


class Shape:
    """Shape records: style changes and straight edges, pen in twips."""

    def __init__(self, fill_bits, line_bits):
        self.b = Bits()
        self.fb, self.lb = fill_bits, line_bits
        self.b.ub(fill_bits, 4)
        self.b.ub(line_bits, 4)
        self.x = self.y = 0

    def style(self, move=None, fill0=None, fill1=None, line=None):
        b = self.b
        b.ub(0, 1)  # not an edge
        b.ub(0, 1)  # no new styles
        b.ub(line is not None, 1)
        b.ub(fill1 is not None, 1)
        b.ub(fill0 is not None, 1)
        b.ub(move is not None, 1)
        if move is not None:
            n = sbits_needed(*move)
            b.ub(n, 5)
            b.sb(move[0], n)
            b.sb(move[1], n)
            self.x, self.y = move
        if fill0 is not None:
            b.ub(fill0, self.fb)
        if fill1 is not None:
            b.ub(fill1, self.fb)
        if line is not None:
            b.ub(line, self.lb)

    def line_to(self, x, y):
        dx, dy = x - self.x, y - self.y
        n = max(sbits_needed(dx, dy), 2)
        b = self.b
        b.ub(1, 1)  # edge
        b.ub(1, 1)  # straight
        b.ub(n - 2, 4)
        if dx and dy:
            b.ub(1, 1)  # general line
            b.sb(dx, n)
            b.sb(dy, n)
        else:
            b.ub(0, 1)
            b.ub(1 if dx == 0 else 0, 1)  # vertical line flag
            b.sb(dy if dx == 0 else dx, n)
        self.x, self.y = x, y

    def rect(self, x, y, w, h, fill1=None, line=None):
        self.style(move=(x, y), fill1=fill1, line=line)
        self.line_to(x + w, y)
        self.line_to(x + w, y + h)
        self.line_to(x, y + h)
        self.line_to(x, y)

    def end(self):
        self.b.ub(0, 6)  # end of shape
        return self.b.data()


def define_shape(code, char_id, bounds, styles, records, edge_bounds=None):
    b = Bits()
    b.u16(char_id)
    rect(b, *bounds)
    if code == 83:  # DefineShape4
        rect(b, *(edge_bounds or bounds))
        b.u8(0)  # reserved 5, uses fill winding 1, non-scaling 1, scaling strokes 1
    return tag(code, b.data() + styles + records)


def solid_rgba(rgba):
    return bytes([0x00]) + bytes(rgba)


def gradient_fill(kind, width_twips, cx, cy, stops, interpolation=0, rgba=True):
    """Linear (0x10) or radial (0x12) fill over a square of width_twips centred at cx, cy."""
    b = Bits()
    b.u8(kind)
    scale = width_twips / 32768.0
    matrix(b, scale, scale, cx, cy)
    b.u8((0 << 6) | (interpolation << 4) | len(stops))  # pad spread
    for ratio, colour in stops:
        b.u8(ratio)
        b.raw(bytes(colour if rgba else colour[:3]))
    return b.data()


# --- the movies ------------------------------------------------------------------------


def line_styles_movie():
    """DefineShape4 with two LINESTYLE2 records: a red 10 px line with bevel join and a
    square end cap, then a green line filled through a fill style with a miter join.
    Both lines and a blue square must show."""
    fills = bytes([1]) + solid_rgba((0, 0, 255, 255))
    lines = bytearray([2])
    b = Bits()
    b.u16(200)  # width: 10 px
    b.ub(0, 2)  # start cap round
    b.ub(1, 2)  # join bevel
    b.ub(0, 1)  # has fill
    b.ub(1, 1)  # no horizontal scale
    b.ub(0, 1)  # no vertical scale
    b.ub(1, 1)  # pixel hinting
    b.ub(0, 5)  # reserved
    b.ub(0, 1)  # no close
    b.ub(2, 2)  # end cap square
    b.raw(bytes((255, 0, 0, 255)))
    b.u16(200)
    b.ub(1, 2)  # start cap none
    b.ub(2, 2)  # join miter
    b.ub(1, 1)  # has fill
    b.ub(0, 3)
    b.ub(0, 5)
    b.ub(1, 1)  # no close
    b.ub(1, 2)  # end cap none
    b.u16(3 << 8)  # miter limit 3.0 (8.8 fixed)
    b.raw(solid_rgba((0, 255, 0, 255)))
    lines += b.data()
    s = Shape(1, 2)
    s.rect(600, 600, 800, 800, fill1=1)
    s.style(move=(200, 200), fill1=0, line=1)
    s.line_to(1800, 200)
    s.style(move=(200, 1800), line=2)
    s.line_to(1800, 1800)
    shape = define_shape(83, 1, (0, 2000, 0, 2000), fills + bytes(lines), s.end())
    return movie(8, 100, 100, [background((255, 255, 255)), shape, place2(1, 1), SHOW_FRAME])


def morph_line_styles_movie():
    """DefineMorphShape2 whose start and end are the same: a blue square with a red line
    above it and a green one below, through two MORPHLINESTYLE2 records (same flags as
    LINESTYLE2). Placed with ratio 0."""
    fills = bytes([1, 0x00]) + bytes((0, 0, 255, 255)) * 2
    b = Bits()
    b.u8(2)
    b.u16(200)  # start width
    b.u16(200)  # end width
    b.ub(0, 2)  # start cap round
    b.ub(1, 2)  # join bevel
    b.ub(0, 1)  # has fill
    b.ub(0, 3)  # no h scale, no v scale, pixel hinting
    b.ub(0, 5)  # reserved
    b.ub(0, 1)  # no close
    b.ub(0, 2)  # end cap round
    b.raw(bytes((255, 0, 0, 255)) * 2)  # start and end colour
    b.u16(200)
    b.u16(200)
    b.ub(1, 2)  # start cap none
    b.ub(2, 2)  # join miter
    b.ub(0, 1)
    b.ub(0, 3)
    b.ub(0, 5)
    b.ub(0, 1)
    b.ub(1, 2)  # end cap none
    b.u16(2 << 8)  # miter limit 2.0
    b.raw(bytes((0, 255, 0, 255)) * 2)
    lines = b.data()

    def edges(with_styles):
        s = Shape(1 if with_styles else 0, 2 if with_styles else 0)
        if with_styles:
            s.rect(600, 600, 800, 800, fill1=1)
            s.style(move=(200, 200), fill1=0, line=1)
            s.line_to(1800, 200)
            s.style(move=(200, 1800), line=2)
            s.line_to(1800, 1800)
        else:
            s.style(move=(600, 600))
            for x, y in ((1400, 600), (1400, 1400), (600, 1400), (600, 600)):
                s.line_to(x, y)
            s.style(move=(200, 200))
            s.line_to(1800, 200)
            s.style(move=(200, 1800))
            s.line_to(1800, 1800)
        return s.end()

    start, end = edges(True), edges(False)
    b = Bits()
    b.u16(1)
    for _ in range(4):  # start, end, start edge and end edge bounds
        rect(b, 0, 2000, 0, 2000)
    b.u8(0)  # reserved, non-scaling and scaling strokes
    head = b.data()
    body = head + struct.pack('<I', len(fills) + len(lines) + len(start)) + fills + lines + start + end
    morph = tag(84, body)
    p = Bits()
    p.u8(0x16)  # has ratio, has matrix, has character
    p.u16(1)
    p.u16(1)
    matrix(p)
    p.u16(0)  # ratio
    return movie(8, 100, 100, [background((255, 255, 255)), morph, tag(26, p.data()), SHOW_FRAME])


def gradient_shape(version, char_id, fill):
    s = Shape(1, 0)
    s.rect(0, 0, 2000, 2000, fill1=1)
    code = {3: 32, 4: 83}[version]
    return define_shape(code, char_id, (0, 2000, 0, 2000), bytes([1]) + fill + bytes([0]), s.end())


def gradient_alpha_movie():
    """A linear gradient from opaque red to transparent blue over white: the middle is
    purple-pink, as colour and alpha are blended as separate straight channels."""
    fill = gradient_fill(0x10, 2000, 1000, 1000, [(0, (255, 0, 0, 255)), (255, (0, 0, 255, 0))])
    return movie(8, 100, 100, [background((255, 255, 255)), gradient_shape(3, 1, fill),
                               place2(1, 1), SHOW_FRAME])


def gradient_linear_rgb_movie():
    """A linear gradient from red to green blended in linear RGB (SWF 8)."""
    fill = gradient_fill(0x10, 2000, 1000, 1000, [(0, (255, 0, 0, 255)), (255, (0, 255, 0, 255))],
                         interpolation=1)
    return movie(8, 100, 100, [background((255, 255, 255)), gradient_shape(4, 1, fill),
                               place2(1, 1), SHOW_FRAME])


def radial_gradient_movie():
    """A radial gradient, yellow in the centre to a transparent dark blue edge."""
    fill = gradient_fill(0x12, 2000, 1000, 1000,
                         [(0, (255, 255, 0, 255)), (128, (255, 0, 128, 200)), (255, (0, 0, 128, 0))])
    return movie(8, 100, 100, [background((200, 230, 200)), gradient_shape(3, 1, fill),
                               place2(1, 1), SHOW_FRAME])


def focal_gradient_movie():
    """A focal gradient, red at a focal point half way to the right edge, blue outside."""
    fill = gradient_fill(0x13, 2000, 1000, 1000, [(0, (255, 0, 0, 255)), (255, (0, 0, 255, 255))])
    fill += struct.pack('<h', 128)  # focal point 0.5 (8.8)
    return movie(8, 100, 100, [background((255, 255, 255)), gradient_shape(3, 1, fill),
                               place2(1, 1), SHOW_FRAME])


def solid_rect_shape(char_id, x, y, w, h, rgb):
    s = Shape(1, 0)
    s.rect(x, y, w, h, fill1=1)
    return define_shape(2, char_id, (x, x + w, y, y + h), bytes([1, 0]) + bytes(rgb) + bytes([0]),
                        s.end())


def button_record(states, char_id, depth, with_cx):
    b = Bits()
    b.u8(states)  # reserved 2, blend 1, filters 1, hit 1, down 1, over 1, up 1
    b.u16(char_id)
    b.u16(depth)
    matrix(b)
    if with_cx:
        b.ub(0, 1)  # CXFORMWITHALPHA: no add
        b.ub(0, 1)  # no multiply
        b.ub(0, 4)
        b.align()
    return b.data()


def buttons_movie():
    """A DefineButton (tinted purple by a DefineButtonCxform) and a DefineButton2: each
    shows its up-state red square, never the green over/down square nor the blue hit
    area."""
    red = solid_rect_shape(1, 0, 0, 600, 600, (255, 0, 0))
    green = solid_rect_shape(2, 0, 0, 600, 600, (0, 255, 0))
    blue = solid_rect_shape(3, -200, -200, 1000, 1000, (0, 0, 255))
    b1 = (struct.pack('<H', 4) + button_record(0x01, 1, 1, False) +
          button_record(0x06, 2, 2, False) + button_record(0x08, 3, 3, False) + b'\x00' +
          b'\x00')  # no actions, ActionEndFlag
    records = (button_record(0x01, 1, 1, True) + button_record(0x06, 2, 2, True) +
               button_record(0x08, 3, 3, True) + b'\x00')
    b2 = struct.pack('<HBH', 5, 0, 0) + records  # no actions: ActionOffset 0
    # DefineButtonCxform for button 4: CXFORM with add terms only (9 bits each):
    # red -128, green 0, blue +128, so its red square shows purple.
    cx = Bits()
    cx.u16(4)
    cx.ub(1, 1)
    cx.ub(0, 1)
    cx.ub(9, 4)
    for v in (-128, 0, 128):
        cx.sb(v, 9)
    p1 = Bits()
    p1.u8(0x06)
    p1.u16(1)
    p1.u16(4)
    matrix(p1, None, None, 400, 400)
    p2 = Bits()
    p2.u8(0x06)
    p2.u16(2)
    p2.u16(5)
    matrix(p2, None, None, 1200, 1200)
    return movie(8, 100, 100, [background((255, 255, 255)), red, green, blue, tag(7, b1),
                               tag(23, cx.data()), tag(34, b2), tag(26, p1.data()), tag(26, p2.data()), SHOW_FRAME])


def lossless_checker(char_id):
    """DefineBitsLossless2, 2x2 pixels, black and white."""
    pixels = b''
    for y in range(2):
        for x in range(2):
            v = 255 if (x + y) % 2 else 0
            pixels += bytes((255, v, v, v))  # ARGB
    return tag(36, struct.pack('<HBHH', char_id, 5, 2, 2) + zlib.compress(pixels))


def bitmap_movie(version, fill_type, scale=800.0):
    """A 2x2 checker bitmap filled over 80x80 pixels (40x scale), clipped (0x41, 0x43) or repeating (0x40, 0x42).

    With a smaller scale the bitmap covers only part of the square: a clipped fill
    repeats its edge pixels outward, a repeating one tiles."""
    bitmap = lossless_checker(1)
    b = Bits()
    b.u8(fill_type)
    b.u16(1)
    matrix(b, scale, scale, 0, 0)  # 800: 1 bitmap pixel = 40 screen pixels
    fills = bytes([1]) + b.data()
    s = Shape(1, 0)
    s.rect(0, 0, 1600, 1600, fill1=1)
    shape = define_shape(32, 2, (0, 1600, 0, 1600), fills + bytes([0]), s.end())
    return movie(version, 80, 80, [background((128, 128, 128)), bitmap, shape, place2(2, 1),
                                   SHOW_FRAME])


def long_header_movie():
    """A movie whose header states one byte more than the file holds."""
    s = solid_rect_shape(1, 200, 200, 1000, 1000, (255, 128, 0))
    return movie(6, 80, 80, [s, place2(1, 1), SHOW_FRAME], extra_length=1)


MOVIES = {
    'line_styles': line_styles_movie,
    'morph_line_styles': morph_line_styles_movie,
    'gradient_alpha': gradient_alpha_movie,
    'gradient_linear_rgb': gradient_linear_rgb_movie,
    'gradient_radial': radial_gradient_movie,
    'gradient_focal': focal_gradient_movie,
    'buttons': buttons_movie,
    'bitmap_swf8_smooth': lambda: bitmap_movie(8, 0x41),
    'bitmap_swf8_hard': lambda: bitmap_movie(8, 0x43),
    'bitmap_swf8_repeat_smooth': lambda: bitmap_movie(8, 0x40),
    'bitmap_swf8_repeat_hard': lambda: bitmap_movie(8, 0x42),
    'bitmap_swf7': lambda: bitmap_movie(7, 0x41),
    'bitmap_outside_clipped_smooth': lambda: bitmap_movie(8, 0x41, 400.0),
    'bitmap_outside_clipped_hard': lambda: bitmap_movie(8, 0x43, 400.0),
    'bitmap_outside_repeat_smooth': lambda: bitmap_movie(8, 0x40, 400.0),
    'long_header': long_header_movie,
}


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in MOVIES.items():
        with open(os.path.join(out, name + '.swf'), 'wb') as f:
            f.write(make())
    return 0


if __name__ == '__main__':
    sys.exit(main())
