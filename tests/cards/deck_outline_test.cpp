// Every deck's cards fill the card they are drawn as: the deck's own outline on the card's
// edges, whatever boxes the deck's texts take beyond it.
#include <gtest/gtest.h>

#include <QImage>

#include "cards/CardPictures.h"
#include "cards/DeckArt.h"
#include "cards/DeckCatalog.h"

namespace {

bool Outline(QRgb pixel) { return qAlpha(pixel) > 100 && qGray(pixel) < 160; }

// How many pixels lie between an edge of the card and the deck's outline, along the line
// through the card's middle from that edge inwards.
int GapToOutline(const QImage& card, QPoint from, QPoint step) {
    int gap = 0;
    for (QPoint p = from; card.rect().contains(p) && !Outline(card.pixel(p)); p += step) ++gap;
    return gap;
}

TEST(DeckOutline, EveryDecksCardsHaveTheirOutlineOnTheCardsEdges) {
    const DeckCatalog catalog;
    const std::vector<DeckEntry> decks = catalog.InstalledDecks();
    ASSERT_FALSE(decks.empty());
    struct Size {
        int Width, Height, Corner;
        qreal Ratio;
    };
    const Size sizes[] = {{82, 123, 10, 1}, {64, 96, 10, 1}, {82, 123, 10, 2.5}};
    // Aces, a figure, a ten and the back.
    const int pictures[] = {0, 12, 22, 39, 51, kCardBackPicture};
    for (const DeckEntry& entry : decks) {
        QString error;
        const auto deck = SvgDeck::Open(catalog.PathOf(entry), &error);
        ASSERT_TRUE(deck) << error.toStdString();
        for (const Size& size : sizes) {
            for (const int picture : pictures) {
                SCOPED_TRACE(testing::Message()
                             << entry.Id.toStdString() << " picture " << picture << " at "
                             << size.Width << "x" << size.Height << " ratio " << size.Ratio);
                // Colours as they show, not premultiplied by their coverage.
                const QImage card =
                    deck->Render(picture, size.Width, size.Height, size.Corner, size.Ratio)
                        .convertToFormat(QImage::Format_ARGB32);
                const int w = card.width(), h = card.height();
                // Two device pixels of slack: the edge's own antialiasing and our card white.
                const int slack = qCeil(2 * size.Ratio);
                EXPECT_LE(GapToOutline(card, QPoint(w / 2, 0), QPoint(0, 1)), slack) << "top";
                EXPECT_LE(GapToOutline(card, QPoint(w / 2, h - 1), QPoint(0, -1)), slack)
                    << "bottom";
                EXPECT_LE(GapToOutline(card, QPoint(0, h / 2), QPoint(1, 0)), slack) << "left";
                EXPECT_LE(GapToOutline(card, QPoint(w - 1, h / 2), QPoint(-1, 0)), slack)
                    << "right";
            }
        }
    }
}

}  // namespace
