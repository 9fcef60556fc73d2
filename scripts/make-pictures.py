#!/usr/bin/env python3
"""Paints the players' default pictures into assets/pictures/ with nothing but the standard library.

The pictures are committed; run this only to change them. The same script gives the same bytes.
  pictures/NoUser.png  a player without an account: a head and shoulders on a warm sand disc
  pictures/MrNuvi.png  the computer opponent: an old master of the game, cap, glasses and beard
Each is a round picture on a transparent square, drawn with signed distances (negative inside,
in pixels) so that every edge is smooth.
"""
import math
import os
import struct
import zlib

SIZE = 256
C = SIZE / 2


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def ellipse(px, py, cx, cy, rx, ry):
    # A good enough distance for smooth edges: the circle's, scaled by the nearer radius.
    k = math.hypot((px - cx) / rx, (py - cy) / ry)
    return (k - 1) * min(rx, ry)


def box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - (hw - r), abs(py - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - dx * t, py - ay - dy * t) - r


def cover(d):
    return clamp(0.5 - d)


def paint(layers):
    """layers(px, py) yields (distance, colour) from the back to the front; returns RGBA rows."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            disc = circle(px, py, C, C, C - 2)
            colour = (0.0, 0.0, 0.0)
            for d, c in layers(px, py):
                a = cover(d)
                if a > 0:
                    colour = mix(colour, c, a)
            alpha = cover(disc)
            row += bytes(int(clamp(v / 255) * 255 + 0.5) for v in colour) + bytes([int(alpha * 255 + 0.5)])
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def backdrop(px, py, inner, outer):
    # A disc lit from the upper left, a thin light rim round it.
    t = clamp(math.hypot(px - C * 0.7, py - C * 0.6) / (SIZE * 0.95))
    yield circle(px, py, C, C, C), mix(inner, outer, t)
    ring = abs(circle(px, py, C, C, C - 7)) - 3
    yield ring, mix(mix(inner, outer, t), (255, 240, 210), 0.35)


def no_user(px, py):
    yield from backdrop(px, py, (236, 204, 150), (176, 124, 70))
    body = (118, 74, 40)
    light = (150, 98, 56)
    # Shoulders: a wide rounded body cut by the disc; the head above, with a soft light on it.
    shoulders = box(px, py, C, 232, 84, 64, 58)
    yield shoulders, mix(body, light, clamp((C - px) / 160 + 0.3))
    neck = box(px, py, C, 158, 22, 24, 10)
    yield neck, mix(body, (0, 0, 0), 0.12)
    head = ellipse(px, py, C, 106, 46, 52)
    shine = clamp(1 - math.hypot(px - (C - 16), py - 86) / 60)
    yield head, mix(body, light, shine * 0.9)


def mr_nuvi(px, py):
    yield from backdrop(px, py, (70, 124, 100), (22, 52, 42))
    skin, skin_light, skin_dark = (150, 96, 60), (186, 128, 84), (112, 68, 40)
    beard, beard_shade = (238, 234, 226), (196, 190, 182)
    cap, cap_light = (176, 44, 40), (222, 84, 60)
    gold = (240, 192, 80)
    # Robe and shoulders.
    robe = box(px, py, C, 246, 92, 70, 60)
    yield robe, mix((232, 176, 64), (172, 116, 40), clamp((px - 60) / 160))
    collar = capsule(px, py, C - 34, 188, C, 214, 10)
    yield collar, (132, 84, 30)
    collar = capsule(px, py, C + 34, 188, C, 214, 10)
    yield collar, (132, 84, 30)
    # Ears and face.
    for side in (-1, 1):
        yield ellipse(px, py, C + side * 54, 122, 12, 18), skin_dark
    face = ellipse(px, py, C, 120, 54, 62)
    shine = clamp(1 - math.hypot(px - (C - 18), py - 100) / 70)
    yield face, mix(skin, skin_light, shine * 0.8)
    # The beard round the chin and the moustache.
    beard_shape = max(ellipse(px, py, C, 150, 58, 52), -(py - 128))
    yield beard_shape, mix(beard, beard_shade, clamp((py - 150) / 60))
    mouth = ellipse(px, py, C, 150, 14, 7)
    yield max(mouth, -(py - 150)), (120, 60, 50)
    for side in (-1, 1):
        yield capsule(px, py, C + side * 4, 139, C + side * 26, 146, 7), (214, 208, 200)
    # Nose, eyes with a glint, brows and round glasses.
    yield ellipse(px, py, C, 124, 9, 12), skin_dark
    yield ellipse(px, py, C - 2, 120, 5, 6), mix(skin, skin_light, 0.7)
    for side in (-1, 1):
        ex = C + side * 22
        yield circle(px, py, ex, 108, 7), (40, 26, 20)
        yield circle(px, py, ex - 2, 105, 2.2), (255, 255, 255)
        yield abs(circle(px, py, ex, 108, 16)) - 2.4, gold
        yield capsule(px, py, ex - 12, 86, ex + 10, 84 - side * 2, 4), beard_shade
    yield capsule(px, py, C - 6, 106, C + 6, 106, 2), gold
    # The cap: a low round cap with a band.
    cap_shape = max(ellipse(px, py, C, 76, 52, 34), py - 76)
    yield cap_shape, mix(cap, cap_light, clamp((C - px) / 80 + 0.2))
    yield box(px, py, C, 74, 53, 6, 5), (120, 28, 26)
    for k in range(-3, 4):
        yield circle(px, py, C + k * 13, 74, 2.4), gold


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures")
    os.makedirs(out, exist_ok=True)
    for name, layers in (("NoUser.png", no_user), ("MrNuvi.png", mr_nuvi)):
        write_png(os.path.join(out, name), paint(layers))


if __name__ == "__main__":
    main()
