/*
 * Tests a card widget by itself, without a parent: its initial state and size for a screen width,
 * the scaling of its picture, and the signals it sends for simulated mouse input.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "cards/CardImage_CL.h"

TEST(CardImage, CreatedAtTheLayoutSizeNotSelectedAndSelectable) {
    struct Case {
        int Width;
        QSize Size;
    };
    // 1152 and 1024 share the large card, 800 and 640 the small one.
    for (const Case& c :
         {Case{1152, {82, 123}}, Case{1024, {82, 123}}, Case{800, {64, 96}}, Case{640, {64, 96}}}) {
        TCardImage card(nullptr, 7, c.Width);
        EXPECT_EQ(card.size(), c.Size) << c.Width;
        EXPECT_EQ(card.CardValue, 7);
        EXPECT_FALSE(card.Selected);
        EXPECT_TRUE(card.Selectable);
    }
}

TEST(CardImage, ShowsItsPictureScaledToItsSize) {
    TCardImage card(nullptr, -1, 800);
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    card.SetPicture(picture);
    const QImage shown = card.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 200, 30));
    // The last pixel of a 64 x 96 card: the 2 x 2 picture has to cover it all. One colour keeps
    // the scaling from blending.
    EXPECT_EQ(shown.pixelColor(63, 95), QColor(10, 200, 30));
}

TEST(CardImage, ReportsClicksDoubleClicksAndPresses) {
    TCardImage card(nullptr, 3, 1024);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QSignalSpy clicks(&card, &TCardImage::Clicked);
    QSignalSpy doubles(&card, &TCardImage::DoubleClicked);
    QSignalSpy presses(&card, &TCardImage::MousePressed);

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // Asserted rather than expected, because the next line indexes into the list.
    ASSERT_EQ(presses.count(), 1);
    EXPECT_EQ(presses[0][1].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(clicks[0][0].value<TCardImage*>(), &card);

    // A right click is a press, not a click.
    QTest::mouseClick(&card, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(presses.count(), 2);
    EXPECT_EQ(presses[1][1].value<Qt::MouseButton>(), Qt::RightButton);

    // A double click is sent as a whole run of presses and releases, so only its own signal is
    // counted here.
    QTest::mouseDClick(&card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(doubles.count(), 1);
}
