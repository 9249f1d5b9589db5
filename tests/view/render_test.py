#!/usr/bin/env python3
"""tamro-view's drawings as a browser shows them: headless Chromium renders the
example's drawing, a level with a finding and a folder page to PNG, and the
pixels are checked where a known brush, a known marker and a finding ring
must be, and where nothing is. Also: every drawing parses as XML.

  render_test.py VIEW_BINARY SOURCE_DIR WORK_DIR
"""
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

SVG = "{http://www.w3.org/2000/svg}"
failures = 0


def check(ok, what):
    global failures
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures += 1


def read_png(path):
    """RGBA rows of an 8-bit PNG (RGB or RGBA, no interlace), as Chromium writes it."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def render(page, png, width, height):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    f"--window-size={width},{height}", f"--screenshot={png}", page.as_uri()],
                   check=True, capture_output=True, timeout=120)
    return read_png(png)


def to_pixel(svg_root, panel_id, a, b):
    """Where world point (a, b) of a panel lands on the page, for xMidYMid meet."""
    panel = next(e for e in svg_root.iter(SVG + "svg") if e.get("id") == panel_id)
    x, y, w, h = (float(panel.get(k)) for k in ("x", "y", "width", "height"))
    min_a, min_b, span_a, span_b = (float(v) for v in panel.get("viewBox").split())
    scale = min(w / span_a, h / span_b)
    left = x + (w - span_a * scale) / 2
    top = y + (h - span_b * scale) / 2
    return int(round(left + (a - min_a) * scale)), int(round(top + (b - min_b) * scale))


def near(colour, want, slack=40):
    return all(abs(c - w) <= slack for c, w in zip(colour, want))


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def inside(point, polygon):
    """Whether a point lies inside a polygon (even-odd rule)."""
    x, y = point
    result = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def composite(panel, point):
    """The colour the panel's brushes give a world point: white, then each
    filled polygon over it in drawing order at its fill-opacity."""
    colour = [255.0, 255.0, 255.0]
    for polygon in panel.iter(SVG + "polygon"):
        if polygon.get("data-brush") is None or polygon.get("fill") in (None, "none"):
            continue
        points = [tuple(float(v) for v in p.split(",")) for p in polygon.get("points").split()]
        if inside(point, points):
            alpha = float(polygon.get("fill-opacity", "1"))
            colour = [c * (1 - alpha) + f * alpha for c, f in zip(colour, hex_rgb(polygon.get("fill")))]
    return tuple(round(c) for c in colour)


def main():
    view, source, work = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    for ext in ("k_b", "k_e"):
        shutil.copy(source / "examples" / f"e1m1.{ext}", work / f"e1m1.{ext}")
    # The example and one brush more, owned by entity 99: left out, a finding.
    stray = struct.pack("<6h", 200, -200, 64, 8, 8, 8) + bytes(18) + struct.pack("<H", 99) + b"\x04wall" + bytes(13)
    (work / "stray.k_b").write_bytes((work / "e1m1.k_b").read_bytes() + stray)
    shutil.copy(work / "e1m1.k_e", work / "stray.k_e")

    for level in ("e1m1", "stray"):
        run = subprocess.run([view, level], cwd=work, capture_output=True)
        check(run.returncode == 0, f"tamro-view {level} exits 0 ({run.returncode}: {run.stdout!r})")
        try:
            ET.parse(work / f"{level}.svg")
            check(True, f"{level}.svg parses as XML")
        except ET.ParseError as error:
            check(False, f"{level}.svg parses as XML: {error}")

    # The example: from the top, the ceiling over the floor, each half
    # covering; the light marker at the room's middle (0, 0); white outside
    # the panels.
    root = ET.parse(work / "e1m1.svg").getroot()
    pixel = render(work / "e1m1.svg", work / "e1m1.png", 1180, 800)
    top = next(e for e in root.iter(SVG + "svg") if e.get("id") == "top")
    ceiling = next(e for e in top.iter(SVG + "polygon") if e.get("data-brush") == "2")
    check(inside((-150, -150), [tuple(float(v) for v in p.split(",")) for p in ceiling.get("points").split()]),
          "the ceiling covers (-150, 150) in the top view")
    x, y = to_pixel(root, "top", -150, -150)
    want = composite(top, (-150, -150))
    check(want != (255, 255, 255) and near(pixel(x, y), want, 12),
          f"top view at (-150, 150): floor and ceiling, {pixel(x, y)} (drawn as {want})")
    for panel_id in ("top", "front", "side"):
        panel = next(e for e in root.iter(SVG + "svg") if e.get("id") == panel_id)
        light = next(e for e in panel.iter(SVG + "circle") if e.get("class") == "light")
        x, y = to_pixel(root, panel_id, int(light.get("cx")), int(light.get("cy")))
        check(near(pixel(x, y), (0xF0, 0xC0, 0x00)), f"{panel_id} view: the light marker at its origin, {pixel(x, y)}")
    # Every colour a brush is filled with has its legend row, whose swatch
    # shows as one brush over white does; the rows count every brush once.
    rows = [g for g in root.iter(SVG + "g") if g.get("class") == "texture"]
    swatches = {g.find(SVG + "rect").get("fill") for g in rows}
    fills = {p.get("fill") for p in root.iter(SVG + "polygon") if p.get("data-brush") and p.get("fill") != "none"}
    check(fills and fills <= swatches, f"every brush colour has a legend row ({sorted(fills - swatches)} missing)")
    check(sum(int(g.get("data-brushes")) for g in rows) == 10, "the texture rows count the example's 10 brushes")
    for g in rows:
        rect = g.find(SVG + "rect")
        x, y = int(rect.get("x")) + 7, int(rect.get("y")) + 6
        want = tuple(round((255 + c) / 2) for c in hex_rgb(rect.get("fill")))
        check(near(pixel(x, y), want, 6), f"the swatch of {g.get('data-texture')} as one brush shows it, {pixel(x, y)}")
    check(near(pixel(1170, 300), (255, 255, 255), 2), f"nothing right of the panels: white, {pixel(1170, 300)}")
    check(near(pixel(590, 400), (255, 255, 255), 2), f"nothing between the panels: white, {pixel(590, 400)}")

    # The stray brush: dashed grey, with a ring of the finding at its middle.
    root = ET.parse(work / "stray.svg").getroot()
    pixel = render(work / "stray.svg", work / "stray.png", 1180, 820)
    ring = next(e for e in root.iter(SVG + "g") if e.get("data-finding") == "stray.k_b:11")
    circle = ring.find(SVG + "circle")
    cx, cy, r = (int(circle.get(k)) for k in ("cx", "cy", "r"))
    x, y = to_pixel(root, "top", cx + r, cy)
    around = [pixel(x + dx, y + dy) for dx in range(-2, 3) for dy in range(-2, 3)]
    check(any(c[0] > 150 and c[1] < 110 and c[2] > 150 for c in around),
          f"top view: the finding's ring around brush 11, {around[12]}")
    stray_outline = next(e for e in root.iter(SVG + "polygon") if e.get("data-brush") == "11")
    check(stray_outline.get("fill") == "none", "the stray brush is unfilled")
    # It lies under the example's ceiling: its dashes show over the fills above it.
    x, y = to_pixel(root, "top", 192, 200)
    edge = [pixel(x + dx, y + dy) for dx in range(-1, 2) for dy in range(-5, 6)]
    check(any(max(c) < 90 for c in edge), f"top view: the stray brush's dark dashes over the ceiling, {edge[10]}")

    # A folder: two levels and one that cannot be read; the page opens with
    # both drawings in their cards and the error on the third.
    folder = work / "levels"
    folder.mkdir()
    for name in ("E1M1", "stray"):
        for ext in ("k_b", "k_e"):
            src = work / f"{name.lower() if name == 'E1M1' else name}.{ext}"
            shutil.copy(src, folder / (f"{name}.{ext.upper()}" if name == "E1M1" else f"{name}.{ext}"))
    (folder / "cut.k_b").write_bytes(bytes(49))
    (folder / "cut.k_e").write_bytes((work / "e1m1.k_e").read_bytes())
    run = subprocess.run([view, "levels"], cwd=work, capture_output=True)
    check(run.returncode == 1, f"tamro-view levels exits 1 for the level it cannot read ({run.returncode})")
    page = (folder / "index.html").read_text()
    check(page.count('class="card"') == 2 and page.count('class="card unreadable"') == 1, "three cards, one unreadable")
    check("Runtime error 100 at 0001:0024." in page, "the unreadable card holds its error line")
    check((folder / "E1M1.svg").exists() and (folder / "stray.svg").exists(), "a drawing for each readable level")
    # Each card lists the textures of its drawing's legend with the same counts.
    for name in ("E1M1", "stray"):
        card_html = page[page.index(f"<h2>{name}</h2>"):]
        card_html = card_html[:card_html.index("</div>")]
        drawing = ET.parse(folder / f"{name}.svg").getroot()
        legend = {(g.get("data-texture"), g.get("data-brushes")) for g in drawing.iter(SVG + "g")
                  if g.get("class") == "texture"}
        listed = set(re.findall(r'<li data-texture="([^"]*)" data-brushes="(\d+)">', card_html))
        check(legend and listed == legend, f"the {name} card lists its drawing's textures ({sorted(listed)})")
    pixel = render(folder / "index.html", work / "page.png", 1100, 700)
    # Cards in name order, letter case aside: cut, E1M1, stray.
    card = [pixel(x, y) for x in range(380, 660, 20) for y in range(140, 400, 20)]
    coloured = sum(1 for c in card if max(c) - min(c) > 40)
    check(coloured > 20, f"the E1M1 card shows its level's top view ({coloured} coloured samples)")
    blank = [pixel(x, y) for x in range(40, 320, 20) for y in range(240, 500, 20)]
    check(all(near(c, (255, 255, 255), 2) for c in blank), "the unreadable card shows no drawing")
    print(f"{failures} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
