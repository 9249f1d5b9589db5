// Where the labels of a view go: each beside what it names, or farther off
// with a leader line, never over another label or over a marker, and always
// inside the view's frame. Page pixels, whole numbers: the same places on
// every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tamro {

// A box of page pixels, x0 <= x1 and y0 <= y1, edges included.
struct PixelBox {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool meets(const PixelBox& other) const {
        return x0 <= other.x1 && other.x0 <= x1 && y0 <= other.y1 && other.y0 <= y1;
    }
    bool within(const PixelBox& outer) const {
        return x0 >= outer.x0 && y0 >= outer.y0 && x1 <= outer.x1 && y1 <= outer.y1;
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct PlacedLabel {
    PixelBox box;
    bool leader = false;                // drawn away from its anchor: a line joins them
    std::int64_t fromX = 0, fromY = 0;  // the leader's end on the anchor
    std::int64_t toX = 0, toY = 0;      // and on the label's box
};

class LabelPlacer {
public:
    explicit LabelPlacer(PixelBox frame);

    // A marker, a ring or a bar that no label may cover.
    void block(const PixelBox& box);

    // A label of `width` x `height` pixels for what is drawn in `anchor`:
    // just outside it where there is room, else farther off with a leader
    // (up to about a fifth of the frame away); with `inside`, first centred
    // within the anchor when it fits there. None when no place is free; the
    // label then stays out of the view. A placed label blocks later ones.
    std::optional<PlacedLabel> place(const PixelBox& anchor, std::int64_t width, std::int64_t height, bool inside);

private:
    bool free(const PixelBox& box) const;
    void take(const PixelBox& box);
    std::vector<std::size_t> cellsOf(const PixelBox& box) const;

    PixelBox frame_;
    std::int64_t columns_ = 1, rows_ = 1;
    std::vector<PixelBox> taken_;
    std::vector<std::vector<std::size_t>> cells_;  // indices into taken_, by 32-pixel cell
};

}  // namespace tamro
