#pragma once

#include <QImage>

// The six table textures, 125 x 59 tiles that repeat seamlessly, each
// dominated by the TextureColor of its index: 0 light oak, 1 green felt,
// 2 mahogany, 3 linen, 4 woven straw, 5 grey marble.
constexpr int kTextureCount = 6;
constexpr int kTextureWidth = 125;
constexpr int kTextureHeight = 59;

// Drawn once, then cached (main thread). A null image for an index outside 0-5.
QImage TextureImage(int index);
