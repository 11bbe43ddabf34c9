// The main window on an 800 x 600 screen: the small layout's picture file and places.
#include <QCoreApplication>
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

// The small window has less room left of the cards (308 pixels) than the gains panel's
// width: the panel goes as far left as it can, vertically centred, inside the window.
TEST_F(WindowTest, TheGainsPanelGoesLeftOfTheSmallCardPanel) {
    MakeWindow();
    QWidget* gains = Find("AttribForm");
    ASSERT_NE(gains, nullptr);
    gains->show();
    QCoreApplication::processEvents();
    const QRect place = gains->geometry();
    EXPECT_EQ(place.left(), 0);
    EXPECT_EQ(place.top(), (Window->height() - place.height()) / 2);
    EXPECT_TRUE(Window->rect().contains(place));
}
