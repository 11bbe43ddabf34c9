/*
 * Checks the texture tiles by their pixels: their mean colour against the colour table, some
 * grain, and edges that join when a tile is repeated. LineDifference supplies the measure for both
 * the grain and the seam.
 */
#include "cards/Textures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "settings/Settings_CL.h"

namespace {

// Mean absolute difference of two pixel columns (or rows, when `rows`).
double LineDifference(const QImage& image, int a, int b, bool rows) {
    // With rows set, a and b are y positions and the loop runs along the width; otherwise they are
    // x positions and it runs down the height. The three channel differences are added, not
    // averaged: (10, 10, 10) against (12, 11, 10) counts 3.
    const int n = rows ? image.width() : image.height();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const QColor p = rows ? image.pixelColor(i, a) : image.pixelColor(a, i);
        const QColor q = rows ? image.pixelColor(i, b) : image.pixelColor(b, i);
        sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
               std::abs(p.blue() - q.blue());
    }
    return sum / n;
}

}  // namespace

TEST(Textures, SixTilesWhoseAverageIsTheirTextureColour) {
    for (int t = 0; t < kTextureCount; ++t) {
        SCOPED_TRACE(t);
        const QImage tile = TextureImage(t);
        ASSERT_EQ(tile.size(), QSize(125, 59));
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                const QColor c = tile.pixelColor(x, y);
                r += c.red();
                g += c.green();
                b += c.blue();
            }
        const double n = tile.width() * tile.height();
        const Rgb colour = TextureColorOf(t);
        EXPECT_NEAR(r / n, colour.R, 4);
        EXPECT_NEAR(g / n, colour.G, 4);
        EXPECT_NEAR(b / n, colour.B, 4);
        // Not a flat fill.
        EXPECT_GT(LineDifference(tile, 10, 11, false) + LineDifference(tile, 10, 11, true), 1.0);
    }
}

TEST(Textures, TilesRepeatWithoutAVisibleSeam) {
    for (int t = 0; t < kTextureCount; ++t) {
        SCOPED_TRACE(t);
        const QImage tile = TextureImage(t);
        // Across the seam (last line to first) no worse than between any two
        // neighbouring lines inside the tile.
        double insideX = 0, insideY = 0;
        for (int x = 0; x + 1 < tile.width(); ++x)
            insideX = std::max(insideX, LineDifference(tile, x, x + 1, false));
        for (int y = 0; y + 1 < tile.height(); ++y)
            insideY = std::max(insideY, LineDifference(tile, y, y + 1, true));
        // In a repeated tile the last column stands next to column 0 of the following copy. The
        // worst inner pair plus 1 is the limit.
        EXPECT_LE(LineDifference(tile, tile.width() - 1, 0, false), insideX + 1);
        EXPECT_LE(LineDifference(tile, tile.height() - 1, 0, true), insideY + 1);
    }
}

TEST(Textures, CachedAndOnlySix) {
    // Equal cache keys mean both calls returned the same image data and not a tile drawn again.
    EXPECT_EQ(TextureImage(4).cacheKey(), TextureImage(4).cacheKey());
    EXPECT_TRUE(TextureImage(-1).isNull());
    EXPECT_TRUE(TextureImage(6).isNull());
}
