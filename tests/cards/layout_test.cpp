/*
 * Checks which picture file, card size and control positions a table width selects. The first test
 * runs widths of both classes through the lookup functions, and the other two pin the numbers of
 * the small and the large table.
 */
#include <gtest/gtest.h>

#include "cards/CardLayout.h"

TEST(CardLayout, WidthsOfOneClassShareFileAndLayout) {
    struct Case {
        int Width;
        const char* File;
        int CardWidth;
    };
    const Case cases[] = {{640, "CL_86.DAT", 64},
                          {800, "CL_86.DAT", 64},
                          {1024, "CL107_60.DAT", 82},
                          {1152, "CL107_60.DAT", 82},
                          {1280, "CL107_60.DAT", 82},
                          // Other widths: small below 1024, large from 1024 up.
                          {0, "CL_86.DAT", 64},
                          {1023, "CL_86.DAT", 64},
                          {1600, "CL107_60.DAT", 82},
                          {3840, "CL107_60.DAT", 82}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(CardPictureFileFor(c.Width), QString::fromLatin1(c.File));
        EXPECT_EQ(CardLayoutFor(c.Width).CardWidth, c.CardWidth);
    }
    // Addresses are compared, not contents: widths of one class must get a reference to the same
    // object, so an equal duplicate would fail here.
    EXPECT_EQ(&CardLayoutFor(640), &CardLayoutFor(800));
    EXPECT_EQ(&CardLayoutFor(1024), &CardLayoutFor(1280));
    EXPECT_EQ(&PlacementFor(1152), &PlacementFor(1024));
}

TEST(CardLayout, SmallTable) {
    const CardLayout& l = CardLayoutFor(800);
    EXPECT_EQ(l.CardHeight, 96);
    EXPECT_EQ(l.CornerSize, 8);
    // The twelve slots form two rows of six, and slots k and k + 6 share a column. Slots 2 and 8
    // both start at 38 + 69 * 2 = 176; with cards 64 wide, neighbours are 5 pixels apart.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(l.SlotLeft[k], 38 + 69 * k);
        EXPECT_EQ(l.SlotLeft[k + 6], 38 + 69 * k);
        EXPECT_EQ(l.SlotTop[k], 11);
        EXPECT_EQ(l.SlotTop[k + 6], 180);
    }
    EXPECT_EQ(l.StackOffset, (std::array<int, 5>{0, 20, 40, 60, 80}));
    const ControlPlacement& p = PlacementFor(640);
    // QRect takes left, top, width and height, so the panel covers x from 308 to 790.
    EXPECT_EQ(p.CardPanel, QRect(308, 45, 483, 363));
    EXPECT_EQ(p.CompassPanel, QPoint(116, 346));
    EXPECT_EQ(p.TalonPanel, QRect(26, 346, 64, 96));
    EXPECT_EQ(p.ValidButton, QPoint(358, 445));
}

TEST(CardLayout, LargeTable) {
    const CardLayout& l = CardLayoutFor(1024);
    EXPECT_EQ(l.CardWidth, 82);
    EXPECT_EQ(l.CardHeight, 123);
    EXPECT_EQ(l.CornerSize, 10);
    // A step of 88 with cards 82 wide leaves 6 pixels between columns.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(l.SlotLeft[k], 49 + 88 * k);
        EXPECT_EQ(l.SlotLeft[k + 6], 49 + 88 * k);
        EXPECT_EQ(l.SlotTop[k], 15);
        EXPECT_EQ(l.SlotTop[k + 6], 239);
    }
    EXPECT_EQ(l.StackOffset, (std::array<int, 5>{0, 26, 52, 78, 104}));
    const ControlPlacement& p = PlacementFor(1024);
    EXPECT_EQ(p.CardPanel, QRect(394, 45, 618, 473));
    EXPECT_EQ(p.CompassPanel, QPoint(148, 445));
    EXPECT_EQ(p.TalonPanel, QRect(26, 445, 82, 123));
    EXPECT_EQ(p.ValidButton, QPoint(448, 560));
}
