// Pictures of brushes for the views of a large level, where thousands of
// outlines a pixel wide cannot be told apart: each brush's outline filled
// half covering, as the drawing's vector brushes are, sixteen samples a
// pixel, in whole numbers only, so that every platform makes the same
// pixels; and those pixels as PNG bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

    // The same at full cover, no edges: a marker, a line's body.
    void cover(const std::vector<std::pair<std::int64_t, std::int64_t>>& outline, const Rgb& colour);

    // A line of `width` whole pixels between pixel centres (x, y) in whole pixels.
    void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t width,
              const Rgb& colour);

    // Text in the 5 by 7 font, each dot `scale` pixels, a glyph every
    // 6 * scale; (x, y) the top left of the first; bytes outside printable
    // ASCII as \xNN, as the drawing shows them.
    void text(std::int64_t x, std::int64_t y, std::string_view bytes, const Rgb& colour, int scale = 1);

    // Another picture's pixels in place of these, its top left at (x, y).
    void put(const Raster& other, int x, int y);

    // Whether any pixel has been drawn.
    bool empty() const { return drawn_ == 0; }

    // The picture as 8-bit RGBA rows from the top, not premultiplied.
    std::vector<std::uint8_t> rgba() const;

private:
    void blend(int x, int y, const Rgb& colour, std::int64_t cover);
    void spans(const std::vector<std::pair<std::int64_t, std::int64_t>>& outline, const Rgb& colour, std::int64_t most);

    int width_, height_;
    std::vector<std::int64_t> pixels_;  // premultiplied red, green, blue, then cover in 1/4096, per pixel
    std::size_t drawn_ = 0;
};

// The PNG file of 8-bit RGBA rows.
std::string pngBytes(int width, int height, const std::vector<std::uint8_t>& rgba);

// Bytes as base64, for a data: address.
std::string base64(const std::string& bytes);

}  // namespace tamro
