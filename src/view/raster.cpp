/*
 * Draws filled outlines, lines and text into an integer pixel buffer and turns it into 8-bit RGBA.
 * Outlines and lines go through spans(), which counts the samples covered in each pixel; text and
 * the edges of fill() set pixels directly. Both end in blend(), which lays a colour over what is
 * there, so later calls cover earlier ones. Colours stay multiplied by their cover until rgba()
 * divides it out, while put() copies pixels without blending.
 */
#include "view/raster.h"

#include <algorithm>
#include <cstdlib>

#include "wad/glyphs.h"

namespace tamro {

namespace {

using Coord = std::int64_t;

constexpr Coord Full = 4096;  // cover of a pixel, whole
constexpr Coord Fine = 256;   // 1/256 of a pixel
constexpr int Samples = 4;    // per pixel, each way
constexpr Coord Step = Fine / Samples;

// For a positive d this rounds down, where plain division rounds towards zero: -1 over 256 gives
// -1, so a point just left of the picture falls in pixel -1, which blend() drops, and not in
// column 0.
Coord floorDiv(Coord n, Coord d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

}  // namespace

// Both sides are widened before multiplying, so the product is not computed in int. The buffer
// starts at zero, fully transparent, and takes four 64-bit numbers, 32 bytes, a pixel.
Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}

void Raster::blend(int x, int y, const Rgb& colour, Coord cover) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || cover <= 0) return;
    Coord* p =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    // Source over destination; cover must not exceed Full, or keep turns negative. Two layers at
    // half cover give 2048, then 2048 + 1024 = 3072, three quarters.
    const Coord keep = Full - cover;
    const Coord source[3] = {colour.red, colour.green, colour.blue};
    for (int c = 0; c < 3; ++c) p[c] = source[c] * cover + (p[c] * keep + Full / 2) / Full;
    p[3] = cover + (p[3] * keep + Full / 2) / Full;
    ++drawn_;
}

void Raster::fill(const std::vector<std::pair<Coord, Coord>>& outline, const Rgb& colour, const Rgb& edge) {
    spans(outline, colour, Full / 2);
    if (outline.empty()) return;
    Coord x0 = outline[0].first, x1 = x0, y0 = outline[0].second, y1 = y0;
    for (const auto& [x, y] : outline) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // In a smaller outline the edges would hide most of the half-covering fill.
    if (x1 - x0 < 4 * Fine || y1 - y0 < 4 * Fine) return;
    // The edges, a pixel wide: one step a pixel along the longer axis.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& [ax, ay] = outline[i];
        const auto& [bx, by] = outline[(i + 1) % outline.size()];
        // At least one step, since an edge shorter than a pixel would otherwise divide by zero
        // below.
        const Coord steps = std::max<Coord>(1, std::max(std::abs(bx - ax), std::abs(by - ay)) / Fine);
        for (Coord k = 0; k <= steps; ++k) {
            const Coord x = ax + floorDiv((bx - ax) * k, steps), y = ay + floorDiv((by - ay) * k, steps);
            blend(static_cast<int>(floorDiv(x, Fine)), static_cast<int>(floorDiv(y, Fine)), edge, Full * 3 / 4);
        }
    }
}

void Raster::cover(const std::vector<std::pair<Coord, Coord>>& outline, const Rgb& colour) {
    spans(outline, colour, Full);
}

void Raster::line(Coord x0, Coord y0, Coord x1, Coord y1, Coord width, const Rgb& colour) {
    // A quad around the segment between the pixels' centres, `width` across,
    // its sides along the longer axis' normal (whole numbers only).
    const Coord ax = x0 * Fine + Fine / 2, ay = y0 * Fine + Fine / 2, bx = x1 * Fine + Fine / 2,
                by = y1 * Fine + Fine / 2;
    const Coord half = width * Fine / 2;
    if (std::abs(bx - ax) >= std::abs(by - ay)) {
        // The ends reach half a pixel past the centres so that both end pixels are covered whole.
        // From x 0 to 3 at y = 5 with width 1, the quad spans 0 to 1024 by 1280 to 1536: four
        // whole pixels of row 5.
        const Coord lo = std::min(ax, bx) - Fine / 2, hi = std::max(ax, bx) + Fine / 2;
        // The y values follow their own x ends when the line runs right to left; otherwise it
        // would slope the wrong way.
        const Coord yl = ax <= bx ? ay : by, yh = ax <= bx ? by : ay;
        spans({{lo, yl - half}, {hi, yh - half}, {hi, yh + half}, {lo, yl + half}}, colour, Full);
    } else {
        const Coord lo = std::min(ay, by) - Fine / 2, hi = std::max(ay, by) + Fine / 2;
        const Coord xl = ay <= by ? ax : bx, xh = ay <= by ? bx : ax;
        spans({{xl - half, lo}, {xl + half, lo}, {xh + half, hi}, {xh - half, hi}}, colour, Full);
    }
}

void Raster::text(Coord x, Coord y, std::string_view bytes, const Rgb& colour, int scale) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // An escaped byte takes four glyphs, so byte 0xE9 is 24 pixels wide at scale 1. Escaping
        // also keeps the glyph index below within 0 to 94.
        if (byte < 32 || byte > 126) {
            shown += "\\x";
            shown += Digits[byte >> 4];
            shown += Digits[byte & 15];
        } else {
            shown += c;
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& glyph = Glyphs[static_cast<unsigned char>(shown[i]) - 32];
        for (int row = 0; row < GlyphHeight; ++row) {
            for (int column = 0; column < GlyphWidth; ++column) {
                // The highest of the GlyphWidth bits is the leftmost dot; unset dots leave the
                // background as it was.
                if ((glyph[static_cast<std::size_t>(row)] >> (GlyphWidth - 1 - column) & 1) == 0) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        blend(static_cast<int>(x + (static_cast<Coord>(i) * 6 + column) * scale + dx),
                              static_cast<int>(y + row * scale + dy), colour, Full);
                    }
                }
            }
        }
    }
}

// Samples are gathered for a whole pixel row before blending, so a pixel is blended at most once
// per call. Each sample row gets a single span, which is why the outline must be convex: a notch
// in its side would be filled in.
void Raster::spans(const std::vector<std::pair<Coord, Coord>>& outline, const Rgb& colour, Coord most) {
    if (outline.empty()) return;
    Coord x0 = outline[0].first, x1 = x0, y0 = outline[0].second, y1 = y0;
    for (const auto& [x, y] : outline) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    const Coord px0 = std::max<Coord>(0, floorDiv(x0, Fine)), px1 = std::min<Coord>(width_ - 1, floorDiv(x1, Fine));
    const Coord py0 = std::max<Coord>(0, floorDiv(y0, Fine)), py1 = std::min<Coord>(height_ - 1, floorDiv(y1, Fine));
    if (px0 > px1 || py0 > py1) return;
    const std::size_t across = static_cast<std::size_t>(px1 - px0 + 1);
    std::vector<Coord> samples(across);
    for (Coord py = py0; py <= py1; ++py) {
        std::fill(samples.begin(), samples.end(), 0);
        bool any = false;
        for (int row = 0; row < Samples; ++row) {
            // The sample row's crossing of the outline: from the leftmost to the rightmost edge crossing.
            const Coord sy = py * Fine + row * Step + Step / 2;
            Coord left = 0, right = -1;
            bool crossed = false;
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const auto& [ax, ay] = outline[i];
                const auto& [bx, by] = outline[(i + 1) % outline.size()];
                // A corner on the sample row counts as above it, so two edges passing through it
                // give one crossing, not two. Level edges are skipped here too, which keeps by -
                // ay from being zero.
                if ((ay <= sy) == (by <= sy)) continue;
                const Coord x = ax + floorDiv((sy - ay) * (bx - ax), by - ay);
                left = crossed ? std::min(left, x) : x;
                right = crossed ? std::max(right, x) : x;
                crossed = true;
            }
            if (!crossed) continue;
            // Samples whose centre lies within [left, right).
            const Coord first = std::max<Coord>(px0 * Samples, floorDiv(left - Step / 2 + Step - 1, Step));
            // Sample centres lie at 32, 96, 160 and 224 in a pixel. A span from 0 to 256 takes
            // samples 0 to 3; one ending at 224 stops at sample 2, and one starting there takes
            // sample 3.
            const Coord last = std::min<Coord>(px1 * Samples + Samples - 1, floorDiv(right - Step / 2 - 1, Step));
            for (Coord s = first; s <= last; ++s) {
                ++samples[static_cast<std::size_t>(s / Samples - px0)];
                any = true;
            }
        }
        if (!any) continue;
        for (std::size_t i = 0; i < across; ++i) {
            // Half cover at most: 16 samples of 16 give Full / 2.
            blend(static_cast<int>(px0 + static_cast<Coord>(i)), static_cast<int>(py), colour,
                  samples[i] * most / (Samples * Samples));
        }
    }
}

void Raster::put(const Raster& other, int x, int y) {
    for (int row = 0; row < other.height_; ++row) {
        for (int column = 0; column < other.width_; ++column) {
            const int tx = x + column, ty = y + row;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const std::size_t from = (static_cast<std::size_t>(row) * static_cast<std::size_t>(other.width_) +
                                      static_cast<std::size_t>(column)) *
                                     4;
            const std::size_t to =
                (static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tx)) * 4;
            // Transparent pixels are copied too, so they erase what was below them.
            for (std::size_t c = 0; c < 4; ++c) pixels_[to + c] = other.pixels_[from + c];
        }
    }
    ++drawn_;
}

std::vector<std::uint8_t> Raster::rgba() const {
    std::vector<std::uint8_t> out(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const Coord cover = pixels_[i + 3];
        // Dividing by the cover restores the plain colour: red 200 at half cover is stored as
        // 409600 with cover 2048, and comes out as 200 with alpha 128. Untouched pixels have no
        // cover to divide by and become zero.
        for (std::size_t c = 0; c < 3; ++c)
            out[i + c] =
                cover == 0 ? 0 : static_cast<std::uint8_t>(std::min<Coord>(255, (pixels_[i + c] + cover / 2) / cover));
        out[i + 3] = static_cast<std::uint8_t>((cover * 255 + Full / 2) / Full);
    }
    return out;
}

std::string base64(const std::string& bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t word = 0;
        // The cast to an unsigned byte keeps bytes from 128 up from spilling sign bits into the
        // word.
        for (std::size_t k = 0; k < 3; ++k) word = word << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits and the rest is padding: the single byte "A" becomes "QQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? Digits[(word >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

}  // namespace tamro
