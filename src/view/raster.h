// Pictures of brushes for the views of a large level, where thousands of
// outlines a pixel wide cannot be told apart: each brush's outline filled
// half covering, as the drawing's vector brushes are, sixteen samples a
// pixel, in whole numbers only, so that every platform makes the same
// pixels; and those pixels as PNG bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wad/placeholder.h"

namespace tamro {

class Raster {
public:
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // A convex outline in pixel units of 1/256 (x right, y down, (0, 0) the
    // top left corner of the picture) filled with `colour` at half cover;
    // where it spans four pixels each way, its edges drawn in `edge`.
    void fill(const std::vector<std::pair<std::int64_t, std::int64_t>>& outline, const Rgb& colour, const Rgb& edge);

    // Whether any pixel has been drawn.
    bool empty() const { return drawn_ == 0; }

    // The picture as 8-bit RGBA rows from the top, not premultiplied.
    std::vector<std::uint8_t> rgba() const;

private:
    void blend(int x, int y, const Rgb& colour, std::int64_t cover);

    int width_, height_;
    std::vector<std::int64_t> pixels_;  // premultiplied red, green, blue, then cover in 1/4096, per pixel
    std::size_t drawn_ = 0;
};

// The PNG file of 8-bit RGBA rows.
std::string pngBytes(int width, int height, const std::vector<std::uint8_t>& rgba);

// Bytes as base64, for a data: address.
std::string base64(const std::string& bytes);

}  // namespace tamro
