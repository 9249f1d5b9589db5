#include "view/drawing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/text.h"
#include "geometry/box_corner.h"
#include "geometry/quick_rotation.h"
#include "numeric/sine_cosine.h"
#include "view/floors.h"
#include "view/label_place.h"
#include "view/raster.h"
#include "wad/placeholder.h"

namespace tamro {

namespace {

using Coord = std::int64_t;
using Vec3 = std::array<Coord, 3>;

// One view: axes `right` and `up` (0 X, 1 Y, 2 Z) drawn in a box of the page.
struct Panel {
    const char* id;
    const char* title;
    int right, up;
    int x, y, width, height;  // page pixels
};

constexpr Panel Top{"top", "top: X right, Y up", 0, 1, 20, 70, 560, 560};
constexpr Panel Front{"front", "front: X right, Z up", 0, 2, 600, 70, 560, 270};
constexpr Panel Side{"side", "side: Y right, Z up", 1, 2, 600, 360, 560, 270};
constexpr int PageWidth = 1180;
constexpr Coord EngineWorld = 4096;  // the Quake family's engines' world: -4096..4096 on each axis

// Past this many written brushes the views draw them as pictures: their
// outlines would be too many to tell apart and too heavy for a browser.
constexpr std::size_t PictureFrom = 4096;

// Past this many rings in a view, rings within 16 pixels of each other are one.
constexpr std::size_t ManyRings = 400;
// The findings listed under the views, at most.
constexpr std::size_t ListedFindings = 1000;

constexpr const char* BrushEntityColour = "#0050c8";
constexpr const char* RingColour = "#d000d0";
constexpr const char* LeftOutColour = "#303030";

struct Shape {
    std::size_t record;  // 0-based brush record
    bool written;        // its owner is loaded
    std::uint16_t owner;
    std::optional<std::array<Point, 8>> corners;  // none when its angle cannot be turned (207)
    Rgb colour;
};

struct PointEntity {
    std::size_t record;
    MarkerKind kind;
    Vec3 origin;
    std::optional<std::int16_t> angle;  // degrees, from the "angle" key
};

std::string num(Coord value) { return decimalText(value); }

// A file's own name, without its folder: the drawing lies beside the level.
std::string ownName(const std::string& file) {
    const std::size_t cut = file.find_last_of("/\\:");
    return cut == std::string::npos ? file : file.substr(cut + 1);
}

std::string hexColour(const Rgb& c) {
    std::string text = "#";
    for (const std::uint8_t v : {c.red, c.green, c.blue}) appendLowerHex(text, v);
    return text;
}

Vec3 centreOf(const Shape& shape, const BrushRecord& brush) {
    if (!shape.corners) return {brush.centerX, brush.centerY, brush.centerZ};
    Vec3 sum{0, 0, 0};
    for (const Point& p : *shape.corners) {
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    // The centre of the eight corners, to the nearest unit (halves away from zero, exactly).
    for (Coord& v : sum) v = v >= 0 ? (v + 4) / 8 : -((-v + 4) / 8);
    return sum;
}

Vec3 vec(const Point& p) { return {p.x, p.y, p.z}; }

// Where a view shows a world point, in the panel's own units: world units,
// the vertical one turned so that up is up.
std::pair<Coord, Coord> project(const Panel& panel, const Vec3& p) { return {p[panel.right], -p[panel.up]}; }

std::string pointList(const std::vector<std::pair<Coord, Coord>>& points) {
    std::string text;
    for (const auto& [a, b] : points) {
        if (!text.empty()) text += ' ';
        text += num(a) + ',' + num(b);
    }
    return text;
}

struct Bounds {
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    bool any = false;
    void add(const Vec3& p) {
        for (int a = 0; a < 3; ++a) {
            if (!any || p[static_cast<std::size_t>(a)] < lo[static_cast<std::size_t>(a)])
                lo[static_cast<std::size_t>(a)] = p[static_cast<std::size_t>(a)];
            if (!any || p[static_cast<std::size_t>(a)] > hi[static_cast<std::size_t>(a)])
                hi[static_cast<std::size_t>(a)] = p[static_cast<std::size_t>(a)];
        }
        any = true;
    }
};

// Floor division and rounding to the nearest whole, halves up: exact in integers.
Coord floorDiv(Coord n, Coord d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
Coord divRound(Coord n, Coord d) { return floorDiv(2 * n + d, 2 * d); }

constexpr Coord Micro = 1000000;       // scales in millionths of a pixel per world unit
constexpr Coord ReadableHeight = 120;  // pixels: a front or side view lower than this is stretched

// How a view shows the world: page pixel = offset + world * scale, in the
// view's own axes (b the turned vertical one). Heights of the front and the
// side may be drawn `stretch` times as high as the width is wide.
struct Frame {
    Coord scaleA = Micro, scaleB = Micro;
    Coord offsetA = 0, offsetB = 0;
    Coord stretch = 1;
    bool ownScale = false;
    Coord stepA = 16, stepB = 16;  // grid steps, world units, powers of two
    Coord minA = 0, minB = 0, spanA = 0, spanB = 0;

    Coord x(Coord a) const { return offsetA + divRound(a * scaleA, Micro); }
    Coord y(Coord b) const { return offsetB + divRound(b * scaleB, Micro); }
    // World units across that look like `pixels` pixels, at least 1.
    Coord units(Coord pixels) const { return std::max<Coord>(1, (pixels * Micro + scaleA - 1) / scaleA); }
};

// Millionths as decimal text: 1234567 is 1.234567.
std::string microText(Coord value) {
    std::string fraction = num(value % Micro);
    fraction.insert(0, 6 - fraction.size(), '0');
    return num(value / Micro) + '.' + fraction;
}

std::pair<Coord, Coord> spansOf(const Panel& panel, const Bounds& bounds) {
    const auto a = static_cast<std::size_t>(panel.right), b = static_cast<std::size_t>(panel.up);
    return {bounds.hi[a] - bounds.lo[a], bounds.hi[b] - bounds.lo[b]};
}

// The largest scale at which a view's spans fit its box.
Coord fitScale(const Panel& panel, const Bounds& bounds) {
    const auto [spanA, spanB] = spansOf(panel, bounds);
    return std::max<Coord>(1, std::min(panel.width * Micro / spanA, panel.height * Micro / spanB));
}

// The smallest power of two of at least 16 units that spans `pixels` pixels at `scale`.
Coord gridStep(Coord scale, Coord pixels) {
    Coord step = 16;
    while (step * scale < pixels * Micro && step < 65536) step *= 2;
    return step;
}

// The three views at one scale, the largest at which all fit; a view that
// this would shrink to less than half its own fit is drawn at its own
// scale, and a front or side view lower than ReadableHeight has its heights
// stretched by a power of two. Both are said in the view's title.
Frame frameOf(const Panel& panel, const Bounds& bounds, Coord common) {
    Frame f;
    const auto a = static_cast<std::size_t>(panel.right), b = static_cast<std::size_t>(panel.up);
    const Coord own = fitScale(panel, bounds);
    f.scaleA = common;
    if (2 * common < own) {
        f.scaleA = own;
        f.ownScale = true;
    }
    std::tie(f.spanA, f.spanB) = spansOf(panel, bounds);
    if (panel.up == 2) {
        while (f.spanB * f.scaleA * f.stretch < ReadableHeight * Micro && f.stretch < 1024 &&
               f.spanB * f.scaleA * f.stretch * 2 <= panel.height * Micro)
            f.stretch *= 2;
    }
    f.scaleB = f.scaleA * f.stretch;
    f.minA = bounds.lo[a];
    f.minB = -bounds.hi[b];
    // Centred in the box.
    f.offsetA =
        panel.x + divRound(panel.width * Micro - f.spanA * f.scaleA, 2 * Micro) - divRound(f.minA * f.scaleA, Micro);
    f.offsetB =
        panel.y + divRound(panel.height * Micro - f.spanB * f.scaleB, 2 * Micro) - divRound(f.minB * f.scaleB, Micro);
    f.stepA = gridStep(f.scaleA, 40);
    f.stepB = gridStep(f.scaleB, 30);
    return f;
}

// The marker of a point entity at (a, b), `s` its half size in world units.
std::string marker(const PointEntity& entity, Coord a, Coord b, Coord s, const std::string& arrow) {
    const std::string at = " data-entity=\"" + num(static_cast<Coord>(entity.record + 1)) + "\"";
    switch (entity.kind) {
        case MarkerKind::PlayerStart:
            return "<g" + at + " class=\"player\"><polygon points=\"" +
                   pointList({{a - s, b + s}, {a + s, b + s}, {a, b - s}}) +
                   "\" fill=\"#00a000\" stroke=\"#004000\" vector-effect=\"non-scaling-stroke\"/>" + arrow + "</g>\n";
        case MarkerKind::Light:
            return "<circle" + at + " class=\"light\" cx=\"" + num(a) + "\" cy=\"" + num(b) + "\" r=\"" + num(s) +
                   "\" fill=\"#f0c000\" stroke=\"#806000\" vector-effect=\"non-scaling-stroke\"/>\n";
        case MarkerKind::Item:
            return "<rect" + at + " class=\"item\" x=\"" + num(a - s) + "\" y=\"" + num(b - s) + "\" width=\"" +
                   num(2 * s) + "\" height=\"" + num(2 * s) +
                   "\" fill=\"#2060ff\" stroke=\"#002080\" vector-effect=\"non-scaling-stroke\"/>\n";
        case MarkerKind::Monster:
            return "<polygon" + at + " class=\"monster\" points=\"" +
                   pointList({{a, b - s}, {a + s, b}, {a, b + s}, {a - s, b}}) +
                   "\" fill=\"#e02020\" stroke=\"#600000\" vector-effect=\"non-scaling-stroke\"/>\n";
        case MarkerKind::Trigger:
            return "<rect" + at + " class=\"trigger\" x=\"" + num(a - s) + "\" y=\"" + num(b - s) + "\" width=\"" +
                   num(2 * s) + "\" height=\"" + num(2 * s) +
                   "\" fill=\"none\" stroke=\"#ff8000\" stroke-width=\"2\" vector-effect=\"non-scaling-stroke\"/>\n";
        case MarkerKind::Other:
            break;
    }
    return "<circle" + at + " class=\"other\" cx=\"" + num(a) + "\" cy=\"" + num(b) + "\" r=\"" + num(s * 2 / 3 + 1) +
           "\" fill=\"#808080\" stroke=\"#303030\" vector-effect=\"non-scaling-stroke\"/>\n";
}

// The direction of an angle of `length` world units in the top view, in
// the product's own exact sine and cosine, so that every platform draws the
// same. -1 and -2 (up and down) have none.
std::optional<std::pair<Coord, Coord>> direction(std::int16_t degrees, std::int16_t length) {
    if (degrees == -1 || degrees == -2) return std::nullopt;
    const SineCosine sc =
        sineCosine(extendedMul(extendedFromInt16(static_cast<std::int16_t>(degrees % 360)), RadiansPerDegree));
    return std::pair<Coord, Coord>{roundToInt16Wrapped(extendedMul(sc.cosine, extendedFromInt16(length))),
                                   roundToInt16Wrapped(extendedMul(sc.sine, extendedFromInt16(length)))};
}

std::optional<std::int16_t> angleValue(const EntityRecord& entity) {
    const std::optional<std::string> text = entityValue(entity, "angle");
    if (!text || text->empty()) return std::nullopt;
    long value = 0;
    std::size_t i = text->front() == '-' ? 1 : 0;
    if (i == text->size()) return std::nullopt;
    for (; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c < '0' || c > '9') break;  // "90.5" is taken as 90
        value = (value * 10 + (c - '0')) % 3600;
    }
    return static_cast<std::int16_t>(text->front() == '-' ? -value : value);
}

struct Model {
    std::vector<Shape> shapes;
    std::vector<PointEntity> points;
    std::map<std::size_t, std::string> entityClass;         // brush entities by record
    std::map<std::size_t, std::vector<std::size_t>> owned;  // entity record to its written brushes
    std::vector<std::pair<Vec3, std::string>> rings;        // a place and its FILE:RECORD
    Bounds bounds;                                          // what is drawn, with a margin
    Bounds reach;                                           // where the level's corners and origins reach
    bool asPictures = false;                                // the written brushes drawn as pictures, not outlines
};

Model modelOf(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files) {
    Model m;
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        const BrushRecord& brush = level.brushTable[i];
        Shape shape{i, brush.ownerEntity < level.entityCount(), brush.ownerEntity, std::nullopt,
                    shownColour(placeholderColour(brush.texture.text()))};
        try {
            shape.corners = quickBoxCorners(brush);
        } catch (const FatalError& error) {
            if (error.number != errnum::TrigRange) throw;
        }
        if (shape.corners) {
            for (const Point& p : *shape.corners) m.bounds.add(vec(p));
        } else {
            m.bounds.add({brush.centerX, brush.centerY, brush.centerZ});
        }
        if (shape.written) m.owned[brush.ownerEntity].push_back(i);
        m.shapes.push_back(shape);
    }
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        const EntityRecord& entity = level.entityTable[e];
        const std::string classname = entityValue(entity, "classname").value_or("");
        if (e > 0 && m.owned.count(e) > 0) m.entityClass[e] = classname;
        if (entity.originFlag == 1 && (e == 0 || m.owned.count(e) == 0)) {
            const Vec3 origin{entity.originX, entity.originY, entity.originZ};
            m.points.push_back({e, markerKind(classname), origin, angleValue(entity)});
            m.bounds.add(origin);
        }
    }
    std::set<std::pair<int, std::size_t>> ringed;
    for (const Finding& finding : findings) {
        const bool brushFile = finding.file == files.brushFile;
        if (!brushFile && finding.file != files.entityFile) continue;
        const std::size_t index = finding.record - 1;
        if (!ringed.insert({brushFile ? 0 : 1, index}).second) continue;
        std::optional<Vec3> place;
        if (brushFile && index < m.shapes.size()) {
            place = centreOf(m.shapes[index], level.brushTable[index]);
        } else if (!brushFile && index < level.entityCount()) {
            const EntityRecord& entity = level.entityTable[index];
            if (entity.originFlag == 1) {
                place = Vec3{entity.originX, entity.originY, entity.originZ};
            } else if (const auto it = m.owned.find(index); it != m.owned.end()) {
                place = centreOf(m.shapes[it->second.front()], level.brushTable[it->second.front()]);
            }
        }
        if (place) m.rings.emplace_back(*place, ownName(finding.file) + ':' + num(static_cast<Coord>(finding.record)));
    }
    if (!m.bounds.any) m.bounds.add({0, 0, 0});
    m.reach = m.bounds;
    m.asPictures = static_cast<std::size_t>(std::count_if(m.shapes.begin(), m.shapes.end(), [](const Shape& s) {
                       return s.written && s.corners;
                   })) > PictureFrom;
    // A margin, so that nothing touches a panel's edge, and at least 64 units across.
    for (std::size_t a = 0; a < 3; ++a) {
        const Coord pad = std::max<Coord>(32, (m.bounds.hi[a] - m.bounds.lo[a]) / 20);
        m.bounds.lo[a] -= pad;
        m.bounds.hi[a] += pad;
    }
    return m;
}

// The floors of the written brushes, by record.
struct Floors {
    FloorPlan plan;
    std::vector<std::size_t> records;  // plan index to brush record
    Coord low = 0, high = 0;           // the tops' range, for the top view's shading
};

Floors floorsOf(const Model& m) {
    Floors f;
    std::vector<FloorBrush> brushes;
    for (const Shape& s : m.shapes) {
        if (!s.written || !s.corners) continue;
        const auto owner = m.entityClass.find(s.owner);
        const bool trigger =
            s.owner > 0 && owner != m.entityClass.end() && markerKind(owner->second) == MarkerKind::Trigger;
        brushes.push_back({s.record, *s.corners, !trigger});
        f.records.push_back(s.record);
    }
    f.plan = floorPlan(brushes);
    bool first = true;
    for (const FloorBrush& b : brushes) {
        for (const Point& p : b.corners) {
            f.low = first ? p.z : std::min<Coord>(f.low, p.z);
            f.high = first ? p.z : std::max<Coord>(f.high, p.z);
            first = false;
        }
    }
    return f;
}

Coord topOf(const Shape& s) {
    Coord top = s.corners->front().z;
    for (const Point& p : *s.corners) top = std::max<Coord>(top, p.z);
    return top;
}

// A colour darkened to `keep` 256ths of itself.
Rgb darkened(const Rgb& c, Coord keep) {
    const auto part = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * keep / 256); };
    return {part(c.red), part(c.green), part(c.blue)};
}

// How much of its colour a brush of the top view keeps: all at the level's
// highest top, down to 9/16 at its lowest point, in eight steps.
Coord shadeOf(Coord top, Coord low, Coord high) {
    if (high <= low) return 256;
    return 144 + (top - low) * 8 / (high - low) * 14;
}

std::string brushElement(const Panel& panel, const Shape& s, const Frame& w, Coord keep = 256) {
    std::vector<std::pair<Coord, Coord>> points;
    for (const Point& p : *s.corners) points.push_back(project(panel, vec(p)));
    const auto hull = convexOutline(points);
    std::string element = hull.size() < 3 ? "<polyline" : "<polygon";
    element += " data-brush=\"" + num(static_cast<Coord>(s.record + 1)) + "\" points=\"" + pointList(hull) + "\"";
    if (!s.written) {
        // Drawn over every brush: a white band under dark dashes shows on any fill.
        const std::string band = element + " fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\"";
        element += " fill=\"none\" stroke=\"" + std::string(LeftOutColour) +
                   "\" stroke-width=\"2\" stroke-dasharray=\"" + num(w.units(5)) + "," + num(w.units(4)) + "\"";
        return band + " vector-effect=\"non-scaling-stroke\"/>\n" + element +
               " vector-effect=\"non-scaling-stroke\"/>\n";
    } else if (s.owner > 0) {
        element += " data-owner=\"" + num(s.owner + 1) + "\" fill=\"" + hexColour(darkened(s.colour, keep)) +
                   "\" fill-opacity=\"0.5\" stroke=\"" + BrushEntityColour + "\" stroke-width=\"2\"";
    } else {
        element += " fill=\"" + hexColour(darkened(s.colour, keep)) + "\" fill-opacity=\"0.5\" stroke=\"#303030\"";
    }
    return element + " vector-effect=\"non-scaling-stroke\"/>\n";
}

// A brush into a view's picture: its outline in the picture's 1/256 pixels.
void paint(Raster& picture, const Panel& panel, const Frame& w, const Shape& s, Coord keep) {
    if (!s.corners) return;
    std::vector<std::pair<Coord, Coord>> points;
    for (const Point& p : *s.corners) {
        const auto [pa, pb] = project(panel, vec(p));
        points.emplace_back(floorDiv((pa * w.scaleA + (w.offsetA - panel.x) * Micro) * 256, Micro),
                            floorDiv((pb * w.scaleB + (w.offsetB - panel.y) * Micro) * 256, Micro));
    }
    const Rgb edge = s.owner > 0 ? Rgb{0x00, 0x50, 0xc8} : Rgb{0x30, 0x30, 0x30};
    picture.fill(convexOutline(points), darkened(s.colour, keep), edge);
}

std::string pictureElement(const Panel& panel, const Raster& picture) {
    if (picture.empty()) return {};
    return "<image x=\"" + num(panel.x) + "\" y=\"" + num(panel.y) + "\" width=\"" + num(panel.width) + "\" height=\"" +
           num(panel.height) + "\" href=\"data:image/png;base64," +
           base64(pngBytes(picture.width(), picture.height(), picture.rgba())) + "\"/>\n";
}

// The PNG of the views: each view painted into a picture of its own box
// (whatever falls outside it is cut), from the same places as the SVG.
constexpr std::array<std::array<Coord, 2>, 24> Circle{
    {{1000, 0},    {966, 259},   {866, 500},  {707, 707},  {500, 866},  {259, 966},   {0, 1000},    {-259, 966},
     {-500, 866},  {-707, 707},  {-866, 500}, {-966, 259}, {-1000, 0},  {-966, -259}, {-866, -500}, {-707, -707},
     {-500, -866}, {-259, -966}, {0, -1000},  {259, -966}, {500, -866}, {707, -707},  {866, -500},  {966, -259}}};

std::vector<std::pair<Coord, Coord>> circleOutline(Coord x, Coord y, Coord r) {
    std::vector<std::pair<Coord, Coord>> points;
    for (const auto& [c, d] : Circle)
        points.emplace_back(x * 256 + 128 + divRound(c * r * 256, 1000), y * 256 + 128 + divRound(d * r * 256, 1000));
    return points;
}

Rgb rgbOf(const char* hex) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    const auto pair = [&](int i) { return static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])); };
    return {pair(1), pair(3), pair(5)};
}

void paintMarker(Raster& pic, MarkerKind kind, Coord x, Coord y, Coord s) {
    const auto at = [&](Coord a, Coord b) { return std::pair<Coord, Coord>{a * 256 + 128, b * 256 + 128}; };
    switch (kind) {
        case MarkerKind::PlayerStart:
            pic.cover({at(x - s, y + s), at(x + s, y + s), at(x, y - s)}, rgbOf("#00a000"));
            return;
        case MarkerKind::Light:
            pic.cover(circleOutline(x, y, s), rgbOf("#f0c000"));
            return;
        case MarkerKind::Item:
            pic.cover({at(x - s, y - s), at(x + s, y - s), at(x + s, y + s), at(x - s, y + s)}, rgbOf("#2060ff"));
            return;
        case MarkerKind::Monster:
            pic.cover({at(x, y - s), at(x + s, y), at(x, y + s), at(x - s, y)}, rgbOf("#e02020"));
            return;
        case MarkerKind::Trigger:
            pic.line(x - s, y - s, x + s, y - s, 2, rgbOf("#ff8000"));
            pic.line(x + s, y - s, x + s, y + s, 2, rgbOf("#ff8000"));
            pic.line(x + s, y + s, x - s, y + s, 2, rgbOf("#ff8000"));
            pic.line(x - s, y + s, x - s, y - s, 2, rgbOf("#ff8000"));
            return;
        case MarkerKind::Other:
            break;
    }
    pic.cover(circleOutline(x, y, s * 2 / 3 + 1), rgbOf("#808080"));
}

void paintRing(Raster& pic, Coord x, Coord y, Coord r) {
    const auto points = circleOutline(x, y, r);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& [ax, ay] = points[i];
        const auto& [bx, by] = points[(i + 1) % points.size()];
        pic.line(ax / 256, ay / 256, bx / 256, by / 256, 2, rgbOf(RingColour));
    }
}

// Text over a white halo, in the 5 by 7 font, its top at `top`.
void paintText(Raster& pic, Coord x, Coord top, std::string_view text, const Rgb& colour) {
    for (Coord dy = -1; dy <= 1; ++dy) {
        for (Coord dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) pic.text(x + dx, top + dy, text, Rgb{255, 255, 255});
        }
    }
    pic.text(x, top, text, colour);
}

// Text as a browser sets it in the drawing's monospace font: the width of
// its characters (each shown byte one, \xNN four) and the line's height,
// with a pixel to spare on each side.
constexpr Coord LabelFont = 11;
Coord labelWidth(std::string_view bytes) {
    Coord chars = 0;
    for (const char c : bytes)
        chars += static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126 ? 4 : 1;
    return (chars * LabelFont * 62 + 99) / 100 + 3;
}
constexpr Coord LabelHeight = LabelFont * 125 / 100 + 2;

PixelBox around(Coord x, Coord y, Coord r) { return {x - r, y - r, x + r, y + r}; }

// A label at its place, over a white halo, with its leader line where it stands off.
std::string labelElement(const PlacedLabel& placed, const std::string& text, const char* colour,
                         const std::string& attributes) {
    std::string out;
    if (placed.leader) {
        out += "<line class=\"leader\" x1=\"" + num(placed.fromX) + "\" y1=\"" + num(placed.fromY) + "\" x2=\"" +
               num(placed.toX) + "\" y2=\"" + num(placed.toY) + "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>\n";
    }
    return out + "<text class=\"label\"" + attributes + " x=\"" + num(placed.box.x0 + 2) + "\" y=\"" +
           num(placed.box.y0 + 1 + LabelFont) + "\" font-size=\"" + num(LabelFont) + "\" fill=\"" + colour +
           "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" + xmlText(text) + "</text>\n";
}

// A view's title: its axes, its ranges, and its scale where it is not the
// common one; in ASCII for the picture's font.
std::string panelTitle(const Panel& panel, const Model& m, const Frame& w, bool ascii) {
    const auto a = static_cast<std::size_t>(panel.right), b = static_cast<std::size_t>(panel.up);
    const char axisName[] = {'x', 'y', 'z'};
    const std::string dot = ascii ? " - " : " \xC2\xB7 ", times = ascii ? "x" : "\xC3\x97";
    std::string title = std::string(panel.title) + dot + axisName[a] + ' ' + num(m.bounds.lo[a]) + ".." +
                        num(m.bounds.hi[a]) + ", " + axisName[b] + ' ' + num(m.bounds.lo[b]) + ".." +
                        num(m.bounds.hi[b]);
    if (w.ownScale) title += dot + "own scale";
    if (w.stretch > 1) title += dot + "heights " + times + num(w.stretch);
    return title;
}

void paintLabel(Raster& pic, const PlacedLabel& placed, const std::string& text, const char* colour, Coord ox,
                Coord oy) {
    if (placed.leader)
        pic.line(placed.fromX - ox, placed.fromY - oy, placed.toX - ox, placed.toY - oy, 1, rgbOf(colour));
    paintText(pic, placed.box.x0 + 2 - ox, placed.box.y0 + 4 - oy, text, rgbOf(colour));
}

std::string panelDrawing(const Panel& panel, const Model& m, const LevelData& level, const Frame& w, const Floors& f,
                         Raster* pic) {
    // `pic`, where the picture is wanted too: the view's box in pixels from its top left.
    const Coord ox = panel.x, oy = panel.y;
    std::string out;
    const std::string title = panelTitle(panel, m, w, false);
    out += "<text class=\"title\" x=\"" + num(panel.x) + "\" y=\"" + num(panel.y - 8) + "\" font-size=\"13\">" + title +
           "</text>\n";
    out += "<rect x=\"" + num(panel.x) + "\" y=\"" + num(panel.y) + "\" width=\"" + num(panel.width) + "\" height=\"" +
           num(panel.height) + "\" fill=\"#ffffff\" stroke=\"#000000\"/>\n";
    const std::string box = num(panel.x) + ' ' + num(panel.y) + ' ' + num(panel.width) + ' ' + num(panel.height);
    out += "<svg id=\"" + std::string(panel.id) + "\" x=\"" + num(panel.x) + "\" y=\"" + num(panel.y) + "\" width=\"" +
           num(panel.width) + "\" height=\"" + num(panel.height) + "\" viewBox=\"" + box + "\">\n";
    // The world, in world units: page pixel = offset + unit * scale.
    const std::string world = "<g class=\"world\" transform=\"matrix(" + microText(w.scaleA) + " 0 0 " +
                              microText(w.scaleB) + ' ' + num(w.offsetA) + ' ' + num(w.offsetB) + ")\">\n";
    out += world;
    // The grid, every step world units.
    out += "<g class=\"grid\" stroke=\"#e4e4e4\">\n";
    const Rgb gridColour{0xe4, 0xe4, 0xe4};
    for (Coord v = floorDiv(w.minA, w.stepA) * w.stepA; v <= w.minA + w.spanA; v += w.stepA) {
        if (v < w.minA) continue;
        out += "<line x1=\"" + num(v) + "\" y1=\"" + num(w.minB) + "\" x2=\"" + num(v) + "\" y2=\"" +
               num(w.minB + w.spanB) + "\" vector-effect=\"non-scaling-stroke\"/>\n";
        if (pic) pic->line(w.x(v) - ox, w.y(w.minB) - oy, w.x(v) - ox, w.y(w.minB + w.spanB) - oy, 1, gridColour);
    }
    for (Coord v = floorDiv(w.minB, w.stepB) * w.stepB; v <= w.minB + w.spanB; v += w.stepB) {
        if (v < w.minB) continue;
        out += "<line x1=\"" + num(w.minA) + "\" y1=\"" + num(v) + "\" x2=\"" + num(w.minA + w.spanA) + "\" y2=\"" +
               num(v) + "\" vector-effect=\"non-scaling-stroke\"/>\n";
        if (pic) pic->line(w.x(w.minA) - ox, w.y(v) - oy, w.x(w.minA + w.spanA) - ox, w.y(v) - oy, 1, gridColour);
    }
    out += "</g>\n";

    if (m.asPictures) out += "</g>\n";  // the pictures are in page pixels
    // Brushes, far ones first: upper floors cover lower ones from the top,
    // near brushes cover far ones from the front (seen along +Y) and the
    // side (seen along -X). Half covered: a closed room's ceiling and walls
    // still let what is inside show through, each outline whole.
    if (panel.id == Top.id) {
        // Floor by floor from the lowest, each darker the lower it lies.
        for (std::size_t n = 0; n < f.plan.floors.size(); ++n) {
            const Floor& floor = f.plan.floors[n];
            out += "<g id=\"floor-" + num(static_cast<Coord>(n + 1)) + "\" class=\"floor\" data-heights=\"" +
                   num(floor.from) + ".." + num(floor.to) + "\">\n";
            if (pic) {
                for (const std::size_t i : floor.brushes) {
                    const Shape& shape = m.shapes[f.records[i]];
                    paint(*pic, panel, w, shape, shadeOf(topOf(shape), f.low, f.high));
                }
            }
            if (m.asPictures) {
                Raster picture(panel.width, panel.height);
                for (const std::size_t i : floor.brushes) {
                    const Shape& shape = m.shapes[f.records[i]];
                    paint(picture, panel, w, shape, shadeOf(topOf(shape), f.low, f.high));
                }
                out += pictureElement(panel, picture);
            } else {
                for (const std::size_t i : floor.brushes) {
                    const Shape& shape = m.shapes[f.records[i]];
                    out += brushElement(panel, shape, w, shadeOf(topOf(shape), f.low, f.high));
                }
            }
            out += "</g>\n";
        }
    } else {
        std::vector<std::size_t> order;
        for (const Shape& s : m.shapes) {
            if (s.written && s.corners) order.push_back(s.record);
        }
        const auto depth = [&](std::size_t i) {
            const Vec3 c = centreOf(m.shapes[i], level.brushTable[i]);
            return panel.id == Front.id ? -c[1] : c[0];  // farthest first
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return depth(i) < depth(j); });
        out += "<g class=\"brushes\">\n";
        if (pic) {
            for (const std::size_t i : order) paint(*pic, panel, w, m.shapes[i], 256);
        }
        if (m.asPictures) {
            Raster picture(panel.width, panel.height);
            for (const std::size_t i : order) paint(picture, panel, w, m.shapes[i], 256);
            out += pictureElement(panel, picture);
        } else {
            for (const std::size_t i : order) out += brushElement(panel, m.shapes[i], w);
        }
        out += "</g>\n";
    }
    if (m.asPictures) out += world;
    out += "<g class=\"left-out\">\n";
    for (const Shape& s : m.shapes) {
        if (!s.written && s.corners) {
            out += brushElement(panel, s, w);
            if (pic) {
                std::vector<std::pair<Coord, Coord>> points;
                for (const Point& p : *s.corners) {
                    const auto [pa, pb] = project(panel, vec(p));
                    points.emplace_back(w.x(pa) - ox, w.y(pb) - oy);
                }
                const auto hull = convexOutline(points);
                for (const Coord width : {Coord{4}, Coord{2}}) {
                    for (std::size_t k = 0; k < hull.size(); ++k) {
                        const auto& [ax, ay] = hull[k];
                        const auto& [bx, by] = hull[(k + 1) % hull.size()];
                        pic->line(ax, ay, bx, by, width, width == 4 ? Rgb{255, 255, 255} : rgbOf(LeftOutColour));
                    }
                }
            }
        }
    }
    out += "</g>\n";

    // The engines' world, where the level itself (not its margin) reaches past it.
    const bool past = std::any_of(m.reach.lo.begin(), m.reach.lo.end(), [](Coord v) { return v < -EngineWorld; }) ||
                      std::any_of(m.reach.hi.begin(), m.reach.hi.end(), [](Coord v) { return v > EngineWorld; });
    if (past) {
        out += "<rect class=\"engine-world\" x=\"" + num(-EngineWorld) + "\" y=\"" + num(-EngineWorld) + "\" width=\"" +
               num(2 * EngineWorld) + "\" height=\"" + num(2 * EngineWorld) +
               "\" fill=\"none\" stroke=\"#c00000\" stroke-width=\"2\" stroke-dasharray=\"" + num(w.units(8)) + ',' +
               num(w.units(4)) + "\" vector-effect=\"non-scaling-stroke\"/>\n";
        if (pic) {
            const Coord x0 = w.x(-EngineWorld) - ox, x1 = w.x(EngineWorld) - ox;
            const Coord y0 = w.y(-EngineWorld) - oy, y1 = w.y(EngineWorld) - oy;
            const Rgb red{0xc0, 0, 0};
            pic->line(x0, y0, x1, y0, 2, red);
            pic->line(x1, y0, x1, y1, 2, red);
            pic->line(x1, y1, x0, y1, 2, red);
            pic->line(x0, y1, x0, y0, 2, red);
        }
    }
    out += "</g>\n";

    // Markers, rings and labels in page pixels, whatever the scale.
    LabelPlacer labels({panel.x + 2, panel.y + 2, panel.x + panel.width - 3, panel.y + panel.height - 3});
    const auto pixel = [&](const Vec3& p) {
        const auto [pa, pb] = project(panel, p);
        return std::pair<Coord, Coord>{w.x(pa), w.y(pb)};
    };
    // The scale bar: one grid step, at the bottom left.
    const Coord barX = panel.x + 10, barY = panel.y + panel.height - 10;
    const Coord barLength = std::max<Coord>(1, divRound(w.stepA * w.scaleA, Micro));
    const std::string barText = num(w.stepA) + " units";
    out += "<g class=\"scale\"><line x1=\"" + num(barX) + "\" y1=\"" + num(barY) + "\" x2=\"" + num(barX + barLength) +
           "\" y2=\"" + num(barY) + "\" stroke=\"#000000\" stroke-width=\"3\"/><text x=\"" + num(barX) + "\" y=\"" +
           num(barY - 5) + "\" font-size=\"" + num(LabelFont) +
           "\" stroke=\"#ffffff\" stroke-width=\"3\" "
           "paint-order=\"stroke\">" +
           barText + "</text></g>\n";
    labels.block({barX - 2, barY - 5 - LabelFont - 2, barX + std::max(barLength, labelWidth(barText)) + 2, barY + 3});
    if (pic) {
        pic->line(barX - ox, barY - oy, barX + barLength - ox, barY - oy, 3, Rgb{0, 0, 0});
        paintText(*pic, barX - ox, barY - 5 - 7 - oy, barText, Rgb{0, 0, 0});
    }

    constexpr Coord Size = 6;
    for (const PointEntity& p : m.points) {
        const auto [px, py] = pixel(p.origin);
        std::string arrow;
        PixelBox taken = around(px, py, Size + 1);
        if (p.kind == MarkerKind::PlayerStart && panel.id == Top.id && p.angle) {
            if (const auto d = direction(*p.angle, 3 * Size)) {
                arrow = "<line x1=\"" + num(px) + "\" y1=\"" + num(py) + "\" x2=\"" + num(px + d->first) + "\" y2=\"" +
                        num(py - d->second) + "\" stroke=\"#004000\" stroke-width=\"2\"/>";
                taken = {std::min(taken.x0, px + d->first - 1), std::min(taken.y0, py - d->second - 1),
                         std::max(taken.x1, px + d->first + 1), std::max(taken.y1, py - d->second + 1)};
            }
        }
        out += marker(p, px, py, Size, arrow);
        if (pic) {
            paintMarker(*pic, p.kind, px - ox, py - oy, Size);
            if (!arrow.empty()) {
                const auto d = direction(*p.angle, 3 * Size);
                pic->line(px - ox, py - oy, px + d->first - ox, py - d->second - oy, 2, rgbOf("#004000"));
            }
        }
        labels.block(taken);
    }
    constexpr Coord Ring = 11;
    // Rings on one spot are one, labelled with the first and how many more;
    // where a view holds hundreds, one for each 16 pixels: a drawing stays
    // light however many findings a level has.
    struct PixelRing {
        Coord x, y;
        const std::string* label;
        std::size_t more;
    };
    std::vector<PixelRing> pixelRings;
    for (Coord cell : {Coord{3}, Coord{16}}) {
        pixelRings.clear();
        std::map<std::pair<Coord, Coord>, std::size_t> taken;
        for (const auto& [place, label] : m.rings) {
            const auto [rx, ry] = pixel(place);
            const auto [it, added] = taken.try_emplace({floorDiv(rx, cell), floorDiv(ry, cell)}, pixelRings.size());
            if (added) {
                pixelRings.push_back({rx, ry, &label, 0});
            } else {
                ++pixelRings[it->second].more;
            }
        }
        if (pixelRings.size() <= ManyRings) break;
    }
    std::vector<std::pair<PixelBox, std::string>> ringLabels;
    for (const PixelRing& r : pixelRings) {
        out += "<circle class=\"finding\" data-finding=\"" + xmlText(*r.label) + "\" cx=\"" + num(r.x) + "\" cy=\"" +
               num(r.y) + "\" r=\"" + num(Ring) + "\" fill=\"none\" stroke=\"" + RingColour +
               "\" stroke-width=\"2\"/>\n";
        labels.block(around(r.x, r.y, Ring + 1));
        if (pic) paintRing(*pic, r.x - ox, r.y - oy, Ring);
        ringLabels.emplace_back(around(r.x, r.y, Ring + 1),
                                *r.label + (r.more > 0 ? " +" + num(static_cast<Coord>(r.more)) : std::string()));
    }

    // Labels last, over everything: the findings' first, then the brush entities' classnames.
    std::string texts;
    for (const auto& [anchor, label] : ringLabels) {
        if (const auto placed = labels.place(anchor, labelWidth(label), LabelHeight, false)) {
            texts += labelElement(*placed, label, RingColour, " data-finding=\"" + xmlText(label) + "\"");
            if (pic) paintLabel(*pic, *placed, label, RingColour, ox, oy);
        }
    }
    for (const auto& [entity, classname] : m.entityClass) {
        Bounds extent;
        for (const std::size_t i : m.owned.at(entity)) {
            if (m.shapes[i].corners) {
                for (const Point& p : *m.shapes[i].corners) {
                    const auto [px, py] = pixel(vec(p));
                    extent.add({px, py, 0});
                }
            }
        }
        if (!extent.any) continue;
        const PixelBox anchor{extent.lo[0], extent.lo[1], extent.hi[0], extent.hi[1]};
        if (const auto placed = labels.place(anchor, labelWidth(classname), LabelHeight, true)) {
            texts += labelElement(*placed, classname, BrushEntityColour,
                                  " data-entity=\"" + num(static_cast<Coord>(entity + 1)) + "\"");
            if (pic) paintLabel(*pic, *placed, classname, BrushEntityColour, ox, oy);
        }
    }
    out += texts;
    out += "</svg>\n";
    return out;
}

std::string legend(int y) {
    struct Item {
        const char* text;
        std::string symbol;  // at (0, 0), about 12 pixels
    };
    const PointEntity sample{0, MarkerKind::Other, {0, 0, 0}, std::nullopt};
    std::vector<Item> items;
    const std::pair<MarkerKind, const char*> kinds[] = {
        {MarkerKind::PlayerStart, "player start"}, {MarkerKind::Light, "light"},
        {MarkerKind::Item, "item, weapon"},        {MarkerKind::Monster, "monster"},
        {MarkerKind::Trigger, "trigger"},          {MarkerKind::Other, "other entity"},
    };
    for (const auto& [kind, text] : kinds) {
        PointEntity p = sample;
        p.kind = kind;
        std::string symbol = marker(p, 0, 0, 6, "");
        symbol.erase(symbol.find(" data-entity=\"1\""), 16);
        items.push_back({text, symbol});
    }
    items.push_back({"brush entity", "<rect x=\"-7\" y=\"-6\" width=\"14\" height=\"12\" fill=\"#d0d0d0\" stroke=\"" +
                                         std::string(BrushEntityColour) + "\" stroke-width=\"2\"/>\n"});
    items.push_back(
        {"left out of the map", "<rect x=\"-7\" y=\"-6\" width=\"14\" height=\"12\" fill=\"none\" stroke=\"" +
                                    std::string(LeftOutColour) + "\" stroke-width=\"2\" stroke-dasharray=\"3,2\"/>\n"});
    items.push_back(
        {"finding", "<circle r=\"7\" fill=\"none\" stroke=\"" + std::string(RingColour) + "\" stroke-width=\"2\"/>\n"});
    items.push_back(
        {"beyond \xC2\xB1"
         "4096",
         "<rect x=\"-7\" y=\"-6\" width=\"14\" height=\"12\" fill=\"none\" "
         "stroke=\"#c00000\" stroke-width=\"2\" stroke-dasharray=\"4,2\"/>\n"});
    std::string out = "<g class=\"legend\">\n";
    int x = 30, row = 0;
    for (const Item& item : items) {
        const int width = 40 + 8 * static_cast<int>(std::string_view(item.text).size());
        if (x + width > PageWidth - 20) {
            x = 30;
            ++row;
        }
        const int cy = y + row * 24;
        out += "<g transform=\"translate(" + num(x) + ' ' + num(cy) + ")\">\n" + item.symbol + "</g>\n";
        out += "<text x=\"" + num(x + 14) + "\" y=\"" + num(cy + 5) + "\" font-size=\"13\">" + item.text + "</text>\n";
        x += width;
    }
    return out + "</g>\n";
}

// The top view's floors, one at a time: a link for each, which a browser
// follows to show that floor alone (the style below, no script), and one
// for all; the shading, darker lower. Returns the rows' height.
int floorControl(const Floors& f, int y, std::string& out) {
    std::string style =
        "<style>\n.show rect { fill: #ffffff; stroke: #606060; }\n.show:hover rect { fill: #e8e8ff; }\n"
        ".show:target rect { fill: #c8c8ff; stroke: #000080; }\n";
    std::string links;
    int x = 30, row = 0;
    const auto link = [&](const std::string& id, const std::string& text) {
        const int width = 14 + static_cast<int>(text.size()) * 8;
        if (x + width > PageWidth - 20) {
            x = 30;
            ++row;
        }
        const int top = y + 10 + row * 26;
        links += "<a class=\"show\" id=\"" + id + "\" href=\"#" + id + "\"><rect x=\"" + num(x) + "\" y=\"" + num(top) +
                 "\" width=\"" + num(width) + "\" height=\"20\" rx=\"3\"/><text x=\"" + num(x + 7) + "\" y=\"" +
                 num(top + 15) + "\" font-size=\"13\">" + text + "</text></a>\n";
        x += width + 8;
    };
    link("show-all", "all floors");
    for (std::size_t n = 0; n < f.plan.floors.size(); ++n) {
        const Floor& floor = f.plan.floors[n];
        const std::string id = num(static_cast<Coord>(n + 1));
        link("show-floor-" + id,
             "floor " + id + ": " + num(floor.from) + (floor.to == floor.from ? std::string() : ".." + num(floor.to)));
        style += "svg:has(#show-floor-" + id + ":target) #top .floor:not(#floor-" + id + ") { display: none; }\n";
    }
    out += style + "</style>\n<g class=\"floors\">\n<text x=\"20\" y=\"" + num(y) +
           "\" font-size=\"14\">Floors of the top view (where one can stand; darker is lower, " + num(f.low) + ".." +
           num(f.high) + "):</text>\n" + links + "</g>\n";
    return 10 + (row + 1) * 26 + 18;
}

// The textures' rows below the legend, in columns as wide as the longest:
// a swatch as one brush shows it, the name, the number of brushes.
// Returns the rows' height.
int textureLegend(const std::vector<TextureRow>& rows, int y, std::string& out) {
    if (rows.empty()) return 0;
    std::vector<std::string> texts;
    std::size_t longest = 0;
    for (const TextureRow& row : rows) {
        const std::string name = row.name.empty() ? std::string("(no name)") : xmlText(row.name);
        texts.push_back(name + " (" + num(static_cast<Coord>(row.brushes)) + ")");
        longest = std::max(longest, texts.back().size());
    }
    const int columnWidth = 40 + 8 * static_cast<int>(longest);
    const int columns = std::max(1, (PageWidth - 40) / columnWidth);
    const int lines = (static_cast<int>(rows.size()) + columns - 1) / columns;
    out += "<g class=\"textures\">\n<text x=\"20\" y=\"" + num(y) + "\" font-size=\"14\">Textures (brushes):</text>\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int column = static_cast<int>(i) / lines, line = static_cast<int>(i) % lines;
        const int x = 30 + column * columnWidth, cy = y + 22 + line * 20;
        out += "<g class=\"texture\" data-texture=\"" + xmlText(rows[i].name) + "\" data-brushes=\"" +
               num(static_cast<Coord>(rows[i].brushes)) + "\"><rect x=\"" + num(x - 7) + "\" y=\"" + num(cy - 6) +
               "\" width=\"14\" height=\"12\" fill=\"" + hexColour(rows[i].colour) +
               "\" fill-opacity=\"0.5\" stroke=\"#303030\"/><text x=\"" + num(x + 14) + "\" y=\"" + num(cy + 5) +
               "\" font-size=\"13\">" + texts[i] + "</text></g>\n";
    }
    out += "</g>\n";
    return 22 + lines * 20;
}

}  // namespace

std::vector<TextureRow> textureRows(const LevelData& level) {
    std::map<std::string, std::size_t> counts;
    for (const BrushRecord& brush : level.brushTable) ++counts[std::string(brush.texture.text())];
    std::vector<TextureRow> rows;
    for (const auto& [name, brushes] : counts) rows.push_back({name, shownColour(placeholderColour(name)), brushes});
    // Most used first; names in byte order among equals.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TextureRow& a, const TextureRow& b) { return a.brushes > b.brushes; });
    return rows;
}

MarkerKind markerKind(std::string_view classname) {
    const auto starts = [&](std::string_view prefix) { return classname.substr(0, prefix.size()) == prefix; };
    if (starts("info_player_")) return MarkerKind::PlayerStart;
    if (starts("light")) return MarkerKind::Light;
    if (starts("item_") || starts("weapon_")) return MarkerKind::Item;
    if (starts("monster_")) return MarkerKind::Monster;
    if (starts("trigger_")) return MarkerKind::Trigger;
    return MarkerKind::Other;
}

std::string xmlText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            default:
                if (byte < 32 || byte > 126) {
                    text += "\\x";
                    appendHex(text, byte);
                } else {
                    text += c;
                }
        }
    }
    return text;
}

namespace {

// The drawing, and where `picture` is given, the PNG of its views.
std::string drawingOf(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files,
                      std::string_view title, std::string* picture) {
    const Model m = modelOf(level, findings, files);
    const Floors floors = floorsOf(m);
    const int legendY = Side.y + Side.height + 40;
    std::string control;
    const int texturesY = legendY + 60 + floorControl(floors, legendY + 60, control);
    std::string textures;
    const int listY = texturesY + textureLegend(textureRows(level), texturesY, textures) + (textures.empty() ? 0 : 16);
    const std::size_t listed = std::min(findings.size(), ListedFindings);
    const int height = listY + 20 + 18 * static_cast<int>(listed + (listed < findings.size() ? 1 : 0)) + 10;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(PageWidth) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(PageWidth) + ' ' + num(height) + "\" font-family=\"monospace\">\n";
    // The top view alone, for a folder page's card: drawing.svg#top-view.
    out += "<view id=\"top-view\" viewBox=\"" + num(Top.x - 10) + ' ' + num(Top.y - 30) + ' ' + num(Top.width + 20) +
           ' ' + num(Top.height + 40) + "\"/>\n";
    out += "<rect width=\"" + num(PageWidth) + "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>\n";
    out += "<text x=\"20\" y=\"30\" font-size=\"18\">" + xmlText(title) + ": " +
           num(static_cast<Coord>(level.brushCount())) + " brushes, " + num(static_cast<Coord>(level.entityCount())) +
           " entities, " + countText(findings.size(), "finding", "findings") + "</text>\n";
    const Coord common = std::min({fitScale(Top, m.bounds), fitScale(Front, m.bounds), fitScale(Side, m.bounds)});
    const std::string heading = std::string(title) + ": " + num(static_cast<Coord>(level.brushCount())) + " brushes, " +
                                num(static_cast<Coord>(level.entityCount())) + " entities, " +
                                num(static_cast<Coord>(findings.size())) +
                                (findings.size() == 1 ? " finding" : " findings");
    Raster page(picture ? PageWidth : 0, picture ? Side.y + Side.height + 12 : 0);
    page.cover({{0, 0}, {PageWidth * 256, 0}, {PageWidth * 256, page.height() * 256}, {0, page.height() * 256}},
               Rgb{255, 255, 255});
    if (picture) page.text(20, 10, heading, Rgb{0, 0, 0}, 2);
    for (const Panel* panel : {&Top, &Front, &Side}) {
        const Frame frame = frameOf(*panel, m.bounds, common);
        if (!picture) {
            out += panelDrawing(*panel, m, level, frame, floors, nullptr);
            continue;
        }
        Raster view(panel->width, panel->height);
        view.cover(
            {{0, 0}, {panel->width * 256, 0}, {panel->width * 256, panel->height * 256}, {0, panel->height * 256}},
            Rgb{255, 255, 255});
        out += panelDrawing(*panel, m, level, frame, floors, &view);
        page.put(view, panel->x, panel->y);
        const Coord x0 = panel->x, y0 = panel->y, x1 = panel->x + panel->width, y1 = panel->y + panel->height;
        page.line(x0, y0, x1, y0, 1, Rgb{0, 0, 0});
        page.line(x1, y0, x1, y1, 1, Rgb{0, 0, 0});
        page.line(x1, y1, x0, y1, 1, Rgb{0, 0, 0});
        page.line(x0, y1, x0, y0, 1, Rgb{0, 0, 0});
        page.text(panel->x, panel->y - 16, panelTitle(*panel, m, frame, true), Rgb{0, 0, 0});
    }
    if (picture) *picture = pngBytes(page.width(), page.height(), page.rgba());
    out += legend(legendY);
    out += control;
    out += textures;
    out += "<g class=\"findings\">\n<text x=\"20\" y=\"" + num(listY) + "\" font-size=\"14\">" +
           (findings.empty() ? std::string("No findings.") : std::string("Findings:")) + "</text>\n";
    int y = listY + 20;
    for (std::size_t i = 0; i < listed; ++i) {
        Finding finding = findings[i];
        finding.file = ownName(finding.file);
        out += "<text x=\"30\" y=\"" + num(y) + "\" font-size=\"12\">" + xmlText(findingLine(finding)) + "</text>\n";
        y += 18;
    }
    if (listed < findings.size()) {
        out += "<text x=\"30\" y=\"" + num(y) + "\" font-size=\"12\">... and " +
               num(static_cast<Coord>(findings.size() - listed)) + " more: tamro-check lists them all</text>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace

std::string levelDrawing(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files,
                         std::string_view title) {
    return drawingOf(level, findings, files, title, nullptr);
}

std::string levelPicture(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files,
                         std::string_view title) {
    std::string picture;
    drawingOf(level, findings, files, title, &picture);
    return picture;
}

}  // namespace tamro
