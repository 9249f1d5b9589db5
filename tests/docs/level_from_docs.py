#!/usr/bin/env python3
"""Writes a level from what tamro.5 and the README say, converts it with the
real tamro and compares the map with the one the documented rules give.

  python3 tests/docs/level_from_docs.py PATH/TO/tamro

Nothing here comes from the program's source: the record layouts, the
six-byte real, the rotation arithmetic and the map text are taken from the
manual page tamro(5) and the README section "Level files". If the program and
the documentation part ways, this test fails.

The map is checked three ways: boxes that are not turned or turned by a
quarter turn against plain integer rules (corners exchanged and negated), a
45-degree box against a corner worked out in the documentation, and every box
against the documented arithmetic carried out exactly with fractions. The
worked six-byte reals of both documents are checked against this encoder and
run through tamro as brush angles.
"""
import decimal
import re
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
failures = []


def check(condition, what, detail=""):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
        if detail:
            print("\n".join("        " + line for line in str(detail).splitlines()[:40]))
    return condition


# --- the six-byte real ---------------------------------------------------------------

def round_bits(value, bits, ties_even):
    """The nearest number with `bits` significant bits; ties to even or away from zero."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    a = abs(Fraction(value))
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    scaled = a / Fraction(2) ** (e - bits + 1)  # in [2^(bits-1), 2^bits)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and (n % 2 == 1 or not ties_even)):
        n += 1
    return sign * n * Fraction(2) ** (e - bits + 1)


def real6_encode(value):
    """Six bytes for a number: 40 significant bits, nearest, ties away from zero."""
    q = round_bits(Fraction(value), 40, ties_even=False)
    if q == 0:
        return bytes(6)
    a = abs(q)
    n = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** n > a:
        n -= 1
    exponent = n + 129
    assert 1 <= exponent <= 255, value
    fraction = int((a / Fraction(2) ** n - 1) * 2 ** 39)
    out = fraction.to_bytes(5, "little")
    return bytes([exponent]) + out[:4] + bytes([out[4] | (0x80 if q < 0 else 0)])


def real6_decode(six):
    """value = (-1)^s * 2^(e-129) * (1 + f/2^39); exponent byte 0 is zero."""
    if six[0] == 0:
        return Fraction(0)
    fraction = int.from_bytes(six[1:5] + bytes([six[5] & 0x7F]), "little")
    value = Fraction(2) ** (six[0] - 129) * (1 + Fraction(fraction, 2 ** 39))
    return -value if six[5] & 0x80 else value


# --- the documented arithmetic of a turn ------------------------------------------------

def ext(value):
    """One rounding to the 64-bit significand, ties to even."""
    return round_bits(value, 64, ties_even=True)


def through_real6(value):
    return real6_decode(real6_encode(value))


RADIANS_PER_DEGREE = ext(Fraction(314159, 100000) / 180)


def degrees_to_radians(angle_bytes):
    return through_real6(ext(real6_decode(angle_bytes) * RADIANS_PER_DEGREE))


def sine_cosine(radians):
    """Sine and cosine of an exact fraction, each rounded once to 64 bits."""
    assert abs(radians) < 100  # the series below loses no more than 45 of its 130 digits
    with decimal.localcontext() as ctx:
        ctx.prec = 130
        x = decimal.Decimal(radians.numerator) / decimal.Decimal(radians.denominator)
        sine, cosine = decimal.Decimal(0), decimal.Decimal(0)
        term, n = decimal.Decimal(1), 0  # x^n / n!
        while n < 100 or abs(term) > decimal.Decimal(10) ** -100:
            part = term if n % 4 in (0, 1) else -term
            if n % 2 == 0:
                cosine += part
            else:
                sine += part
            n += 1
            term = term * x / n
    return ext(Fraction(sine)), ext(Fraction(cosine))


def wrap16(n):
    return (n + 32768) % 65536 - 32768


def settle(value):
    """Through the six-byte real, nearest integer with ties to even, 16-bit wrap."""
    return wrap16(round(through_real6(value)))  # round() of a Fraction ties to even


def turn(a, b, sine, cosine):
    new_a = ext(ext(a * cosine) - ext(b * sine))
    new_b = ext(ext(a * sine) + ext(b * cosine))
    return settle(new_a), settle(new_b)


# Corners 1..8: signs of the half-extents (X, Y, Z).
CORNER_SIGNS = [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1),
                (-1, -1, 1), (1, -1, 1), (1, -1, -1), (-1, -1, -1)]
# The six faces as written: +Y, -Z, -X, +Z, +X, -Y.
FACES = [(3, 2, 1), (7, 3, 4), (8, 4, 1), (5, 1, 2), (6, 2, 3), (6, 7, 8)]


def corners_by_arithmetic(brush):
    """All eight corners, about X, then Y, then Z, settling after each turn."""
    turns = []
    for angle in brush["angles"]:
        r = degrees_to_radians(angle)
        turns.append(None if r == 0 else sine_cosine(r))
    out = []
    for signs in CORNER_SIGNS:
        x, y, z = (wrap16(s * h) for s, h in zip(signs, brush["half"]))
        if turns[0]:
            y, z = turn(y, z, *turns[0])
        if turns[1]:
            x, z = turn(x, z, *turns[1])
        if turns[2]:
            x, y = turn(x, y, *turns[2])
        out.append(tuple(wrap16(v + c) for v, c in zip((x, y, z), brush["center"])))
    return out


def corners_by_quarter_turns(brush, quarters):
    """Whole quarter turns exchange and negate coordinates exactly."""
    out = []
    for signs in CORNER_SIGNS:
        x, y, z = (s * h for s, h in zip(signs, brush["half"]))
        for _ in range(quarters[0] % 4):
            y, z = -z, y  # +Y toward +Z
        for _ in range(quarters[1] % 4):
            x, z = -z, x  # +X toward +Z
        for _ in range(quarters[2] % 4):
            x, y = -y, x  # +X toward +Y
        out.append(tuple(v + c for v, c in zip((x, y, z), brush["center"])))
    return out


# --- records and the map text ---------------------------------------------------

def text_field(text, room, length=None, zeros=False):
    data = text.encode("latin-1")
    assert len(data) <= room
    filler = bytes(room - len(data)) if zeros else bytes((0xA5 + i) % 256 for i in range(room - len(data)))
    return bytes([len(data) if length is None else length]) + data + filler


def brush_record(b):
    out = struct.pack("<6h", *b["center"], *b["half"]) + b"".join(b["angles"])
    out += struct.pack("<H", b["owner"]) + text_field(b["texture"], 17, b.get("length"), b.get("zeros", False))
    assert len(out) == 50
    return out


def entity_record(e):
    out = struct.pack("<B3h", e["flag"], *e["origin"])
    lines = e["keys"] + [""] * (6 - len(e["keys"]))
    out += b"".join(text_field(k, 50, zeros=e.get("zeros", False)) for k in lines)
    assert len(out) == 313
    return out


def point(p):
    return "( %d %d %d )" % p


def map_text(entities, brushes, corners_of):
    lines = []
    for index, e in enumerate(entities):
        lines.append("{")
        lines += [" " + k for k in e["keys"] if k]
        if e["flag"] == 1:
            lines.append(' "origin" "%d %d %d"' % e["origin"])
        for number, b in enumerate(brushes):
            if b["owner"] != index:
                continue
            c = corners_of(number, b)
            texture = b["texture"] if b.get("length") is None else b["texture"][:b["length"]]
            lines.append("   {")
            for face in FACES:
                lines.append("      " + " ".join(point(c[k - 1]) for k in face)
                             + " " + texture + " 0 0 0 1.0 1.0")
            lines.append("   }")
        lines.append("}")
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def run_tamro(tamro, entities, brushes):
    with tempfile.TemporaryDirectory(prefix="tamro-docs-") as work:
        base = Path(work) / "level"
        base.with_suffix(".k_b").write_bytes(b"".join(brush_record(b) for b in brushes))
        base.with_suffix(".k_e").write_bytes(b"".join(entity_record(e) for e in entities))
        result = subprocess.run([tamro, "level"], cwd=work, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=60)
        written = base.with_suffix(".map")
        data = written.read_bytes() if written.exists() else b""
        return result, data


def compare_maps(what, expected, actual):
    if expected == actual:
        return check(True, what)
    e, a = expected.split(b"\r\n"), actual.split(b"\r\n")
    lines = []
    for n in range(max(len(e), len(a))):
        x = e[n] if n < len(e) else b"<none>"
        y = a[n] if n < len(a) else b"<none>"
        if x != y:
            lines.append(f"line {n + 1}: expected {x!r}\n         tamro    {y!r}")
    return check(False, what, "\n".join(lines))


# --- what the documents show --------------------------------------------------------

def hex_bytes(text):
    return bytes(int(h, 16) for h in text.split())


def readme_reals():
    """The rows of the table after <!-- docs: six-byte reals --> in README.md."""
    text = (SOURCE / "README.md").read_text()
    part = text[text.index("<!-- docs: six-byte reals -->"):].split("\n\n")[0]
    rows = [[c.strip().strip("`") for c in line.strip("|").split("|")]
            for line in part.splitlines() if line.startswith("|")][2:]
    return [(row[0].replace("−", "-"), hex_bytes(row[1])) for row in rows]


def manual_reals():
    """The lines of the block after the comment 'worked six-byte reals' in tamro.5."""
    text = (SOURCE / "tamro.5").read_text()
    part = text[text.index('.\\" worked six-byte reals'):]
    part = part[part.index(".nf\n") + 4:part.index(".fi\n")]
    rows = []
    for line in part.splitlines():
        m = re.match(r"^\s*(\S+)\s+((?:[0-9A-F]{2} ){5}[0-9A-F]{2})$", line.replace("\\-", "-"))
        if m:
            rows.append((m.group(1), hex_bytes(m.group(2))))
    return rows


def readme_marked(name):
    """The paragraph or fenced block after <!-- docs: NAME --> in README.md."""
    text = (SOURCE / "README.md").read_text()
    m = re.search(r"<!-- docs: " + re.escape(name) + r" -->\n(?:```\n(.*?)\n```|(.*?)\n\n)", text, re.S)
    return (m.group(1) or m.group(2)) if m else ""


def documents():
    """The README, and tamro.5 as man shows it."""
    env = {"PATH": "/usr/bin:/bin", "MANWIDTH": "200", "MANPAGER": "cat", "LC_ALL": "C.UTF-8"}
    shown = subprocess.run(["man", "-l", str(SOURCE / "tamro.5")], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=env, timeout=60)
    check(shown.returncode == 0 and shown.stderr == b"", "man -l tamro.5 renders the page",
          shown.stderr.decode(errors="replace"))
    manual = shown.stdout.decode(errors="replace").replace("\u2212", "-").replace("\u2010", "-")
    return {"README.md": (SOURCE / "README.md").read_text(), "tamro.5": manual}


def main():
    if len(sys.argv) != 2:
        print("usage: level_from_docs.py PATH/TO/tamro", file=sys.stderr)
        return 2
    tamro = str(Path(sys.argv[1]).resolve())

    # 1. The worked six-byte reals: the same in both documents, and this encoder's.
    readme, manual = readme_reals(), manual_reals()
    check(len(readme) >= 6 and readme == manual,
          f"README and tamro.5 show the same {len(readme)} worked six-byte reals",
          f"README:  {readme}\ntamro.5: {manual}")
    for shown, six in readme:
        value = Fraction(shown)
        check(real6_encode(value) == six, f"{shown} encodes as {six.hex(' ').upper()}",
              f"encoder: {real6_encode(value).hex(' ').upper()}")
        check(real6_decode(six) == round_bits(value, 40, False),
              f"{six.hex(' ').upper()} reads back as {shown} to 40 bits")

    # 2. A level: unturned, quarter-turned and 45-degree boxes, two entities.
    zero, deg = bytes(6), lambda d: real6_encode(Fraction(d))
    entities = [
        {"flag": 0, "origin": (0, 0, 0), "keys": ['"classname" "worldspawn"', "", '"wad" "docs.wad"']},
        {"flag": 1, "origin": (128, -64, 24), "keys": ['"classname" "func_door"', '"speed" "100"']},
        {"flag": 2, "origin": (5, 6, 7), "keys": ['"classname" "info_null"']},
    ]
    brushes = [
        # Owned by entity 1 although first in the file.
        {"center": (128, -64, 24), "half": (32, 16, 8), "angles": [zero, zero, zero],
         "owner": 1, "texture": "door1"},
        {"center": (0, 0, -8), "half": (256, 256, 8), "angles": [zero, zero, zero],
         "owner": 0, "texture": "floor1"},
        {"center": (300, 200, 100), "half": (64, 32, 16), "angles": [zero, deg(90), zero],
         "owner": 0, "texture": "wall1"},
        {"center": (-100, 50, 0), "half": (40, 20, 10), "angles": [deg(-90), deg(180), deg(90)],
         "owner": 0, "texture": "wall2"},
        # Owned by no loaded entity: left out.
        {"center": (1, 2, 3), "half": (4, 5, 6), "angles": [zero, zero, zero],
         "owner": 7, "texture": "lost"},
        {"center": (0, 0, 64), "half": (32, 32, 64), "angles": [zero, zero, deg(45)],
         "owner": 0, "texture": "pillar"},
        # Turned about all three axes: settled after each turn.
        {"center": (0, 0, 0), "half": (10, 10, 10), "angles": [deg(30), deg(45), deg(60)],
         "owner": 0, "texture": "slab"},
        # Ten full turns: 3.14159/180 is not pi/180, so the box does not come back.
        {"center": (0, 0, 0), "half": (10000, 10000, 0), "angles": [zero, zero, deg(3600)],
         "owner": 0, "texture": "turns"},
        # A length byte above the room of 17: the whole room is the name.
        {"center": (0, 0, 0), "half": (8, 8, 8), "angles": [zero, zero, zero],
         "owner": 2, "texture": "abcdefghijklmnopq", "length": 200},
    ]
    quarters = {0: (0, 0, 0), 1: (0, 0, 0), 2: (0, 1, 0), 3: (-1, 2, 1), 4: (0, 0, 0), 8: (0, 0, 0)}

    result, actual = run_tamro(tamro, entities, brushes)
    check(result.returncode == 0 and result.stderr == b"", "tamro converts the level",
          f"status {result.returncode}\n{result.stdout.decode(errors='replace')}")

    # 2a. Unturned and quarter-turned boxes by integer rules; the 45-degree box by
    # the documented arithmetic.
    def simple(number, b):
        if number in quarters:
            return corners_by_quarter_turns(b, quarters[number])
        return corners_by_arithmetic(b)
    compare_maps("the map is the one the documented rules give", map_text(entities, brushes, simple), actual)
    # 2b. Every box by the documented arithmetic, quarter turns included.
    compare_maps("every box follows the documented arithmetic (settling after each turn)",
                 map_text(entities, brushes, lambda n, b: corners_by_arithmetic(b)), actual)

    # 2c. The 45-degree corner worked out in the README.
    worked = readme_marked("worked corner")
    m = re.search(r"corner (\d) is \((-?\d+), (-?\d+), (-?\d+)\)", worked)
    if check(m is not None, "README works out a corner of the 45-degree pillar", worked):
        k, shown = int(m.group(1)), tuple(int(v) for v in m.group(2, 3, 4))
        pillar = corners_by_arithmetic(brushes[5])[k - 1]
        check(pillar == shown, f"the documented arithmetic gives corner {k} = {shown}", f"got {pillar}")
        check(point(shown).encode() in actual, f"tamro writes {point(shown)} for the pillar")

    # 3. Each worked six-byte real as an angle about each axis, on a large box.
    tests = []
    for shown, six in readme:
        for axis in range(3):
            angles = [zero, zero, zero]
            angles[axis] = six
            tests.append({"center": (0, 0, 0), "half": (20000, 12000, 7000), "angles": angles,
                          "owner": 0, "texture": f"a{axis}_{shown}"[:17]})
    world = [{"flag": 0, "origin": (0, 0, 0), "keys": ['"classname" "worldspawn"']}]
    result, actual = run_tamro(tamro, world, tests)
    check(result.returncode == 0, "tamro converts the worked angles")
    compare_maps(f"the {len(tests)} worked-angle boxes follow the documented arithmetic",
                 map_text(world, tests, lambda n, b: corners_by_arithmetic(b)), actual)

    # 4. The README's example level, made from its description, gives its map.
    hall_brush = {"center": (0, 0, 64), "half": (32, 32, 64), "angles": [zero, zero, deg(45)],
                  "owner": 0, "texture": "pillar", "zeros": True}
    hall = [{"flag": 0, "origin": (0, 0, 0), "keys": ['"classname" "worldspawn"'], "zeros": True},
            {"flag": 1, "origin": (0, 0, 160), "keys": ['"classname" "light"', '"light" "300"'],
             "zeros": True}]
    shown = hex_bytes(readme_marked("example brush record"))
    check(shown == brush_record(hall_brush), "the README's example brush record is the pillar",
          f"README:  {shown.hex(' ')}\nencoder: {brush_record(hall_brush).hex(' ')}")
    result, actual = run_tamro(tamro, hall, [hall_brush])
    shown_map = "".join(line + "\r\n" for line in readme_marked("example map").split("\n")).encode()
    compare_maps("tamro writes the README's example map", shown_map, actual)
    compare_maps("the README's example map follows the documented rules",
                 map_text(hall, [hall_brush], lambda n, b: corners_by_arithmetic(b)), shown_map)

    # 5. Byte strings and values given in the text of both documents.
    six_hex = r"((?:[0-9A-F]{2} ){5}[0-9A-F]{2})"
    for name, text in documents().items():
        prose = re.sub(r"\s+", " ", text.replace("`", ""))

        def find(pattern, what):
            m = re.search(pattern, prose)
            check(m is not None, f"{name}: shows {what}", pattern)
            return m

        m = find(r"these (\d+) lines, (\d+) bytes", "the size of the example map")
        if m:
            check((int(m.group(1)), int(m.group(2))) == (actual.count(b"\r\n"), len(actual)),
                  f"{name}: the example map has {m.group(1)} lines, {m.group(2)} bytes")
        m = find(r"-16 is stored as (\S\S \S\S), 300 as (\S\S \S\S)", "int16 examples")
        if m:
            check(hex_bytes(m.group(1)) == struct.pack("<h", -16)
                  and hex_bytes(m.group(2)) == struct.pack("<h", 300), f"{name}: {m.group(0)}")
        m = find(r"entity record that begins ((?:[0-9A-F]{2} ){6}[0-9A-F]{2}) has the origin "
                 r"\((-?\d+), (-?\d+), (-?\d+)\)", "the bytes of an origin")
        if m:
            origin = tuple(int(v) for v in m.group(2, 3, 4))
            check(hex_bytes(m.group(1)) == entity_record({"flag": 1, "origin": origin, "keys": []})[:7],
                  f"{name}: {m.group(1)} is originFlag 1 and the origin {origin}")
        m = find(r"(01 00 00 00 00 A0 00(?: [0-9A-F]{2})+)", "the start of the light's record")
        if m:
            check(entity_record(hall[1]).startswith(hex_bytes(m.group(1))),
                  f"{name}: the light's record begins {m.group(1)}")
        m = find(r"so 45 is " + six_hex, "45 worked out by hand")
        if m:
            check(hex_bytes(m.group(1)) == real6_encode(45), f"{name}: 45 is {m.group(1)}")
        m = find(r"([0-9A-F]{16}) hex × 2\^-69", "the factor for degrees")
        if m:
            check(Fraction(int(m.group(1), 16), 2 ** 69) == RADIANS_PER_DEGREE,
                  f"{name}: {m.group(1)} × 2^-69 is the 64-bit value nearest to 3.14159/180")
        for pattern, brush in ((r"angleZ 3600, corner 2 is \((-?\d+), (-?\d+), (-?\d+)\)", brushes[7]),
                               (r"cube with half-extents 10 as \((-?\d+), (-?\d+), (-?\d+)\)", brushes[6])):
            m = find(pattern, f"corner 2 of the {brush['texture']} brush")
            if m:
                shown = tuple(int(v) for v in m.group(1, 2, 3))
                check(corners_by_arithmetic(brush)[1] == shown, f"{name}: corner 2 of {brush['texture']} is {shown}")
        # Rows of the radian table: degrees, r as six bytes, [r,] sine, cosine.
        rows = 0
        for line in text.splitlines():
            m = re.match(r"^[|\s]*(-?\d+)[|\s`]+" + six_hex + r"[|\s`]+(.*)$", line)
            numbers = re.findall(r"-?\d\.\d{13,}", m.group(3)) if m else []
            if len(numbers) < 2:
                continue  # a row of some other table
            rows += 1
            degrees = int(m.group(1))
            r = degrees_to_radians(real6_encode(degrees))
            sine, cosine = sine_cosine(r)
            computed = [f"{float(sine):.13f}", f"{float(cosine):.13f}"]
            if len(numbers) == 3:
                computed.insert(0, f"{float(r):.16g}")
            check(real6_encode(r) == hex_bytes(m.group(2)) and numbers == computed,
                  f"{name}: {degrees} degrees are r = {m.group(2)}, {' '.join(numbers)}",
                  f"computed {real6_encode(r).hex(' ').upper()} {' '.join(computed)}")
        check(rows >= 2, f"{name}: shows r, sin r and cos r of {rows} angles")

    print(f"level_from_docs: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
