#pragma once

#include <QList>
#include <QRect>
#include <Qt>

// Where the window opens.
struct WindowPlace {
    QRect Geometry;  // its restored geometry; empty: the one the platform gives
    Qt::WindowState State = Qt::WindowMaximized;

    bool operator==(const WindowPlace&) const = default;
};

// The smallest restored window a saved geometry gives.
constexpr int kLeastRestoredWidth = 200;
constexpr int kLeastRestoredHeight = 150;

// The place of a window left with the restored geometry `saved` (empty: none was kept), then
// maximised or in full screen, on screens whose available geometries are `screens`. A geometry
// on no screen opens maximised, as the first start does; one partly off its screen, or larger
// than it, is brought whole onto the screen it overlaps most; a tiny one is made usable.
WindowPlace PlaceWindow(const QRect& saved, bool maximised, bool fullScreen,
                        const QList<QRect>& screens);
