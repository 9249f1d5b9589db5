"""Levels built from readable fields and written as the two record files,
for the render tests of tamro-view: a box brush is (centre, half sizes,
owner entity, texture, optional turn about Z as a whole number of degrees),
an entity is (key lines, optional origin)."""
import struct
from pathlib import Path


def real6(value):
    """The six-byte real of a whole number (0 for zero): exponent byte, then
    the 39-bit mantissa below the hidden bit and the sign, little-endian."""
    if value == 0:
        return bytes(6)
    sign = 0x80 if value < 0 else 0
    magnitude = abs(int(value))
    exponent = magnitude.bit_length()
    mantissa = (magnitude << (40 - exponent)) & ((1 << 39) - 1)
    return bytes([exponent + 128]) + (mantissa | (sign << 32)).to_bytes(5, "little")


def brush(centre, half, owner=0, texture="wall", turn=0):
    name = texture.encode()
    return (struct.pack("<6h", *centre, *half) + bytes(12) + real6(turn) + struct.pack("<H", owner)
            + bytes([len(name)]) + name.ljust(17, b"\0"))


def entity(lines, origin=None):
    out = bytes([1]) + struct.pack("<3h", *origin) if origin else bytes(7)
    for i in range(6):
        text = lines[i].encode() if i < len(lines) else b""
        out += bytes([len(text)]) + text.ljust(50, b"\0")
    return out


def write_level(base, brushes, entities):
    base = Path(base)
    base.with_suffix(".k_b").write_bytes(b"".join(brushes))
    base.with_suffix(".k_e").write_bytes(b"".join(entities))


def key(name, value):
    return f'"{name}" "{value}"'
