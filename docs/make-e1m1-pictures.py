#!/usr/bin/python3
"""Six pictures of its own for examples/e1m1, and a palette to put them in:
what the README's real-texture pictures are made from.

usage: make-e1m1-pictures.py FOLDER

Writes FOLDER/pics/{floor1,ceil1,wall1,metal2,stone3}.png and door1.tga, and
FOLDER/palette.lmp: 256 distinct colours on a grid of 8 x 8 x 4 levels (a
stand-in for a game's palette, which this project does not ship). Needs PIL.
Then, in FOLDER, with the example level beside them:

    tamro e1m1 e1m1.map
    tamro-wad e1m1 --from pics --palette palette.lmp
    qbsp e1m1.map
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw


def palette():
    """R level from bits 0,3,6 of the index, G from 1,4,7, B from 2,5 (bit 0
    the most significant), 15 and 255 swapped: 0 black, 15 white."""
    lv8 = [round(k * 255 / 7) for k in range(8)]
    lv4 = [round(k * 255 / 3) for k in range(4)]

    def bit(i, b):
        return (i >> b) & 1
    cols = [(lv8[4 * bit(i, 0) + 2 * bit(i, 3) + bit(i, 6)],
             lv8[4 * bit(i, 1) + 2 * bit(i, 4) + bit(i, 7)],
             lv4[2 * bit(i, 2) + bit(i, 5)]) for i in range(256)]
    cols[15], cols[255] = cols[255], cols[15]
    return cols


def grain(img, amount, rnd):
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            d = rnd.randint(-amount, amount)
            px[x, y] = tuple(max(0, min(255, c + d)) for c in px[x, y][:3])
    return img


def main(folder):
    rnd = random.Random(7)
    pics = os.path.join(folder, "pics")
    os.makedirs(pics, exist_ok=True)
    with open(os.path.join(folder, "palette.lmp"), "wb") as f:
        f.write(bytes(c for rgb in palette() for c in rgb))

    im = Image.new("RGB", (128, 64), (150, 150, 140))  # bricks
    d = ImageDraw.Draw(im)
    for row in range(4):
        for col in range(-1, 5):
            x0, y0 = col * 32 + (16 if row % 2 else 0) + 2, row * 16 + 2
            d.rectangle([x0, y0, x0 + 27, y0 + 11], fill=(170, 60, 40))
    grain(im, 18, rnd).save(os.path.join(pics, "wall1.png"))

    im = Image.new("RGB", (64, 64))  # tiles
    d = ImageDraw.Draw(im)
    for i in range(4):
        for j in range(4):
            d.rectangle([i * 16, j * 16, i * 16 + 15, j * 16 + 15],
                        fill=(230, 230, 230) if (i + j) % 2 else (40, 80, 200))
    grain(im, 10, rnd).save(os.path.join(pics, "floor1.png"))

    im = Image.new("RGB", (64, 64), (40, 40, 30))  # ceiling panels
    d = ImageDraw.Draw(im)
    for i in range(2):
        for j in range(2):
            d.rectangle([i * 32 + 2, j * 32 + 2, i * 32 + 29, j * 32 + 29], fill=(220, 190, 60))
    grain(im, 12, rnd).save(os.path.join(pics, "ceil1.png"))

    im = Image.new("RGB", (64, 64), (90, 140, 100))  # riveted plates
    d = ImageDraw.Draw(im)
    d.line([0, 31, 63, 31], fill=(20, 30, 20), width=2)
    d.line([31, 0, 31, 63], fill=(20, 30, 20), width=2)
    for x in (6, 25, 38, 57):
        for y in (6, 25, 38, 57):
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(220, 230, 220))
    grain(im, 8, rnd).save(os.path.join(pics, "metal2.png"))

    im = Image.new("RGB", (64, 64))  # mottled stone
    px = im.load()
    for y in range(64):
        for x in range(64):
            v = 0.5 + 0.25 * math.sin(x * 0.3) * math.cos(y * 0.23) + 0.25 * math.sin((x + y) * 0.11)
            px[x, y] = (int(120 * v + 60), int(60 * v + 30), int(140 * v + 60))
    grain(im, 20, rnd).save(os.path.join(pics, "stone3.png"))

    im = Image.new("RGB", (64, 128), (120, 70, 30))  # planks, as a TGA
    d = ImageDraw.Draw(im)
    for x in range(0, 64, 16):
        d.line([x, 0, x, 127], fill=(60, 30, 10), width=2)
    d.rectangle([0, 56, 63, 71], fill=(10, 10, 10))
    grain(im, 10, rnd).save(os.path.join(pics, "door1.tga"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
