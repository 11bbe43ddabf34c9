// The main window on an 800 x 600 screen: the small layout's picture file and places.
#include <QLabel>

#include "cards/CardLayout.h"
#include "window/support/WindowFixture.h"

TEST_F(WindowTest, TheSmallLayoutOnAn800PixelScreen) {
    MakeWindow();
    EXPECT_EQ(Window->CurrentScreenWidth(), 800);
    EXPECT_EQ(Window->Layout().CardWidth, 64);
    EXPECT_EQ(Find("CardPanel")->geometry(), QRect(308, 45, 483, 363));
    EXPECT_EQ(Find("Panel1")->pos(), QPoint(116, 346));
    EXPECT_EQ(Find("Panel2")->geometry(), QRect(26, 346, 64, 96));
    EXPECT_EQ(Find("ButtonValid")->pos(), QPoint(358, 445));
    EXPECT_EQ(Find<QLabel>("ImageTalon")->pixmap().size(), QSize(64, 96));
    EXPECT_EQ(Window->CardPictures().front().size(), QSize(64, 96));
}
