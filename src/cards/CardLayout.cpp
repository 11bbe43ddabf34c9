/*
 * Holds the fixed geometry of the two screen layouts and picks between them. A screen width is
 * first turned into a LayoutClass, and the lookups by width go through the lookups by class, so
 * the threshold stands in one place. The tables are constants, and the references handed out stay
 * valid.
 */
#include "cards/CardLayout.h"

namespace {

// Six columns, written to both rows at once: first 38 and step 69 give 38, 107, 176, 245, 314 and
// 383, then the same six again for slots 6-11.
constexpr std::array<int, 12> SlotLefts(int first, int step) {
    std::array<int, 12> left{};
    for (int k = 0; k < 6; ++k) left[k] = left[k + 6] = first + step * k;
    return left;
}

constexpr std::array<int, 12> SlotTops(int top, int bottom) {
    std::array<int, 12> tops{};
    for (int k = 0; k < 6; ++k) {
        tops[k] = top;
        tops[k + 6] = bottom;
    }
    return tops;
}

const CardLayout kSmallLayout{64, 96, 8, SlotLefts(38, 69), SlotTops(11, 180), {0, 20, 40, 60, 80}};
const CardLayout kLargeLayout{
    82, 123, 10, SlotLefts(49, 88), SlotTops(15, 239), {0, 26, 52, 78, 104}};

// The talon panel has the layout's card size, 64 x 96 here and 82 x 123 in the large layout; the
// two tables must change together.
const ControlPlacement kSmallPlacement{QRect(308, 45, 483, 363), QPoint(116, 346),
                                       QRect(26, 346, 64, 96), QPoint(358, 445)};
const ControlPlacement kLargePlacement{QRect(394, 45, 618, 473), QPoint(148, 445),
                                       QRect(26, 445, 82, 123), QPoint(448, 560)};

}  // namespace

LayoutClass LayoutClassFor(int screenWidth) {
    return screenWidth >= 1024 ? LayoutClass::Large : LayoutClass::Small;
}

const CardLayout& CardLayoutOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? kLargeLayout : kSmallLayout;
}

const CardLayout& CardLayoutFor(int screenWidth) {
    return CardLayoutOf(LayoutClassFor(screenWidth));
}

QRect SlotsArea(const CardLayout& layout) {
    // Starts as a null rectangle, which uniting ignores, so the area does not stretch to the
    // origin. The small layout gives left 38, top 11, width 409 and height 345: the last slot ends
    // at 383 + 64 = 447 and at 180 + 96 + 80 = 356.
    QRect area;
    const int deepest = layout.StackOffset.back();
    for (std::size_t k = 0; k < layout.SlotLeft.size(); ++k)
        area |= QRect(layout.SlotLeft[k], layout.SlotTop[k], layout.CardWidth,
                      layout.CardHeight + deepest);
    return area;
}

const ControlPlacement& PlacementOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? kLargePlacement : kSmallPlacement;
}

const ControlPlacement& PlacementFor(int screenWidth) {
    return PlacementOf(LayoutClassFor(screenWidth));
}

QString CardPictureFileOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? QStringLiteral("CL107_60.DAT")
                                        : QStringLiteral("CL_86.DAT");
}

QString CardPictureFileFor(int screenWidth) {
    return CardPictureFileOf(LayoutClassFor(screenWidth));
}
