/*
 * Finds room for labels by trying a fixed list of places against the boxes already taken. block()
 * and place() both record boxes through take(), and free() looks a candidate up in the same grid
 * of 32-pixel cells, so only boxes filed nearby are compared. The first free place wins, so the
 * order of calls shapes the result: whatever must stay visible has to be blocked before labels are
 * placed.
 */
#include "view/label_place.h"

#include <algorithm>
#include <array>

namespace tamro {

namespace {

constexpr std::int64_t Cell = 32;
constexpr std::int64_t Gap = 2;  // between a label and what it names

std::int64_t clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

LabelPlacer::LabelPlacer(PixelBox frame) : frame_(frame) {
    // Edges are inclusive, hence the + 1: a frame from 0 to 99 has 99 / 32 + 1 = 4 columns.
    columns_ = (frame.x1 - frame.x0) / Cell + 1;
    rows_ = (frame.y1 - frame.y0) / Cell + 1;
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
}

std::vector<std::size_t> LabelPlacer::cellsOf(const PixelBox& box) const {
    std::vector<std::size_t> cells;
    // Cells beyond the frame are clamped to the border ones, so a marker that sticks out is still
    // filed in a valid cell. take() and free() must share this mapping: two boxes that meet then
    // have a cell in common.
    const std::int64_t c0 = clamp((box.x0 - frame_.x0) / Cell, 0, columns_ - 1);
    const std::int64_t c1 = clamp((box.x1 - frame_.x0) / Cell, 0, columns_ - 1);
    const std::int64_t r0 = clamp((box.y0 - frame_.y0) / Cell, 0, rows_ - 1);
    const std::int64_t r1 = clamp((box.y1 - frame_.y0) / Cell, 0, rows_ - 1);
    for (std::int64_t r = r0; r <= r1; ++r) {
        for (std::int64_t c = c0; c <= c1; ++c) cells.push_back(static_cast<std::size_t>(r * columns_ + c));
    }
    return cells;
}

void LabelPlacer::take(const PixelBox& box) {
    // free() rejects labels that leave the frame, so a box wholly outside it cannot collide with
    // one.
    if (!box.meets(frame_)) return;
    taken_.push_back(box);
    for (const std::size_t cell : cellsOf(box)) cells_[cell].push_back(taken_.size() - 1);
}

void LabelPlacer::block(const PixelBox& box) { take(box); }

bool LabelPlacer::free(const PixelBox& box) const {
    if (!box.within(frame_)) return false;
    for (const std::size_t cell : cellsOf(box)) {
        for (const std::size_t i : cells_[cell]) {
            if (taken_[i].meets(box)) return false;
        }
    }
    return true;
}

std::optional<PlacedLabel> LabelPlacer::place(const PixelBox& anchor, std::int64_t width, std::int64_t height,
                                              bool inside) {
    const std::int64_t midX = (anchor.x0 + anchor.x1) / 2, midY = (anchor.y0 + anchor.y1) / 2;
    const auto at = [&](std::int64_t x, std::int64_t y) { return PixelBox{x, y, x + width - 1, y + height - 1}; };
    if (inside && anchor.x1 - anchor.x0 >= width + 2 * Gap && anchor.y1 - anchor.y0 >= height + 2 * Gap) {
        const PixelBox box = at(midX - width / 2, midY - height / 2);
        if (free(box)) {
            take(box);
            return PlacedLabel{box};
        }
    }
    // Rings of places around the anchor, nearer first; in each, up and to
    // the right first, as a reader looks for a label.
    const std::int64_t reach = std::max<std::int64_t>(60, std::max(frame_.x1 - frame_.x0, frame_.y1 - frame_.y0) / 5);
    for (std::int64_t d = 0; d <= reach; d += d < 16 ? 4 : 8) {
        // Gap pixels stay clear at d = 0: with anchor.x0 = 100 and a width of 20, left is 78, the
        // label covers 78 to 97, and 98 and 99 are free.
        const std::int64_t right = anchor.x1 + Gap + 1 + d, left = anchor.x0 - Gap - 1 - d - width + 1;
        const std::int64_t above = anchor.y0 - Gap - 1 - d - height + 1, below = anchor.y1 + Gap + 1 + d;
        const std::int64_t middleX = midX - width / 2, middleY = midY - height / 2;
        const std::array<PixelBox, 8> places{at(right, above),   at(right, middleY), at(right, below),
                                             at(middleX, above), at(middleX, below), at(left, above),
                                             at(left, middleY),  at(left, below)};
        for (const PixelBox& box : places) {
            if (!free(box)) continue;
            take(box);
            PlacedLabel placed{box};
            // A leader where the label stands off: from the anchor's edge to the label's nearest point.
            if (d > 0) {
                // For an anchor from x 100 to 110 and a label starting at 117, midX = 105 is
                // clamped to toX = 117, and that back to fromX = 110.
                placed.leader = true;
                placed.toX = clamp(midX, box.x0, box.x1);
                placed.toY = clamp(midY, box.y0, box.y1);
                placed.fromX = clamp(placed.toX, anchor.x0, anchor.x1);
                placed.fromY = clamp(placed.toY, anchor.y0, anchor.y1);
            }
            return placed;
        }
    }
    return std::nullopt;
}

}  // namespace tamro
