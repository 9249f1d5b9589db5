// The pictures of large levels' views: cover by the sixteen samples of each
// pixel, half at most, edges where a brush is large enough; PNG and base64.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "view/raster.h"

namespace tamro::test {
namespace {

using Outline = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The alpha of pixel (x, y).
int alphaAt(const Raster& r, int x, int y) {
    return r
        .rgba()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width()) + static_cast<std::size_t>(x)) * 4 +
                3];
}

Outline square(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(Raster, CoverBySamples) {
    const Rgb red{200, 0, 0}, edge{0, 0, 0};
    const struct {
        const char* what;
        Outline outline;
        int x, y, alpha;  // a pixel and its alpha of 255
    } cases[] = {
        {"a whole pixel, half covered", square(256, 256, 512, 512), 1, 1, 128},
        {"its neighbour untouched", square(256, 256, 512, 512), 2, 1, 0},
        {"half a pixel: 8 samples of 16", square(256, 256, 384, 512), 1, 1, 64},
        {"a quarter: 4 samples", square(256, 256, 384, 384), 1, 1, 32},
        {"too thin to reach a sample's centre", square(256, 256, 280, 512), 1, 1, 0},
        {"across a triangle's long side: 6 samples", Outline{{0, 0}, {512, 0}, {0, 512}}, 0, 1, 48},
        {"beyond it", Outline{{0, 0}, {512, 0}, {0, 512}}, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Raster r(4, 4);
        r.fill(c.outline, red, edge);
        EXPECT_EQ(alphaAt(r, c.x, c.y), c.alpha);
    }
    // Two halves over each other cover three quarters, in the fill's colour.
    Raster r(2, 2);
    r.fill(square(0, 0, 256, 256), red, edge);
    r.fill(square(0, 0, 256, 256), red, edge);
    EXPECT_EQ(alphaAt(r, 0, 0), 191);
    EXPECT_EQ(r.rgba()[0], 200);
    // Outside the picture: nothing drawn, nothing breaks.
    Raster away(2, 2);
    away.fill(square(-2048, -2048, -1024, -1024), red, edge);
    away.fill(square(4096, 0, 8192, 512), red, edge);
    EXPECT_TRUE(away.empty());
}

TEST(Raster, EdgesOnlyOnLargeBrushes) {
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    Raster large(16, 16);
    large.fill(square(256, 256, 12 * 256, 12 * 256), white, black);
    const std::vector<std::uint8_t> px = large.rgba();
    const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * 16 + x) * 4]; };
    EXPECT_LT(at(1, 5), 100) << "the left edge is dark";
    EXPECT_EQ(at(5, 5), 255) << "the inside is the fill";
    Raster small(4, 4);
    small.fill(square(256, 256, 3 * 256, 3 * 256), white, black);
    EXPECT_EQ(small.rgba()[(1 * 4 + 1) * 4], 255) << "a small brush has no edge drawn";
}

// Lines and letters at full cover, inside their pixels; a picture put
// into another in place of its pixels.
TEST(Raster, LinesTextAndPut) {
    const Rgb black{0, 0, 0};
    Raster line(10, 5);
    line.line(0, 2, 9, 2, 1, black);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(alphaAt(line, x, 2), 255) << x;
        EXPECT_EQ(alphaAt(line, x, 1), 0) << x;
        EXPECT_EQ(alphaAt(line, x, 3), 0) << x;
    }
    Raster text(20, 12);
    text.text(2, 3, "A\x01", black);  // one glyph, then \x01 shown as four
    int inside = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (alphaAt(text, x, y) == 0) continue;
            EXPECT_TRUE(y >= 3 && y < 10) << x << "," << y;
            inside += x >= 2 && x < 7 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 8) << "the A's dots";
    int second = 0;
    for (int y = 3; y < 10; ++y) {
        for (int x = 8; x < 13; ++x) second += alphaAt(text, x, y) > 0 ? 1 : 0;
    }
    EXPECT_GT(second, 0) << "the backslash of \\x01 at the second place";
    Raster page(20, 12);
    page.put(line, 5, 5);
    EXPECT_EQ(alphaAt(page, 5, 7), 255);
    EXPECT_EQ(alphaAt(page, 4, 7), 0);
}

TEST(Raster, PngAndBase64) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64(std::string("\xff\x00\x80", 3)), "/wCA");
    Raster r(3, 2);
    r.fill(square(0, 0, 768, 512), Rgb{10, 20, 30}, Rgb{0, 0, 0});
    const std::string png = pngBytes(r.width(), r.height(), r.rgba());
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x03\0\0\0\x02", 8)) << "width 3, height 2";
    EXPECT_EQ(png[24], 8) << "8 bits";
    EXPECT_EQ(png[25], 6) << "RGBA";
}

}  // namespace
}  // namespace tamro::test
