#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

// The two screen layouts. 640 and 800 pixel wide screens get the small one,
// 1024, 1152 and 1280 the large one; any other width is small below 1024 and
// large from 1024 up, so that every screen gets a complete layout.
enum class LayoutClass { Small, Large };

LayoutClass LayoutClassFor(int screenWidth);

// Card size, corner rounding and slot positions inside the card panel.
struct CardLayout {
    int CardWidth = 0;
    int CardHeight = 0;
    int CornerSize = 0;                // width and height of the corner ellipse
    std::array<int, 12> SlotLeft{};    // slot k and k + 6 share a left edge
    std::array<int, 12> SlotTop{};     // slots 0-5 top row, 6-11 bottom row
    std::array<int, 5> StackOffset{};  // depth 0-4 below the slot top
};

// Where the window puts its card-related controls (client-area pixels).
struct ControlPlacement {
    QRect CardPanel;      // the card panel, clipped to a 35 x 35 rounded rectangle
    QPoint CompassPanel;  // Panel1, left and top
    QRect TalonPanel;     // Panel2; the talon picture fills it
    QPoint ValidButton;   // ButtonValid, left and top
};

constexpr int kCardPanelCornerSize = 35;

const CardLayout& CardLayoutFor(int screenWidth);
// The part of the card panel where cards can lie: every slot at its deepest stacking,
// in the panel's own coordinates.
QRect SlotsArea(const CardLayout& layout);
const CardLayout& CardLayoutOf(LayoutClass layout);
const ControlPlacement& PlacementFor(int screenWidth);
const ControlPlacement& PlacementOf(LayoutClass layout);
// "CL_86.DAT" or "CL107_60.DAT", a bare name looked up in the working directory.
QString CardPictureFileFor(int screenWidth);
QString CardPictureFileOf(LayoutClass layout);
