#!/usr/bin/env python3
"""tamro-view's drawings as a browser shows them: headless Chromium renders the
example's drawing, a level with a finding and a folder page to PNG, and the
pixels are checked where a known brush, a known marker and a finding ring
must be, and where nothing is. Also: every drawing parses as XML.

  render_test.py VIEW_BINARY SOURCE_DIR WORK_DIR
"""
import html
import json
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from levels import brush, entity, key, write_level  # noqa: E402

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


def screenshot(address, png, width, height):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    f"--window-size={width},{height}", f"--screenshot={png}", address],
                   check=True, capture_output=True, timeout=120)


def render(page, png, width, height):
    screenshot(page.as_uri(), png, width, height)
    return read_png(png)


def to_pixel(svg_root, panel_id, a, b):
    """Where world point (a, b) of a panel (b the turned vertical) lands on
    the page, by the transform of the panel's world group."""
    panel = next(e for e in svg_root.iter(SVG + "svg") if e.get("id") == panel_id)
    world = next(e for e in panel.iter(SVG + "g") if e.get("class") == "world")
    sa, _, _, sb, ta, tb = (float(v) for v in re.match(r"matrix\((.*)\)", world.get("transform")).group(1).split())
    return int(round(ta + a * sa)), int(round(tb + b * sb))


# Measured in the browser itself: the boxes of every label, marker and ring
# of each view of a drawing, as Chromium sets the text. A fault is a label
# outside its view's frame, over another label or over a marker or a ring.
MEASURE = """<!DOCTYPE html><html><body style="margin:0">%s<pre id="result"></pre><script>
const faults = [], counts = [];
const meets = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const within = (a, f) => a.left >= f.left - 0.5 && a.right <= f.right + 0.5 && a.top >= f.top - 0.5 && a.bottom <= f.bottom + 0.5;
for (const panel of document.querySelectorAll("svg svg[id]")) {
  // The view's own box (a nested svg's client rect is that of its content).
  const page = panel.ownerSVGElement.getBoundingClientRect();
  const [x, y, w, h] = ["x", "y", "width", "height"].map(k => panel[k].baseVal.value);
  const frame = {left: page.left + x, top: page.top + y, right: page.left + x + w, bottom: page.top + y + h};
  const labels = [...panel.querySelectorAll("text.label")];
  const marks = [...panel.querySelectorAll("[data-entity]:not(text), circle.finding")];
  counts.push(panel.id + " " + labels.length);
  labels.forEach((t, i) => {
    const r = t.getBoundingClientRect();
    if (!within(r, frame)) faults.push(panel.id + ": " + t.textContent + " leaves the frame");
    labels.slice(i + 1).forEach(u => { if (meets(r, u.getBoundingClientRect()))
      faults.push(panel.id + ": " + t.textContent + " over " + u.textContent); });
    // A classname stands inside its entity's brushes or clear of them, not across their outline.
    const owner = t.getAttribute("data-entity");
    if (owner) {
      const own = [...panel.querySelectorAll(`[data-owner="${owner}"]`)].map(b => b.getBoundingClientRect());
      const box = {left: Math.min(...own.map(b => b.left)), top: Math.min(...own.map(b => b.top)),
                   right: Math.max(...own.map(b => b.right)), bottom: Math.max(...own.map(b => b.bottom))};
      if (!within(r, box) && own.some(b => meets(r, b))) faults.push(panel.id + ": " + t.textContent + " across its outline");
    }
    marks.forEach(m => { if (meets(r, m.getBoundingClientRect()))
      faults.push(panel.id + ": " + t.textContent + " over marker " + (m.getAttribute("data-entity") || m.getAttribute("data-finding"))); });
  });
}
document.getElementById("result").textContent = JSON.stringify({faults, counts});
</script></body></html>"""


def label_faults(svg_path, work):
    text = svg_path.read_text()
    page = work / (svg_path.stem + "-measure.html")
    page.write_text(MEASURE % text[text.index("<svg"):])
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    run = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom", page.as_uri()],
                         check=True, capture_output=True, timeout=120, text=True)
    found = re.search(r'<pre id="result">(.*?)</pre>', run.stdout, re.S)
    return json.loads(html.unescape(found.group(1)))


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
    pixel = render(work / "e1m1.svg", work / "e1m1.png", 1180, 1000)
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
        x, y = int(light.get("cx")), int(light.get("cy"))
        check(near(pixel(x, y), (0xF0, 0xC0, 0x00)), f"{panel_id} view: the light marker at its origin, {pixel(x, y)}")
    # Every colour a brush is filled with has its legend row, whose swatch
    # shows as one brush over white does; the rows count every brush once.
    rows = [g for g in root.iter(SVG + "g") if g.get("class") == "texture"]
    swatches = {g.find(SVG + "rect").get("fill") for g in rows}
    def fills(panel_id):
        panel = next(e for e in root.iter(SVG + "svg") if e.get("id") == panel_id)
        return {p.get("fill") for p in panel.iter(SVG + "polygon") if p.get("data-brush") and p.get("fill") != "none"}
    side = fills("front") | fills("side")
    check(side and side <= swatches, f"every brush colour of the front and side has a legend row ({sorted(side - swatches)} missing)")
    # From the top, a legend colour darkened by height: k/256 of it, k from 144 up.
    def darkened(fill):
        c = hex_rgb(fill)
        return any(all(abs(v - w * k // 256) <= 1 for v, w in zip(c, hex_rgb(sw))) for sw in swatches for k in range(144, 257))
    odd = [f for f in fills("top") if not darkened(f)]
    check(fills("top") and not odd, f"every brush colour from the top is a legend colour darkened ({odd})")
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
    top = next(e for e in root.iter(SVG + "svg") if e.get("id") == "top")
    circle = next(e for e in top.iter(SVG + "circle") if e.get("data-finding") == "stray.k_b:11")
    cx, cy, r = (int(circle.get(k)) for k in ("cx", "cy", "r"))
    x, y = cx + r, cy
    around = [pixel(x + dx, y + dy) for dx in range(-2, 3) for dy in range(-2, 3)]
    check(any(c[0] > 150 and c[1] < 110 and c[2] > 150 for c in around),
          f"top view: the finding's ring around brush 11, {around[12]}")
    stray_outline = next(e for e in root.iter(SVG + "polygon") if e.get("data-brush") == "11")
    check(stray_outline.get("fill") == "none", "the stray brush is unfilled")
    # It lies under the example's ceiling: its dashes show over the fills above it.
    x, y = to_pixel(root, "top", 192, 200)
    edge = [pixel(x + dx, y + dy) for dx in range(-1, 2) for dy in range(-5, 6)]
    check(any(max(c) < 90 for c in edge), f"top view: the stray brush's dark dashes over the ceiling, {edge[10]}")

    # Designed levels, each drawn and measured in the browser.
    world = [entity([key("classname", "worldspawn")])]
    designed = {
        # A door between two rooms, a trigger in front of it touching it, a light on the trigger.
        "door": ([brush((0, 0, -8), (512, 256, 8), 0, "floor1"), brush((0, 0, 264), (512, 256, 8), 0, "ceil1"),
                  brush((0, 120, 64), (8, 136, 64)), brush((0, -120, 64), (8, 136, 64)),
                  brush((0, 0, 64), (4, 16, 64), 1, "door1"), brush((-40, 0, 64), (24, 48, 64), 2, "trigger")],
                 world + [entity([key("classname", "func_door")]), entity([key("classname", "trigger_once")]),
                          entity([key("classname", "light")], (-40, 0, 96)),
                          entity([key("classname", "info_player_start"), key("angle", "0")], (-300, 0, 24))]),
        # Findings in a cluster, one at the right edge, one on a light.
        "cluster": ([brush((0, 0, -8), (256, 256, 8), 0, "floor1")]
                    + [brush((100 + i * 6, 50, 16), (4, 4, 4), 0, "") for i in range(5)]
                    + [brush((250, 0, 16), (4, 4, 4), 0, "a b"), brush((104, 50, 40), (4, 4, 4), 0, "")],
                    world + [entity([key("classname", "light")], (104, 50, 16))]),
        # Stairs up to a platform, a sky ceiling at 256..272.
        "stairs": ([brush((0, 0, -8), (256, 256, 8), 0, "floor1"), brush((0, 0, 264), (272, 272, 8), 0, "sky1")]
                   + [brush((-200 + i * 32, 100, 8 * (i + 1)), (16, 64, 8 * (i + 1)), 0, "step1") for i in range(8)]
                   + [brush((160, 100, 64), (96, 64, 64), 0, "plat1")], world),
        # Two floors: the ground, an upper deck over its left half (both floor1),
        # stairs up to it, a crate on it, a sky ceiling over all.
        "twofloors": ([brush((0, 0, -8), (384, 384, 8), 0, "floor1"), brush((-192, 0, 200), (192, 384, 8), 0, "floor1"),
                       brush((0, 0, 456), (400, 400, 8), 0, "sky1"), brush((-200, 200, 224), (16, 16, 16), 0, "crate1")]
                      + [brush((100, -300 + i * 40, 16 * (i + 1)), (40, 20, 16 * (i + 1)), 0, "step1") for i in range(6)],
                      world + [entity([key("classname", "info_player_start")], (200, 200, 24))]),
        # Wide and low: 60,000 units across, 160 high.
        "flat": ([brush((x, y, 0), (2000, 2000, 80), 0, "floor1") for x in (-28000, 28000) for y in (-28000, 28000)],
                 world),
        # A tower: 256 across, 4,000 high.
        "tower": ([brush((0, 0, 2000), (128, 128, 2000), 0, "wall1")], world),
    }
    for name, (brushes, entities) in designed.items():
        write_level(work / name, brushes, entities)
        run = subprocess.run([view, name], cwd=work, capture_output=True)
        check(run.returncode == 0, f"tamro-view {name} exits 0 ({run.returncode})")

    # Labels: none over another, over a marker or a ring, or out of its frame;
    # every classname and every finding labelled in each view.
    # (From the side the cluster's five rings fall on one spot: one ring, "+4".)
    for name, wanted in (("door", 6), ("cluster", 17), ("e1m1", 3), ("stray", 6)):
        measured = label_faults(work / f"{name}.svg", work)
        total = sum(int(c.split()[1]) for c in measured["counts"])
        check(not measured["faults"], f"{name}: labels clear of each other, the markers and the frame {measured['faults']}")
        check(total == wanted, f"{name}: {wanted} labels drawn ({measured['counts']})")

    side = next(e for e in ET.parse(work / "cluster.svg").getroot().iter(SVG + "svg") if e.get("id") == "side")
    merged = [t.text for t in side.iter(SVG + "text") if t.get("class") == "label" and " +" in (t.text or "")]
    check(merged == ["cluster.k_b:2 +4"], f"cluster: from the side, one ring for five on one spot ({merged})")

    # Scales: the three views of a level at one scale where that serves; a
    # front or side view never lower than 120 pixels, and its title says
    # when its heights are stretched; a tower's top view at its own scale.
    def views(name):
        root = ET.parse(work / f"{name}.svg").getroot()
        out = {}
        for panel in root.iter(SVG + "svg"):
            if panel.get("id") not in ("top", "front", "side"):
                continue
            world = next(e for e in panel.iter(SVG + "g") if e.get("class") == "world")
            sa, _, _, sb, _, _ = (float(v) for v in re.match(r"matrix\((.*)\)", world.get("transform")).group(1).split())
            title = next(t for t in root.iter(SVG + "text") if t.get("class") == "title" and
                         t.text.startswith(panel.get("id") + ":"))
            lo, hi = (int(v) for v in re.findall(r"(-?\d+)\.\.(-?\d+)", title.text)[1])
            out[panel.get("id")] = (sa, sb, (hi - lo) * sb, title.text)
        return out

    for name in ("door", "stairs", "flat", "e1m1"):
        v = views(name)
        check(len({sa for sa, _, _, _ in v.values()}) == 1,
              f"{name}: one scale for the three views {[t for _, _, _, t in v.values()]}")
    for name in ("door", "stairs", "flat", "tower", "cluster", "e1m1"):
        for panel, (sa, sb, height, title) in views(name).items():
            said = re.search(r"heights \u00d7(\d+)", title)
            check(abs(sb / sa - (int(said.group(1)) if said else 1)) < 1e-6,
                  f"{name} {panel}: heights stretched {sb / sa:.2f} times, as its title says ({title})")
            if panel != "top":
                check(height >= 119.5, f"{name} {panel}: {height:.0f} pixels high")
    check("heights \u00d7" in views("flat")["front"][3], "flat: the front view's heights are stretched")
    v = views("tower")
    check("own scale" in v["top"][3] and v["top"][0] > 2 * v["front"][0],
          f"tower: the top view at its own scale ({v['top'][3]})")

    # Floors: where one stands, the sky ceiling not among them; the upper
    # deck lighter than the ground of the same texture; the page's control
    # shows one floor alone.
    for name, want in (("stairs", ["0..128"]), ("twofloors", ["0..192", "208..240"])):
        root = ET.parse(work / f"{name}.svg").getroot()
        got = [g.get("data-heights") for g in root.iter(SVG + "g") if g.get("class") == "floor"]
        check(got == want, f"{name}: floors {got}")
    root = ET.parse(work / "twofloors.svg").getroot()
    top = next(e for e in root.iter(SVG + "svg") if e.get("id") == "top")
    floor_groups = {g.get("id"): g for g in top.iter(SVG + "g") if g.get("class") == "floor"}
    fill = {p.get("data-brush"): hex_rgb(p.get("fill")) for p in top.iter(SVG + "polygon") if p.get("data-brush")}
    check(sum(fill["2"]) > sum(fill["1"]), f"the upper deck lighter than the ground ({fill['2']} > {fill['1']})")
    check({p.get("data-brush") for p in floor_groups["floor-2"].iter(SVG + "polygon")} == {"2", "3", "4"},
          "the deck, the crate on it and the ceiling over it are floor 2")
    links = [a.get("href") for a in root.iter(SVG + "a")]
    check(links == ["#show-all", "#show-floor-1", "#show-floor-2"], f"a link for all floors and for each ({links})")
    x, y = to_pixel(root, "top", 100, 300)  # the first step, on floor 1 under the ceiling
    for shown, groups in (("show-all", ("floor-1", "floor-2")), ("show-floor-1", ("floor-1",)),
                          ("show-floor-2", ("floor-2",))):
        page = work / "twofloors.svg"
        png = work / f"twofloors-{shown}.png"
        screenshot(page.as_uri() + "#" + shown, png, 1180, 900)
        colour = [255.0, 255.0, 255.0]
        for group in groups:
            for polygon in floor_groups[group].iter(SVG + "polygon"):
                points = [tuple(float(v) for v in q.split(",")) for q in polygon.get("points").split()]
                if polygon.get("fill") != "none" and inside((100, 300), points):
                    colour = [c * 0.5 + f * 0.5 for c, f in zip(colour, hex_rgb(polygon.get("fill")))]
        want = tuple(round(c) for c in colour)
        got = read_png(png)(x + 2, y + 2)
        check(near(got, want, 8), f"#{shown}: the first step's place shows {groups}, {got} (drawn as {want})")

    # A large level: 200,000 crates on a grid 60,000 units across and six
    # floor slabs. Its drawing stays light (the brushes as pictures), a
    # browser draws it in seconds, and the crates show where they lie.
    tex = ["crate1", "crate2", "metal1", "stone1", "wood1"]
    crates = [brush((-30000 + i * 120, -24000 + j * 120, 24 + (i * 7 + j * 3) % 64), (24, 24, 24), 0, tex[(i + j) % 5],
                    30 if (i + j) % 7 == 0 else 0) for i in range(500) for j in range(400)]
    slabs = [brush((-25000 + k * 10000, 0, -8), (5000, 25000, 8), 0, "floor1") for k in range(6)]
    write_level(work / "large", crates + slabs, world + [entity([key("classname", "light")], (0, 0, 200))])
    started = time.monotonic()
    run = subprocess.run([view, "large"], cwd=work, capture_output=True)
    drawn = time.monotonic() - started
    size = (work / "large.svg").stat().st_size
    check(run.returncode == 0 and size < 3_000_000, f"large: 200,006 brushes in {size:,} bytes, drawn in {drawn:.1f} s")
    started = time.monotonic()
    screenshot((work / "large.svg").as_uri(), work / "large.png", 1180, 1000)
    shown = time.monotonic() - started
    check(shown < 15, f"large: Chromium renders it in {shown:.1f} s")
    pixel = read_png(work / "large.png")
    root = ET.parse(work / "large.svg").getroot()
    check(not any(p.get("data-brush") for p in root.iter(SVG + "polygon")) and
          sum(1 for _ in root.iter(SVG + "image")) == 3, "large: the brushes of each view as one picture")
    x, y = to_pixel(root, "top", -30000 + 100 * 120, -(-24000 + 100 * 120))
    check(max(pixel(x, y)) - min(pixel(x, y)) > 10, f"large: crates where they lie, {pixel(x, y)}")
    x, y = to_pixel(root, "top", 32000, 0)
    check(near(pixel(x, y), (255, 255, 255), 30), f"large: beyond them, background, {pixel(x, y)}")

    # --png: the views as a picture of their own, the same places as the
    # drawing's: the brushes as the browser composites them, the markers at
    # their origins, white outside the views; a large level's in seconds.
    run = subprocess.run([view, "--png", "e1m1", "pic"], cwd=work, capture_output=True)
    check(run.returncode == 0 and b"pic.png: the three views" in run.stdout, f"--png writes pic.png ({run.stdout!r})")
    check((work / "pic.svg").read_bytes() == (work / "e1m1.svg").read_bytes(), "--png leaves the drawing as it was")
    picture = read_png(work / "pic.png")
    browser = read_png(work / "e1m1.png")
    root = ET.parse(work / "e1m1.svg").getroot()
    top = next(e for e in root.iter(SVG + "svg") if e.get("id") == "top")
    for a, b in ((-150, -150), (0, -200), (100, 100)):
        x, y = to_pixel(root, "top", a, b)
        check(near(picture(x, y), browser(x, y), 12), f"the picture's top view at ({a}, {-b}) as Chromium draws it, "
              f"{picture(x, y)} and {browser(x, y)}")
    for panel_id in ("top", "front", "side"):
        panel = next(e for e in root.iter(SVG + "svg") if e.get("id") == panel_id)
        light = next(e for e in panel.iter(SVG + "circle") if e.get("class") == "light")
        x, y = int(light.get("cx")), int(light.get("cy"))
        check(near(picture(x, y), (0xF0, 0xC0, 0x00), 10), f"the picture's {panel_id} view: the light, {picture(x, y)}")
    check(picture(1170, 300) == (255, 255, 255) and picture(590, 400) == (255, 255, 255),
          "the picture: white beside and between the views")
    run = subprocess.run([view, "large", "--png"], cwd=work, capture_output=True)
    size = (work / "large.png").stat().st_size
    check(run.returncode == 0 and size < 2_000_000, f"--png of 200,006 brushes: {size:,} bytes")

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
