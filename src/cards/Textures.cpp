#include "cards/Textures.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "settings/Settings_CL.h"

namespace {

constexpr double kTau = 6.283185307179586;

// Integer hash of a lattice point, in [0, 1).
double Hash(int x, int y, int seed) {
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0x1000000);
}

int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Value noise over the tile, (u, v) in [0, 1), with cellsX x cellsY lattice cells
// that wrap around: the noise repeats exactly at the tile's edges.
double TileNoise(double u, double v, int cellsX, int cellsY, int seed) {
    const double fx = u * cellsX, fy = v * cellsY;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int dx, int dy) {
        return Hash(Wrap(ix + dx, cellsX), Wrap(iy + dy, cellsY), seed);
    };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

// A few octaves of TileNoise, in [0, 1).
double TileFbm(double u, double v, int cellsX, int cellsY, int seed, int octaves) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * TileNoise(u, v, cellsX << o, cellsY << o, seed + o * 101);
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

struct Shade {
    double R, G, B;
};

Shade Mix(const Shade& a, const Shade& b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// Wood: long streaks of grain running across the tile over broad, gently bent bands.
Shade Wood(double u, double v, int x, int y, const Shade& light, const Shade& dark, int bands,
           double contrast, int seed) {
    const double bend = TileFbm(u, v, 2, 2, seed, 2);
    const double band = 0.5 + 0.5 * std::sin(kTau * (v * bands + 0.8 * bend));
    const double streaks = TileFbm(u, v, 2, 20, seed + 7, 3);  // long along x, thin along y
    const double fibres = TileNoise(u, v, 5, 59, seed + 11);
    const double pores = Hash(x, y, seed + 13) < 0.03 ? 0.25 : 0.0;
    const double t = std::clamp(
        contrast * (0.55 * band * band + 0.9 * (streaks - 0.3)) + 0.2 * fibres + pores, 0.0, 1.0);
    return Mix(light, dark, t);
}

Shade Felt(double u, double v, int x, int y) {
    const double cloud = TileFbm(u, v, 5, 3, 21, 3) - 0.5;
    const double grain = Hash(x, y, 23) - 0.5;
    return {8 + 10 * grain, 128 + 22 * cloud + 20 * grain, 8 + 10 * grain};
}

// Linen: a plain weave of slightly irregular threads.
Shade Linen(double u, double v, int x, int y) {
    const int warps = 25, wefts = 12;
    const double fx = u * warps, fy = v * wefts;
    const double across = 0.5 + 0.5 * std::cos(kTau * fx);
    const double down = 0.5 + 0.5 * std::cos(kTau * fy);
    const double warpTone = Hash(Wrap(int(fx), warps), 0, 31) - 0.5;
    const double weftTone = Hash(0, Wrap(int(fy), wefts), 37) - 0.5;
    const double slub = TileFbm(u, v, 5, 4, 41, 2) - 0.5;
    const double thread = std::max(across * (1 + 0.3 * warpTone), down * (1 + 0.3 * weftTone));
    const double light = 0.88 + 0.12 * thread + 0.08 * slub + 0.05 * (Hash(x, y, 43) - 0.5);
    return {232 * light, 216 * light, 199 * light};
}

// Woven straw: a basket weave of blocks, strands alternating direction.
Shade Straw(double u, double v, int x, int y) {
    const int blocksX = 10, blocksY = 4, strands = 3;
    const double fx = u * blocksX, fy = v * blocksY;
    const int bx = int(fx), by = int(fy);
    const bool horizontal = (bx + by) % 2 == 0;
    const double along = horizontal ? fy - by : fx - bx;  // position across the strands
    const double s = along * strands;
    const double strand = std::sin(kTau / 2 * (s - std::floor(s)));  // 0 at a strand's edge
    const double tone = Hash(Wrap(bx, blocksX) * 7 + int(s), Wrap(by, blocksY), 51) - 0.5;
    const double edge = std::min({fx - bx, 1 - (fx - bx), fy - by, 1 - (fy - by)});
    const double gap = edge < 0.06 ? 0.7 : 1.0;
    const double light =
        (0.62 + 0.42 * std::sqrt(strand) + 0.12 * tone) * gap + 0.05 * (Hash(x, y, 53) - 0.5);
    return {186 * light, 166 * light, 112 * light};
}

// Grey marble: soft clouds crossed by thin dark veins.
Shade Marble(double u, double v, int x, int y) {
    const double turbulence = TileFbm(u, v, 3, 2, 61, 4);
    const double veinWave = std::sin(kTau * (u * 2 + v * 1 + 3.0 * turbulence));
    const double vein = std::pow(1 - std::abs(veinWave), 7);
    const double cloud = TileFbm(u, v, 4, 2, 67, 3) - 0.5;
    const double speck = 0.04 * (Hash(x, y, 71) - 0.5);
    const Shade base{186 + 40 * cloud, 190 + 40 * cloud, 186 + 40 * cloud};
    const Shade veinShade{108, 112, 112};
    Shade s = Mix(base, veinShade, 0.4 * vein);
    return {s.R * (1 + speck), s.G * (1 + speck), s.B * (1 + speck)};
}

// The pixel (x, y) of a tile of width x height pixels: the patterns follow the tile's own
// coordinates (u, v), the fine grain each pixel.
Shade TexturePixel(int index, int x, int y, int width, int height) {
    const double u = x / double(width), v = y / double(height);
    switch (index) {
        case 0:
            return Wood(u, v, x, y, {226, 168, 114}, {168, 108, 60}, 3, 0.55, 1);
        case 1:
            return Felt(u, v, x, y);
        case 2:
            return Wood(u, v, x, y, {170, 86, 30}, {96, 36, 6}, 4, 0.75, 2);
        case 3:
            return Linen(u, v, x, y);
        case 4:
            return Straw(u, v, x, y);
        default:
            return Marble(u, v, x, y);
    }
}

QImage DrawTexture(int index, int width, int height) {
    std::vector<Shade> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    Shade sum{0, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Shade s = TexturePixel(index, x, y, width, height);
            pixels.push_back(s);
            sum = {sum.R + s.R, sum.G + s.G, sum.B + s.B};
        }
    }
    // Shift the whole tile so that its average is the texture's colour: that colour
    // fills the corners of the cards lying on it and must blend in.
    const double n = double(pixels.size());
    const Rgb target = TextureColorOf(index);
    const Shade shift{target.R - sum.R / n, target.G - sum.G / n, target.B - sum.B / n};
    QImage image(width, height, QImage::Format_RGB32);
    auto channel = [](double c) { return int(std::lround(std::clamp(c, 0.0, 255.0))); };
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Shade& s = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            line[x] = qRgb(channel(s.R + shift.R), channel(s.G + shift.G), channel(s.B + shift.B));
        }
    }
    return image;
}

}  // namespace

QImage TextureImage(int index) {
    if (index < 0 || index >= kTextureCount) return {};
    static std::array<QImage, kTextureCount> cache;
    if (cache[index].isNull()) cache[index] = DrawTexture(index, kTextureWidth, kTextureHeight);
    return cache[index];
}

QImage TextureImageAt(int index, qreal ratio) {
    if (index < 0 || index >= kTextureCount || !(ratio > 0) || ratio > kMaxArtRatio) return {};
    if (ratio == 1) return DrawTexture(index, kTextureWidth, kTextureHeight);
    const int width = std::max(1, int(std::lround(kTextureWidth * ratio)));
    const int height = std::max(1, int(std::lround(kTextureHeight * ratio)));
    QImage image = DrawTexture(index, width, height);
    image.setDevicePixelRatio(ratio);
    return image;
}
