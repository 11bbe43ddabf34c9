/*
 * Checks the talon viewer: its layout for each screen width, the pixels it paints, the names it
 * gives a screen reader and the ways it closes. The fixture supplies a game with four known talon
 * cards and settings with texture 2. Each test adds flat pictures indexed by card number, so that
 * the colour found on a card tells which one was drawn. Tests that run the viewer modally queue a
 * timer before exec(), and its callback looks or clicks while exec() is still running.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cards/CardImage_CL.h"
#include "cards/CardLayout.h"
#include "cards/Textures.h"
#include "dialogs/Talon_CL.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

struct TalonFixture : ::testing::Test {
    TGameState Game;
    TSettings Settings;

    void SetUp() override {
        // The cards are out of number order, so a viewer that sorted them would show the wrong
        // colours. 51 and 0 are also the two ends of the pack.
        Game.Talon = {51, 0, 19, 33};
        Settings.TextureIndex = 2;
        ApplyTextureColor(Settings);
    }
};

TEST_F(TalonFixture, LayoutOfBothScreenClasses) {
    struct Case {
        int ScreenWidth;
        QSize Client;
        std::array<int, 4> Lefts;
        QSize Card;
        QPoint Button;
    };
    // There are two layouts, and the change lies above 800 and no later than 1024. Cards step by
    // 76 in the small one (64 wide, gap of 12) and by 97 in the large one (82 wide, gap of 15).
    const std::vector<Case> cases = {
        {800, {339, 194}, {24, 100, 176, 252}, {64, 96}, {138, 153}},
        {640, {339, 194}, {24, 100, 176, 252}, {64, 96}, {138, 153}},
        {1024, {424, 248}, {24, 121, 218, 315}, {82, 123}, {176, 184}},
        {1280, {424, 248}, {24, 121, 218, 315}, {82, 123}, {176, 184}},
    };
    for (const Case& c : cases) {
        const auto pictures = FlatCardPictures(c.Card.width(), c.Card.height());
        TFormTalon talon(nullptr, Game, Settings, pictures, false, c.ScreenWidth);
        EXPECT_EQ(talon.size(), c.Client) << c.ScreenWidth;
        EXPECT_EQ(talon.windowTitle(), QString("Talon"));
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(talon.CardImages[k]->geometry(), QRect(QPoint(c.Lefts[k], 20), c.Card))
                << c.ScreenWidth << " card " << k;
            // CardValue holds the place in the talon, not the card number: the first card is 51
            // but its CardValue is 0.
            EXPECT_EQ(talon.CardImages[k]->CardValue, qint16(k));
        }
        EXPECT_EQ(talon.Button1->geometry(), QRect(c.Button, QSize(75, 25))) << c.ScreenWidth;
        // Every card lies inside the client area, clear of the button.
        EXPECT_LE(talon.CardImages[3]->geometry().right(), c.Client.width() - 1);
        // QRect::bottom() is the last row inside the card: 20 + 96 - 1 = 115 against a button at
        // 153, and 142 against 184 in the large layout.
        EXPECT_LT(talon.CardImages[0]->geometry().bottom(), c.Button.y());
    }
}

TEST_F(TalonFixture, CardsInTalonOrderWithCornersInTextureColourOnFelt) {
    const auto pictures = FlatCardPictures(82, 123);
    TFormTalon talon(nullptr, Game, Settings, pictures, false, 1024);
    talon.show();
    const QImage grab = talon.grab().toImage();
    SaveGrab(&talon, "talon_large");
    const QColor corner(144, 68, 16);
    for (std::size_t k = 0; k < 4; ++k) {
        const QRect card = talon.CardImages[k]->geometry();
        EXPECT_EQ(grab.pixelColor(card.center()), CardPictureColor(Game.Talon[k])) << k;
        // QRect's right and bottom are the last pixels inside it, so all five points belong to the
        // card and not to the felt around it.
        for (const QPoint& p : {card.topLeft(), card.topRight(), card.bottomLeft(),
                                card.bottomRight(), card.topLeft() + QPoint(1, 0)})
            EXPECT_EQ(grab.pixelColor(p), corner) << k << " at " << p.x() << "," << p.y();
        // Just inside the rounding the card's own picture shows again.
        EXPECT_EQ(grab.pixelColor(card.topLeft() + QPoint(5, 5)), CardPictureColor(Game.Talon[k]));
    }
    // The background is texture 1 tiled from the top-left corner, not the table's texture 2.
    const QImage felt = TextureImage(1);
    // The points lie above, below and to the left of the cards and miss the button. A tile is 125
    // x 59, so (300, 230) must match tile pixel (50, 53).
    for (const QPoint& p : {QPoint(3, 3), QPoint(130, 10), QPoint(300, 230), QPoint(10, 150)}) {
        EXPECT_EQ(grab.pixelColor(p), felt.pixelColor(p.x() % 125, p.y() % 59))
            << p.x() << "," << p.y();
    }
}

TEST_F(TalonFixture, SmallLayoutCornersUseTheTenPixelRounding) {
    const auto pictures = FlatCardPictures(64, 96);
    TFormTalon talon(nullptr, Game, Settings, pictures, false, 800);
    const QImage card = talon.CardImages[0]->Picture();
    ASSERT_EQ(card.size(), QSize(64, 96));
    // Pixels (0, 1) and (1, 0) lie wholly outside a 10 x 10 corner ellipse; the
    // small layout's own 8 x 8 rounding would leave them partly card-coloured.
    EXPECT_EQ(card.pixelColor(0, 1), QColor(144, 68, 16));
    EXPECT_EQ(card.pixelColor(1, 0), QColor(144, 68, 16));
    EXPECT_EQ(card.pixelColor(5, 5), CardPictureColor(51));
}

// Pictures drawn at a device pixel ratio of 2 (a scaled table, a HiDPI screen): the viewer's
// cards keep their pixels and ratio, the 10-pixel rounding drawn at the finer pixels, and a
// ratio-2 rendering of the viewer shows each card pixel for pixel.
TEST_F(TalonFixture, RatioTwoPicturesStaySharp) {
    // 164 x 246 pixels at ratio 2 make 82 x 123 logical pixels, the card size of the large layout,
    // so the pictures fit without scaling.
    auto pictures = FlatCardPictures(164, 246);
    for (QImage& picture : pictures) picture.setDevicePixelRatio(2);
    TFormTalon talon(nullptr, Game, Settings, pictures, false, 1024);
    talon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&talon));
    const QColor corner(144, 68, 16);
    for (std::size_t k = 0; k < 4; ++k) {
        const QImage card = talon.CardImages[k]->Picture();
        ASSERT_EQ(card.size(), QSize(164, 246)) << k;
        EXPECT_EQ(card.devicePixelRatio(), 2.0);
        EXPECT_EQ(talon.CardImages[k]->size(), QSize(82, 123));
        // Radius 10 device pixels: (2, 1) wholly outside, (4, 4) wholly inside.
        EXPECT_EQ(card.pixelColor(2, 1), corner) << k;
        EXPECT_EQ(card.pixelColor(163, 245), corner) << k;
        EXPECT_EQ(card.pixelColor(4, 4), CardPictureColor(Game.Talon[k])) << k;
    }
    // The cards alone: Qt's FreeType engine keeps (and LeakSanitizer reports) the glyphs it
    // draws at a scale it has not cached, and the button's text is not what is looked at here.
    talon.Button1->hide();
    QImage shown(talon.size() * 2, QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(2);
    talon.render(&shown);
    shown.setDevicePixelRatio(1);
    for (std::size_t k = 0; k < 4; ++k) {
        // QImage's comparison fails on different formats, so the card takes the format of the
        // rendering first.
        const QImage card = talon.CardImages[k]->Picture().convertToFormat(shown.format());
        QImage plain = card;
        plain.setDevicePixelRatio(1);
        // A card at logical (24, 20) starts at pixel (48, 40) of the rendering. Its size is
        // already in device pixels, so the position alone is doubled.
        EXPECT_EQ(shown.copy(QRect(talon.CardImages[k]->pos() * 2, card.size())), plain) << k;
    }
}

TEST_F(TalonFixture, OnDemandViewerWaitsForFermer) {
    const auto pictures = FlatCardPictures(64, 96);
    TFormTalon talon(nullptr, Game, Settings, pictures, false, 800);
    // If the timer ran by mistake, 1300 ms would shrink to 13 ms at this scale and the viewer
    // would be gone before the look at 100 ms.
    talon.SetPauseScale(0.01);
    EXPECT_FALSE(talon.Timer1->isActive());
    bool stillOpen = false;
    QTimer::singleShot(100, &talon, [&] {
        // Read before the click, which is what closes the viewer.
        stillOpen = talon.isVisible();
        EXPECT_TRUE(talon.Button1->isVisible());
        QTest::mouseClick(talon.Button1, Qt::LeftButton);
    });
    talon.exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(talon.isVisible());
}

TEST_F(TalonFixture, AutoCloseViewerHasNoButtonAndClosesByItself) {
    const auto pictures = FlatCardPictures(64, 96);
    TFormTalon talon(nullptr, Game, Settings, pictures, true, 800);
    EXPECT_TRUE(talon.Timer1->isActive());
    EXPECT_EQ(talon.Timer1->interval(), 1300);
    talon.SetPauseScale(0.02);
    EXPECT_EQ(talon.Timer1->interval(), 26);
    // Starts as true so that the test fails if the callback never runs. The look has to happen
    // inside exec(), since a child of a hidden window is never visible.
    bool buttonShown = true;
    QTimer::singleShot(0, &talon, [&] { buttonShown = talon.Button1->isVisible(); });
    qint64 elapsed = 0;
    EXPECT_TRUE(ExecClosesByItself(talon, &elapsed));
    EXPECT_FALSE(buttonShown);
    // The timer was already running when ExecClosesByItself started its clock, so the measured
    // time may fall a little short of 26 ms.
    EXPECT_GE(elapsed, 20);
    EXPECT_FALSE(talon.Timer1->isActive());
    SaveGrab(&talon, "talon_small_auto");
}

TEST_F(TalonFixture, EachCardIsNamedForAScreenReader) {
    const auto pictures = FlatCardPictures(82, 123);
    TFormTalon talon(nullptr, Game, Settings, pictures, false, 1024);
    // Numbers run thirteen to a suit, from the ace: 51 = 3 x 13 + 12 is the king of the fourth
    // suit, and 19 = 13 + 6 the seven of the second.
    const std::array<const char*, 4> names = {"roi de coeur", "as de trèfle", "sept de carreau",
                                              "huit de pique"};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(talon.CardImages[k]->accessibleName(), QString::fromUtf8(names[k])) << k;
}

TEST_F(TalonFixture, TheViewerTheCommandOpensClosesWithEnterAndEscape) {
    const auto pictures = FlatCardPictures(82, 123);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TFormTalon talon(nullptr, Game, Settings, pictures, false, 1024);
        QTimer::singleShot(0, &talon, [&] {
            // The key goes to the widget that has the focus, as a real key press would, and to the
            // window itself when none has it.
            QWidget* target = talon.focusWidget() ? talon.focusWidget() : &talon;
            QTest::keyClick(target, key);
        });
        talon.exec();
        EXPECT_FALSE(talon.isVisible()) << key;
    }
}

}  // namespace
