/*
 * Checks how a card is composed with coloured corners and how the highlight is blended over an
 * image. The card tests read the game's real picture files for a given screen width, draw a card
 * with a corner colour, then compare corner pixels with that colour and inner pixels with the
 * source picture. The blend test needs no files: it works on two pixels made in memory.
 */
#include <gtest/gtest.h>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/support/GameFiles.h"
#include "cards/support/Pixels.h"
#include "settings/Settings_CL.h"

namespace {

std::vector<QImage> Cards(int width) {
    const std::optional<CardPictureSet> set =
        ReadCardPictureSet(ReadGameFile(CardPictureFileFor(width)), width);
    // An unreadable set becomes an empty list, so each test asserts the size of 53 before it
    // indexes a picture.
    return set ? set->ListCard : std::vector<QImage>{};
}

QColor Of(const Rgb& c) { return QColor(c.R, c.G, c.B); }

}  // namespace

TEST(DrawCardWithCorners, TheBackOnTextureThreeHasLinenCorners) {
    const std::vector<QImage> cards = Cards(1024);
    ASSERT_EQ(cards.size(), 53u);
    const CardLayout& layout = CardLayoutFor(1024);
    const QImage drawn =
        DrawCardWithCorners(kCardBackPicture, cards, Of(TextureColorOf(3)), layout);
    ASSERT_EQ(drawn.size(), QSize(82, 123));
    const QColor linen(224, 208, 192);
    // The four corner pixels of an 82 by 123 card, and one beside the first, as the rounding cuts
    // off more than a single pixel.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(81, 0), QPoint(0, 122), QPoint(81, 122), QPoint(1, 0)}) {
        EXPECT_TRUE(SameRgb(drawn.pixelColor(p), linen)) << p.x() << "," << p.y();
    }
    // Inside the rounded rectangle the back shows.
    EXPECT_TRUE(SameRgb(drawn.pixelColor(41, 61), cards[52].pixelColor(41, 61)));
    // Along the edges, between the corners, too.
    for (const QPoint p : {QPoint(41, 2), QPoint(2, 61), QPoint(79, 61), QPoint(41, 120)}) {
        // A source pixel can come through unchanged only if it is opaque, so this is settled
        // before the colours are compared.
        ASSERT_EQ(cards[52].pixelColor(p).alpha(), 255);
        EXPECT_TRUE(SameRgb(drawn.pixelColor(p), cards[52].pixelColor(p))) << p.x() << "," << p.y();
    }
}

TEST(DrawCardWithCorners, OneRoutineForTableAndPanelInAReusedWorkImage) {
    const std::vector<QImage> cards = Cards(800);
    ASSERT_EQ(cards.size(), 53u);
    const CardLayout& layout = CardLayoutFor(800);
    QImage work;
    DrawCardWithCorners(0, cards, kCardPanelCornerColor, layout, work);
    ASSERT_EQ(work.size(), QSize(64, 96));
    EXPECT_TRUE(SameRgb(work.pixelColor(0, 95), QColor(0, 128, 0)));
    // constBits, unlike bits, does not detach the image, so the address can be compared after the
    // second drawing.
    const uchar* bits = work.constBits();
    DrawCardWithCorners(22, cards, Of(TextureColorOf(0)), layout, work);
    EXPECT_EQ(work.constBits(), bits);  // same buffer, drawn over
    // The corners take the new colour, with nothing left of the first card's green.
    EXPECT_TRUE(SameRgb(work.pixelColor(63, 0), QColor(208, 148, 96)));
    EXPECT_TRUE(SameRgb(work.pixelColor(32, 48), cards[22].pixelColor(32, 48)));
    // A number outside the list draws nothing.
    EXPECT_TRUE(DrawCardWithCorners(53, cards, Qt::red, layout).isNull());
    // Pictures run from 0 to 52, so 53 and -1 are the nearest numbers outside on either side.
    EXPECT_TRUE(DrawCardWithCorners(-1, cards, Qt::red, layout).isNull());
}

TEST(BlendHighlight, HalfAndHalfWithTheHighlightColour) {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0));
    image.setPixelColor(1, 0, QColor(255, 255, 255));
    const QImage blended = BlendHighlight(image);
    // Each channel is averaged with (164, 164, 255) and rounded down: black gives 82, 82, 127, and
    // white gives 419 / 2 = 209 for red and green.
    EXPECT_TRUE(SameRgb(blended.pixelColor(0, 0), QColor(82, 82, 127)));
    EXPECT_TRUE(SameRgb(blended.pixelColor(1, 0), QColor(209, 209, 255)));
}
