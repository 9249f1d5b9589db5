#!/usr/bin/env python3
"""Writes the levels that scripts/check-platforms runs on every platform.

Usage: platform_levels.py OUTDIR [SEED]

Each level is OUTDIR/NAME.k_b and, where the level has one, OUTDIR/NAME.k_e.
The records are packed here from their byte layout, independently of the
converter's own code, with a fixed seed, so the same bytes come out on every
run and on every host.

Record layout, little-endian, no padding:

  brush, 50 bytes:
     0  6 x int16   centre X, Y, Z; half-extents X, Y, Z
    12  3 x Real6   angles about X, Y, Z, in degrees
    30  uint16      owner entity (0-based index into the entity file)
    32  uint8 + 17  texture: length byte, then 17 bytes of room

  entity, 313 bytes:
     0  uint8       origin flag (1: write an origin line)
     1  3 x int16   origin X, Y, Z
     7  6 x (uint8 + 50)  key lines: length byte, then 50 bytes of room

  Real6, 6 bytes: byte 0 is the exponent with bias 129 (0 means zero);
  bytes 1..5 hold a 39-bit fraction, low byte first; bit 7 of byte 5 is the
  sign. Value: (-1)^s * 2^(e-129) * (1 + f/2^39).
"""

import math
import os
import random
import struct
import sys
from fractions import Fraction

# --- Real6 -----------------------------------------------------------------

FRACTION_BITS = 39
FRACTION_MASK = (1 << FRACTION_BITS) - 1


def real6_raw(exponent, fraction, negative=False):
    """Six bytes from the exponent byte, the 39-bit fraction and the sign."""
    fraction &= FRACTION_MASK
    low = fraction & 0xFFFFFFFF
    top = (fraction >> 32) | (0x80 if negative else 0)
    return struct.pack("<BIB", exponent & 0xFF, low, top)


def real6_fields(raw):
    exponent, low, top = struct.unpack("<BIB", raw)
    return exponent, ((top & 0x7F) << 32) | low, bool(top & 0x80)


def real6_from_scaled(negative, mantissa, shift):
    """Real6 nearest to (-1)^negative * mantissa * 2^shift, where mantissa is
    an integer: 40 significant bits, a tie rounded away from zero."""
    if mantissa == 0:
        return bytes(6)
    excess = mantissa.bit_length() - 40
    if excess > 0:
        kept = mantissa >> excess
        kept += (mantissa >> (excess - 1)) & 1
    else:
        kept = mantissa << -excess
    if kept >> 40:
        kept >>= 1
        excess += 1
    exponent = shift + excess + 39 + 129
    if exponent <= 0:
        return bytes(6)
    if exponent > 255:
        raise ValueError("too large for Real6")
    return real6_raw(exponent, kept - (1 << 39), negative)


def real6(value):
    """Real6 nearest to a Python number (exact for ints and Fractions)."""
    q = Fraction(value)
    if q == 0:
        return bytes(6)
    negative = q < 0
    q = abs(q)
    # Scale so that the integer part carries at least 64 bits, then round once.
    shift = q.numerator.bit_length() - q.denominator.bit_length() - 80
    mantissa = math.floor(q / Fraction(2) ** shift)  # 79 bits or more
    return real6_from_scaled(negative, mantissa, shift)


def real6_value(raw):
    exponent, fraction, negative = real6_fields(raw)
    if exponent == 0:
        return 0.0
    value = math.ldexp((1 << 39) + fraction, exponent - 129 - 39)
    return -value if negative else value


def real6_next(raw, steps):
    """The Real6 `steps` units in the last place away from `raw` (same sign)."""
    exponent, fraction, negative = real6_fields(raw)
    index = (exponent << 39) + fraction + steps
    return real6_raw(index >> 39, index & FRACTION_MASK, negative)


# Degrees to radians the way the converter does it: the extended value nearest
# to 3.14159/180 (significand 8EFA2D286F138459, exponent -6), one rounding of
# the product to 64 bits with ties to even, then to Real6.
RAD_SIGNIFICAND = 0x8EFA2D286F138459
RAD_SHIFT = -6 - 63
RAD_FLOAT = math.ldexp(RAD_SIGNIFICAND, RAD_SHIFT)


def deg_to_rad(raw):
    exponent, fraction, negative = real6_fields(raw)
    if exponent == 0:
        return bytes(6)
    product = ((1 << 39) + fraction) * RAD_SIGNIFICAND
    shift = exponent - 129 - 39 + RAD_SHIFT
    excess = product.bit_length() - 64
    kept, rest = product >> excess, product & ((1 << excess) - 1)
    half = 1 << (excess - 1)
    if rest > half or (rest == half and kept & 1):
        kept += 1
    return real6_from_scaled(negative, kept, shift + excess)


# --- records -----------------------------------------------------------------


def text_field(data, room, length=None):
    """Length byte, then the text padded to `room` with filler bytes.
    `length` may differ from len(data) to store an out-of-format length."""
    data = bytes(data)[:room]
    if length is None:
        length = len(data)
    return bytes([length & 0xFF]) + data + bytes(0xA5 for _ in range(room - len(data)))


def brush(centre=(0, 0, 0), half=(16, 16, 16), angles=(0, 0, 0), owner=0,
          texture=b"wall", texture_length=None):
    angle_bytes = [a if isinstance(a, bytes) else real6(a) for a in angles]
    # Values outside the 16-bit range wrap, as two's complement does.
    record = struct.pack("<6H", *(v & 0xFFFF for v in centre + half)) + b"".join(angle_bytes) + \
        struct.pack("<H", owner & 0xFFFF) + text_field(texture, 17, texture_length)
    assert len(record) == 50
    return record


def entity(keys=(b'"classname" "worldspawn"',), flag=0, origin=(0, 0, 0), key_lengths=None):
    keys = list(keys) + [b""] * (6 - len(keys))
    lengths = list(key_lengths or []) + [None] * (6 - len(key_lengths or []))
    record = struct.pack("<B3H", flag & 0xFF, *(v & 0xFFFF for v in origin)) + \
        b"".join(text_field(k, 50, n) for k, n in zip(keys, lengths))
    assert len(record) == 313
    return record


# --- random pieces -------------------------------------------------------------

PRINTABLE = bytes(range(0x20, 0x7F))
HIGH = bytes(range(0x80, 0x100))


def random_text(rng, max_length):
    length = rng.randint(0, max_length)
    pool = PRINTABLE * 3 + HIGH
    return bytes(rng.choice(pool) for _ in range(length))


def random_int16(rng):
    roll = rng.random()
    if roll < 0.1:
        return rng.choice([-32768, -32767, -1, 0, 1, 32766, 32767])
    if roll < 0.5:
        return rng.randint(-512, 512)
    return rng.randint(-32768, 32767)


# Angles of every kind; none reaches 2^63 radians.
def random_angle(rng):
    kind = rng.randrange(9)
    if kind == 0:  # zero, with garbage behind the zero exponent byte
        return bytes([0]) + bytes(rng.randrange(256) for _ in range(5))
    if kind == 1:  # whole multiples of 90, far beyond one turn as well
        return real6(90 * rng.choice([rng.randint(-8, 8), rng.randint(-400, 400)]))
    if kind == 2:  # the usual angles
        return real6(rng.choice([30, 45, 60, -30, -45, -60, 15, 22.5, 135, -135, 1, -1, 0.1]))
    if kind == 3:  # small: from the smallest Real6 up to about 1e-3 degrees
        return real6_raw(rng.randint(1, 119), rng.getrandbits(39), rng.random() < 0.5)
    if kind == 4:  # ordinary fractional degrees
        return real6(Fraction(rng.uniform(-1000, 1000)))
    if kind == 5:  # huge: up to just below 2^68 degrees (about 2^62 radians)
        return real6_raw(rng.randint(0x90, 0xC4), rng.getrandbits(39), rng.random() < 0.5)
    if kind == 6:  # the top of the range below 2^63 radians
        return real6_raw(0xC5, rng.getrandbits(38), rng.random() < 0.5)
    if kind == 7:  # fully random bytes with the exponent kept below 0xC5
        return real6_raw(rng.randint(0, 0xC4), rng.getrandbits(39), rng.random() < 0.5)
    return real6(Fraction(rng.randint(-10**6, 10**6), rng.choice([1, 2, 3, 7, 1000])))


def random_brush(rng, entities, owner_spread=0.05):
    owner = rng.randrange(entities)
    if rng.random() < owner_spread:  # owned by no loaded entity
        owner = rng.choice([entities, entities + 1, 32767, 32768, 65535, rng.randrange(65536)])
    return brush(
        centre=tuple(random_int16(rng) for _ in range(3)),
        half=tuple(random_int16(rng) for _ in range(3)),
        angles=tuple(random_angle(rng) for _ in range(3)),
        owner=owner,
        texture=random_text(rng, 17),
    )


def random_entity(rng):
    keys = [random_text(rng, 50) if rng.random() < 0.6 else b"" for _ in range(6)]
    flag = rng.choice([0, 1, 1, 1, 2, 255, rng.randrange(256)])
    return entity(keys, flag, tuple(random_int16(rng) for _ in range(3)))


# --- ties ----------------------------------------------------------------------


def find_tie(rng, within=0.25):
    """Finds integers (a, b) and an angle in degrees for which a*cos(r) - b*sin(r),
    r the converter's radian value of the angle, lies within `within` of half a
    Real6 unit from an odd multiple of 0.5, so that the Real6 rounding makes it
    an exact tie k + 0.5 for the integer rounding. Returns (a, b, angle, value)."""
    while True:
        a = rng.randint(-32767, 32767)
        b = 0 if rng.random() < 0.3 else rng.randint(-32767, 32767)
        radius = math.hypot(a, b)
        if radius < 4:
            continue
        # Aim for a value close to the radius: there the value moves slowly with
        # the angle, so Real6 steps of the angle come close to the target.
        magnitude = math.floor(radius * rng.uniform(0.6, 0.999)) + 0.5
        target = magnitude if rng.random() < 0.5 else -magnitude
        phase = math.atan2(b, a)
        branch = 1 if rng.random() < 0.5 else -1
        radians = branch * math.acos(target / radius) - phase
        start = real6(Fraction(radians / RAD_FLOAT))
        unit = math.ldexp(1.0, math.frexp(target)[1] - 41)  # half a Real6 unit at target
        for step in range(-300, 301):
            angle = real6_next(start, step)
            r = real6_value(deg_to_rad(angle))
            value = a * math.cos(r) - b * math.sin(r)
            if abs(value - target) < within * unit:
                return a, b, angle, target


def tie_brush(rng, axis):
    """A brush whose corner 2 meets an exact tie in the rotation about `axis`."""
    a, b, angle, _ = find_tie(rng)
    # Corner 2 is (+X, +Y, +Z); the pairs are (Y, Z), (X, Z) and (X, Y).
    third = rng.randint(-1000, 1000)
    if axis == 0:
        half, angles = (third, a, b), (angle, 0, 0)
    elif axis == 1:
        half, angles = (a, third, b), (0, angle, 0)
    else:
        half, angles = (a, b, third), (0, 0, angle)
    if rng.random() < 0.3:  # later rotations by quarter turns carry the tie on
        angles = tuple(x if i <= axis else real6(90 * rng.randint(-4, 4)) for i, x in enumerate(angles))
    return brush(centre=(rng.randint(-100, 100), rng.randint(-100, 100), 0), half=half,
                 angles=angles, owner=0, texture=b"tie")


# --- the levels -------------------------------------------------------------------

WORLD = entity([b'"classname" "worldspawn"', b'"message" "platform check"'])


def full_capacity(rng):
    entities = [WORLD] + [random_entity(rng) for _ in range(100)]
    brushes = [random_brush(rng, 101) for _ in range(651)]
    return brushes, entities


def wrap_around(rng):
    b = []
    for cx in (32767, 32766, -32768, -32767):
        b.append(brush(centre=(cx, cx, cx), half=(1, 1, 1)))
        b.append(brush(centre=(cx, -cx, 0), half=(30000, 30000, 30000), angles=(45, 45, 45)))
    for axis in range(3):
        angles = [0, 0, 0]
        angles[axis] = 45
        half = [30000, 30000, 30000]
        half[axis] = 0
        b.append(brush(half=tuple(half), angles=tuple(angles)))
        angles[axis] = -45
        b.append(brush(half=tuple(half), angles=tuple(angles)))
    for angles in [(0, 0, 0), (90, 0, 0), (0, 90, 0), (0, 0, 90), (45, 45, 45), (180, 270, -90),
                   (30, 60, 120)]:
        b.append(brush(half=(-32768, -32768, -32768), angles=angles))
        b.append(brush(half=(-32768, 32767, -1), angles=angles))
        b.append(brush(centre=(32767, -32768, 32767), half=(32767, 32767, 32767), angles=angles))
    for _ in range(40):
        b.append(brush(centre=tuple(rng.choice([32767, -32768, 32000, -32000]) for _ in range(3)),
                       half=tuple(rng.choice([-32768, 32767, 30000, -30000, 23170, 23171])
                                  for _ in range(3)),
                       angles=tuple(random_angle(rng) for _ in range(3))))
    return b, [WORLD]


def quarter_turns(rng):
    b = []
    for degrees in range(-720, 721, 90):
        for axis in range(3):
            angles = [0, 0, 0]
            angles[axis] = degrees
            b.append(brush(half=(32767, -32767, 12345), angles=tuple(angles)))
    b.append(brush(half=(10000, 10000, 0), angles=(0, 0, 3600)))
    for _ in range(60):
        b.append(brush(centre=tuple(random_int16(rng) for _ in range(3)),
                       half=tuple(random_int16(rng) for _ in range(3)),
                       angles=tuple(real6(90 * rng.randint(-40, 40)) for _ in range(3))))
    return b, [WORLD]


def ties(rng):
    # The known case: 5*cos - 5*sin is 4.5 + 4.9e-14, which Real6 makes 4.5.
    b = [brush(half=(5, 5, 5), angles=(bytes.fromhex("834F58A43E2F"), 0, 0), texture=b"tie")]
    for i in range(120):
        b.append(tie_brush(rng, i % 3))
    # Ties at the integer rounding without any rotation: none can arise from
    # integer inputs, so exercise halves reached through quarter turns of
    # odd sizes instead.
    for size in (1, 3, 5, 32767, -32767):
        b.append(brush(half=(size, size, size), angles=(45, 45, 45), texture=b"odd"))
    return b, [WORLD]


def angle_kinds(rng):
    # One brush per kind of angle on each axis, all small boxes.
    unusual = [
        bytes(6), bytes.fromhex("00123456789A"), bytes.fromhex("000000000080"),
        real6_raw(1, 0), real6_raw(1, FRACTION_MASK, True), real6_raw(0x2A, 12345),
        real6(Fraction(1, 10)), real6(-0.1), real6(1e-30), real6(1e-20),
        real6_raw(0xC4, FRACTION_MASK), real6_raw(0xC4, FRACTION_MASK, True),
        real6_raw(0xC5, 0), real6_raw(0xC5, 1 << 38, True),
        real6(2 ** 62), real6(-(2 ** 62)), real6(10 ** 15), real6(-(10 ** 18)),
        real6(359.999999), real6(-0.000001), real6(720), real6(-1080),
    ]
    b = []
    for raw in unusual:
        for axis in range(3):
            angles = [0, 0, 0]
            angles[axis] = raw
            b.append(brush(half=(1000, -2000, 3000), centre=(7, -7, 7), angles=tuple(angles)))
        b.append(brush(half=(32767, 100, -32768), angles=(raw, raw, raw)))
    for _ in range(200):
        b.append(brush(half=tuple(random_int16(rng) for _ in range(3)),
                       angles=tuple(real6_raw(rng.randint(0, 0xC4), rng.getrandbits(39),
                                              rng.random() < 0.5) for _ in range(3))))
    return b, [WORLD]


def texts_and_owners(rng):
    ents = [
        WORLD,
        entity([], 0),
        entity([b'"classname" "door"', b"", b'"speed" "100"'], 1, (128, -64, 0)),
        entity([b"    "], 2, (1, 2, 3)),
        entity([bytes(range(0x80, 0xB2))], 255, (-32768, 32767, 0)),
        entity([b"x" * 50] * 6, 1, (-32768, -32768, -32768)),
        entity([b"", b"", b"", b"", b"", b'"last" "line"'], 1, (0, 0, 0)),
    ]
    b = [
        brush(owner=6, texture=b""),
        brush(owner=2, texture=b"wood1", centre=(128, -64, 24), half=(32, 16, 8)),
        brush(owner=7),
        brush(owner=65535),
        brush(owner=32768),
        brush(owner=2, texture=b"A" * 17),
        brush(owner=0, texture=bytes(range(0xEF, 0x100))),
        brush(owner=4, texture=b"\x01\x7f tab\there"),
        brush(owner=2, half=(0, 0, 0)),
        brush(owner=3, half=(-16, 16, -16), angles=(10, 20, 30)),
    ]
    return b, ents


def out_of_format(rng):
    # Length bytes beyond their room; the level format leaves them open, but
    # every platform must still agree.
    ents = [WORLD, entity([b"k" * 50, b"short"], 1, (5, 5, 5), key_lengths=[51, 255])]
    b = [brush(owner=1, texture=b"t" * 17, texture_length=18),
         brush(owner=1, texture=b"abc", texture_length=255),
         brush(owner=0, texture=b"ok")]
    return b, ents


def over_capacity(rng):
    return [random_brush(rng, 120) for _ in range(700)], \
        [WORLD] + [random_entity(rng) for _ in range(119)]


def huge_angles(rng):
    # Every angle far beyond one turn: the sine and cosine need the deepest
    # argument reduction, up to just below 2^63 radians.
    def angle():
        if rng.random() < 0.2:
            return real6_raw(0xC5, rng.getrandbits(38), rng.random() < 0.5)
        return real6_raw(rng.randint(0x88, 0xC4), rng.getrandbits(39), rng.random() < 0.5)
    brushes = [brush(centre=tuple(random_int16(rng) for _ in range(3)),
                     half=tuple(random_int16(rng) for _ in range(3)),
                     angles=(angle(), angle(), angle()), owner=rng.randrange(4),
                     texture=b"far") for _ in range(651)]
    return brushes, [WORLD] + [random_entity(rng) for _ in range(3)]


def random_bytes(rng):
    # Angles of fully random bytes, the exponent byte kept below 0xC5.
    def angle():
        return bytes([rng.randint(0, 0xC4)]) + bytes(rng.randrange(256) for _ in range(5))
    brushes = [brush(centre=tuple(random_int16(rng) for _ in range(3)),
                     half=tuple(random_int16(rng) for _ in range(3)),
                     angles=(angle(), angle(), angle()), owner=rng.randrange(101),
                     texture=random_text(rng, 17)) for _ in range(651)]
    return brushes, [WORLD] + [random_entity(rng) for _ in range(100)]


def random_levels(rng, count):
    levels = {}
    for i in range(count):
        n_ent = rng.randint(1, 101)
        n_brush = rng.randint(1, 200)
        levels["random-%02d" % i] = (
            [random_brush(rng, n_ent) for _ in range(n_brush)],
            [WORLD] + [random_entity(rng) for _ in range(n_ent - 1)])
    return levels


def fatal_207(rng):
    """Levels whose radian value reaches 2^64 or more: fatal error 207 at the
    first corner of that brush, after other brushes have been written."""
    levels = {}
    cases = {
        "err207-x": (real6_raw(0xC7, 0), 0, 0),           # 2^70 degrees, 2^64.2 radians
        "err207-y-neg": (0, real6_raw(0xC9, 12345, True), 0),
        "err207-z-max": (0, 0, real6_raw(0xFF, FRACTION_MASK)),
        "err207-c6": (real6_raw(0xC6, FRACTION_MASK), 0, 0),  # just below 2^70 degrees
    }
    for name, angles in cases.items():
        good = [random_brush(rng, 2, 0) for _ in range(12)]
        bad = brush(angles=angles, owner=1, texture=b"far")
        levels[name] = (good[:6] + [bad] + good[6:], [WORLD, random_entity(rng)])
    # Fully random bytes, every exponent allowed: most such levels end in 207.
    levels["err207-random-bytes"] = (
        [brush(half=(64, 64, 64), angles=tuple(bytes(rng.randrange(256) for _ in range(6))
                                               for _ in range(3)))
         for _ in range(40)], [WORLD])
    return levels


def radians_2_63(rng):
    # Radian values from 2^63 up to below 2^64 (exponent byte 0xC5 with a large
    # fraction, or 0xC6): whether they still compute or end in 207 is the
    # converter's choice, but every platform must make the same one.
    return [brush(angles=(real6_raw(0xC5, FRACTION_MASK), 0, 0)),
            brush(angles=(0, real6_raw(0xC6, 0, True), 0)),
            brush(angles=(0, 0, real6_raw(0xC6, 1 << 38)))], [WORLD]


def write_level(outdir, name, brushes, entities):
    with open(os.path.join(outdir, name + ".k_b"), "wb") as f:
        f.write(b"".join(brushes) if isinstance(brushes, list) else brushes)
    if entities is not None:
        with open(os.path.join(outdir, name + ".k_e"), "wb") as f:
            f.write(b"".join(entities) if isinstance(entities, list) else entities)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    outdir = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) == 3 else 20261222
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(seed)

    levels = {
        "full-capacity": full_capacity(rng),
        "wrap-around": wrap_around(rng),
        "quarter-turns": quarter_turns(rng),
        "ties": ties(rng),
        "angle-kinds": angle_kinds(rng),
        "texts-owners": texts_and_owners(rng),
        "out-of-format": out_of_format(rng),
        "over-capacity": over_capacity(rng),
        "radians-2-63": radians_2_63(rng),
        "huge-angles": huge_angles(rng),
        "random-bytes": random_bytes(rng),
    }
    levels.update(fatal_207(rng))
    levels.update(random_levels(rng, 10))
    # The loader's failures.
    one = [brush()]
    levels["short-brush-file"] = (b"".join(one * 2) + b"\x00" * 20, [WORLD])
    levels["empty-entity-file"] = (one, b"")
    levels["missing-entity-file"] = (one, None)
    for name, (brushes, entities) in levels.items():
        write_level(outdir, name, brushes, entities)
    # 205 (a value too large for Real6) cannot be reached from a level: the
    # largest angle gives about 2^121 radians and a rotated coordinate stays
    # below 46341, both far from 2^127.
    print(len(levels))


if __name__ == "__main__":
    main()
