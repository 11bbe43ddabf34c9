#pragma once

#include <QImage>

// The six table textures, 125 x 59 tiles that repeat seamlessly, each
// dominated by the TextureColor of its index: 0 light oak, 1 green felt,
// 2 mahogany, 3 linen, 4 woven straw, 5 grey marble.
constexpr int kTextureCount = 6;
constexpr int kTextureWidth = 125;
constexpr int kTextureHeight = 59;

// Art is drawn at most this many device pixels per pixel.
constexpr qreal kMaxArtRatio = 8;

// Drawn once, then cached (main thread). A null image for an index outside 0-5.
QImage TextureImage(int index);

// The same tile drawn anew at `ratio` device pixels per pixel: round(125 ratio) x
// round(59 ratio) pixels with that device pixel ratio, the patterns at the same places and
// the grain finer; at ratio 1 the pixels of TextureImage. Not cached; any thread. A null
// image for an index outside 0-5 or a ratio outside (0, kMaxArtRatio].
QImage TextureImageAt(int index, qreal ratio);
