#include "view/floors.h"

#include <algorithm>
#include <utility>

namespace tamro {

namespace {

using Coord = std::int64_t;

constexpr Coord StepHeight = 18;  // a brush starting this little below a floor stands on it

struct Extent {
    Coord x0, y0, z0, x1, y1, z1;
};

Extent extentOf(const std::array<Point, 8>& corners) {
    Extent e{corners[0].x, corners[0].y, corners[0].z, corners[0].x, corners[0].y, corners[0].z};
    for (const Point& p : corners) {
        e.x0 = std::min<Coord>(e.x0, p.x);
        e.y0 = std::min<Coord>(e.y0, p.y);
        e.z0 = std::min<Coord>(e.z0, p.z);
        e.x1 = std::max<Coord>(e.x1, p.x);
        e.y1 = std::max<Coord>(e.y1, p.y);
        e.z1 = std::max<Coord>(e.z1, p.z);
    }
    return e;
}

// The brush's outline from the top, counter-clockwise; exact in integers.
std::vector<std::pair<Coord, Coord>> footprint(const std::array<Point, 8>& corners) {
    std::vector<std::pair<Coord, Coord>> points;
    for (const Point& p : corners) points.emplace_back(p.x, p.y);
    return convexOutline(std::move(points));
}

// Whether (x, y) lies strictly inside a counter-clockwise outline; points
// are in doubled units so that halfway points stay whole.
bool strictlyInside(const std::vector<std::pair<Coord, Coord>>& hull, Coord x2, Coord y2) {
    if (hull.size() < 3) return false;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& [ax, ay] = hull[i];
        const auto& [bx, by] = hull[(i + 1) % hull.size()];
        if ((2 * bx - 2 * ax) * (y2 - 2 * ay) - (2 * by - 2 * ay) * (x2 - 2 * ax) <= 0) return false;
    }
    return true;
}

// Twice the area inside an outline.
Coord doubledArea(const std::vector<std::pair<Coord, Coord>>& hull) {
    Coord sum = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& [ax, ay] = hull[i];
        const auto& [bx, by] = hull[(i + 1) % hull.size()];
        sum += ax * by - bx * ay;
    }
    return sum < 0 ? -sum : sum;
}

// The brushes by the cells of a grid over the level's top view, so that a
// point asks only the brushes over its cell.
class Columns {
public:
    explicit Columns(const std::vector<Extent>& extents) {
        for (const Extent& e : extents) {
            x0_ = std::min(x0_, e.x0);
            y0_ = std::min(y0_, e.y0);
            x1_ = std::max(x1_, e.x1);
            y1_ = std::max(y1_, e.y1);
        }
        const Coord span = std::max<Coord>({1, x1_ - x0_, y1_ - y0_});
        side_ = 1;
        while (side_ * side_ < static_cast<Coord>(extents.size()) && side_ < 256) side_ *= 2;
        cell_ = span / side_ + 1;
        cells_.resize(static_cast<std::size_t>(side_ * side_));
        for (std::size_t i = 0; i < extents.size(); ++i) {
            const Extent& e = extents[i];
            for (Coord r = row(e.y0); r <= row(e.y1); ++r) {
                for (Coord c = column(e.x0); c <= column(e.x1); ++c)
                    cells_[static_cast<std::size_t>(r * side_ + c)].push_back(i);
            }
        }
    }
    const std::vector<std::size_t>& at(Coord x, Coord y) const {
        return cells_[static_cast<std::size_t>(row(y) * side_ + column(x))];
    }

private:
    Coord column(Coord x) const { return std::clamp<Coord>((x - x0_) / cell_, 0, side_ - 1); }
    Coord row(Coord y) const { return std::clamp<Coord>((y - y0_) / cell_, 0, side_ - 1); }
    Coord x0_ = INT64_MAX, y0_ = INT64_MAX, x1_ = INT64_MIN, y1_ = INT64_MIN;
    Coord side_ = 1, cell_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
};

}  // namespace

std::vector<std::pair<std::int64_t, std::int64_t>> convexOutline(
    std::vector<std::pair<std::int64_t, std::int64_t>> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    const auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<Coord, Coord>> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

FloorPlan floorPlan(const std::vector<FloorBrush>& brushes) {
    FloorPlan plan;
    if (brushes.empty()) return plan;
    std::vector<Extent> extents;
    std::vector<std::vector<std::pair<Coord, Coord>>> outlines;
    for (const FloorBrush& b : brushes) {
        extents.push_back(extentOf(b.corners));
        outlines.push_back(footprint(b.corners));
    }
    const Columns columns(extents);

    // A flat top: the four highest corners at one height.
    std::vector<bool> flat(brushes.size());
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        int atTop = 0;
        for (const Point& p : brushes[i].corners) atTop += p.z == extents[i].z1 ? 1 : 0;
        flat[i] = atTop >= 4;
    }
    // Room above a point of a top at height h: no other brush over it below
    // h + PlayerHeight; covered: one over it higher up.
    const auto standsAt = [&](std::size_t self, Coord x2, Coord y2, Coord h, bool needCover) {
        bool covered = false;
        for (const std::size_t j : columns.at(x2 / 2, y2 / 2)) {
            if (j == self || !brushes[j].solid || extents[j].z1 <= h || !strictlyInside(outlines[j], x2, y2)) continue;
            if (extents[j].z0 < h + PlayerHeight) return false;
            covered = true;
        }
        return covered || !needCover;
    };
    const auto standable = [&](bool needCover) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < brushes.size(); ++i) {
            if (!flat[i] || !brushes[i].solid) continue;
            const Extent& e = extents[i];
            // The middle of the top and the points halfway to its corners, in doubled units.
            const Coord mx = e.x0 + e.x1, my = e.y0 + e.y1;
            bool any = false;
            for (const Point& p : brushes[i].corners) {
                if (p.z != e.z1) continue;
                any = any || standsAt(i, (mx + 2 * p.x) / 2, (my + 2 * p.y) / 2, e.z1, needCover);
            }
            if (any || standsAt(i, mx, my, e.z1, needCover)) found.push_back(i);
        }
        return found;
    };
    plan.standable = standable(true);
    if (plan.standable.empty()) plan.standable = standable(false);

    // Floors start at the heights with a large standing area, an eighth of
    // the largest at least: a floor, not a step, a crate or a pillar's top,
    // which belong to the floor below them.
    std::vector<std::pair<Coord, Coord>> areaAt;  // height, doubled area
    for (const std::size_t i : plan.standable) areaAt.emplace_back(extents[i].z1, doubledArea(outlines[i]));
    std::sort(areaAt.begin(), areaAt.end());
    std::vector<std::pair<Coord, Coord>> byHeight;
    for (const auto& [h, area] : areaAt) {
        if (byHeight.empty() || byHeight.back().first != h) byHeight.emplace_back(h, 0);
        byHeight.back().second += area;
    }
    Coord largest = 0;
    for (const auto& [h, area] : byHeight) largest = std::max(largest, area);
    for (const auto& [h, area] : byHeight) {
        if (area * 8 < largest) continue;
        if (plan.floors.empty() || h - plan.floors.back().from > FloorGap) plan.floors.push_back({h, h, {}});
    }
    if (plan.floors.empty()) plan.floors.push_back({extents[0].z1, extents[0].z1, {}});
    const auto floorAt = [&](Coord height) {
        std::size_t f = 0;
        while (f + 1 < plan.floors.size() && plan.floors[f + 1].from <= height) ++f;
        return f;
    };
    for (const std::size_t i : plan.standable) {
        Floor& floor = plan.floors[floorAt(extents[i].z1)];
        floor.to = std::max(floor.to, extents[i].z1);
    }

    std::vector<bool> stands(brushes.size());
    for (const std::size_t i : plan.standable) stands[i] = true;
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        plan.floors[floorAt(stands[i] ? extents[i].z1 : extents[i].z0 + StepHeight)].brushes.push_back(i);
    }
    for (Floor& floor : plan.floors) {
        std::stable_sort(floor.brushes.begin(), floor.brushes.end(),
                         [&](std::size_t a, std::size_t b) { return extents[a].z1 < extents[b].z1; });
    }
    return plan;
}

}  // namespace tamro
