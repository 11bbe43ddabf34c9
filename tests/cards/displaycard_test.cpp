/*
 * Drives the card panel through a headless table and checks what reaches the screen, the mouse
 * handlers and the accessibility tree. A shared fixture fills hands and turn state directly in the
 * game, has the table's panel show them, then finds a card's picture through the slot numbers kept
 * in the game. Cards are flat colours, so a single pixel identifies the card drawn. Most checks
 * stay on one thread; the full human turn runs a worker thread and needs its queued calls served
 * from the test's loop. The last test compares the panel background with a reference widget, pixel
 * by pixel.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "cards/DisplayCard_CL.h"
#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"
#include "engine/Play_Thread.h"
#include "support/Pixels.h"

namespace {

// Suit and rank both count from zero, with suits in the order clubs, diamonds, spades, hearts:
// Card(1, 6) is the seven of diamonds and Card(2, 4) the five of spades.
constexpr CardNo Card(int suit, int rank) { return MakeCard(suit, rank); }

// Card pictures of one flat colour each, so that a pixel tells which card it is.
std::vector<QImage> FlatPictures(const CardLayout& layout) {
    std::vector<QImage> pictures;
    for (int n = 0; n < kCardPictureCount; ++n) {
        QImage image(layout.CardWidth, layout.CardHeight, QImage::Format_ARGB32_Premultiplied);
        // Each channel stays within 0 to 255 over the whole range: the back, picture 52, gets
        // (208, 44, 92). FlatColour repeats this formula, so the two must change together.
        image.fill(QColor(n * 4, 200 - n * 3, 40 + n));
        pictures.push_back(image);
    }
    return pictures;
}

QColor FlatColour(int n) { return QColor(n * 4, 200 - n * 3, 40 + n); }

// Counts the paint events of the twelve slot pictures.
class PaintCounter final : public QObject {
public:
    // An object gets its entry at its first paint, so the size of the map is the number of
    // different widgets painted.
    std::map<const QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        // False lets the event go on to the widget, which still paints itself while it is being
        // counted.
        return false;
    }
};

struct DisplayFixture {
    DisplayFixture() {
        label.setText(" ");
        display.resize(483, 363);
        display.show();
        // Painting and grabbing are tested on a window that is really up. This is an EXPECT
        // because gtest's ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&display));
    }

    // Replaces the whole hand. The cards are written straight into the game, so the state derived
    // from the marked cards is recomputed afterwards; the panel is not refreshed here.
    void Give(Seat seat, std::vector<CardNo> cards) {
        game.Seats[seat].Hand.Clear();
        for (CardNo c : cards) game.Seats[seat].Hand.Add(c);
        RecomputeMarkedHeld(game);
    }
    // The turn state has to be complete before ShowHandFaceUp, which lays out the cards from it.
    // `expected` is a zero-based rank, so 4 asks for a five.
    void SouthTurn(std::vector<CardNo> cards, int expected) {
        Give(kSouth, cards);
        game.CurrentSeat = kSouth;
        game.ExpectedRank = static_cast<std::int16_t>(expected);
        game.FreeStart = false;
        game.WaitingForHuman = true;
        table.Panel().ShowHandFaceUp();
        QCoreApplication::processEvents();
    }
    // Looks a card up by value, so tests need not know which slot the layout chose. Gives -1 for a
    // card not on show; Picture passes the result straight on, so ask it for shown cards.
    int SlotOf(CardNo card) const {
        for (int i = 0; i < kHandSlots; ++i)
            if (game.ShownCards[static_cast<std::size_t>(i)] == card) return i;
        return -1;
    }
    TCardImage* Picture(CardNo card) const { return display.SlotPicture(SlotOf(card)); }
    void Click(CardNo card, Qt::MouseButton button = Qt::LeftButton) {
        // The event goes directly to the picture widget, whatever lies over it, and the point is
        // well inside a card of 64 by 96. The card must be in a slot, as there is no widget to
        // click otherwise.
        QTest::mouseClick(Picture(card), button, {}, QPoint(30, 50));
    }

    // The order of these members matters: the table takes the game, settings and sound above it,
    // and the display takes the panel, pictures and label. Destruction runs backwards, so the
    // display goes first.
    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
    const CardLayout& layout = CardLayoutFor(800);
    std::vector<QImage> pictures = FlatPictures(layout);
    QLabel label;
    TCardDisplay display{nullptr, table.Panel(), pictures, &label, 800};
};

TEST(CardDisplay, AColumnStacksTheSevensWithTheMarkedOneOnTop) {
    DisplayFixture f;
    // The hand is given as clubs, diamonds, spades, yet the diamond must end up last in the
    // column, 40 pixels down, with the spade between at 20.
    f.SouthTurn({Card(0, 6), Card(1, 6), Card(2, 6)}, 6);
    const TCardImage* clubs = f.Picture(Card(0, 6));
    const TCardImage* spades = f.Picture(Card(2, 6));
    const TCardImage* diamonds = f.Picture(Card(1, 6));
    ASSERT_TRUE(clubs && spades && diamonds);
    EXPECT_EQ(clubs->pos(), QPoint(f.layout.SlotLeft[0], f.layout.SlotTop[0]));
    EXPECT_EQ(spades->pos(), clubs->pos() + QPoint(0, 20));
    EXPECT_EQ(diamonds->pos(), clubs->pos() + QPoint(0, 40));
    // Where all three overlap, the seven of diamonds is the one under the mouse.
    EXPECT_EQ(f.display.childAt(diamonds->pos() + QPoint(30, 30)), diamonds);
    // Three cards use slots 0 to 2; a slot without a card yields null.
    EXPECT_EQ(f.display.SlotPicture(3), nullptr);
}

TEST(CardDisplay, RanksTakeTheNextColumnAndBacksFillTheGrid) {
    DisplayFixture f;
    // Two aces share the first column, the heart 20 pixels lower. The three takes the second
    // column and the king the third: missing ranks leave no empty columns.
    f.SouthTurn({Card(0, 0), Card(3, 0), Card(2, 2), Card(1, 12)}, 0);
    EXPECT_EQ(f.Picture(Card(3, 0))->pos(), QPoint(f.layout.SlotLeft[0], f.layout.SlotTop[0] + 20));
    EXPECT_EQ(f.Picture(Card(2, 2))->pos(), QPoint(f.layout.SlotLeft[1], f.layout.SlotTop[1]));
    EXPECT_EQ(f.Picture(Card(1, 12))->pos(), QPoint(f.layout.SlotLeft[2], f.layout.SlotTop[2]));

    f.Give(kWest,
           {Card(0, 1), Card(0, 2), Card(0, 3), Card(0, 4), Card(0, 5), Card(0, 6), Card(0, 7)});
    f.game.CurrentSeat = kWest;
    // Face down there is no stacking by rank: seven cards take slots 0 to 6, each at its own grid
    // position.
    f.table.Panel().ShowHandFaceDown();
    for (int i = 0; i < 7; ++i) {
        const TCardImage* back = f.display.SlotPicture(i);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pos(), QPoint(f.layout.SlotLeft[static_cast<std::size_t>(i)],
                                      f.layout.SlotTop[static_cast<std::size_t>(i)]));
        // West's real cards stay out of the pictures: a back carries -1 in place of a card number.
        EXPECT_EQ(back->CardValue, -1);
        EXPECT_TRUE(SameRgb(back->Picture().pixelColor(30, 50), FlatColour(kCardBackPicture)));
    }
    // Rebuilds reuse the same twelve pictures.
    EXPECT_EQ(f.display.findChildren<TCardImage*>().size(), 12);
}

TEST(CardDisplay, AHighlightIsAHalfBlendAndCornersAreGreen) {
    DisplayFixture f;
    f.SouthTurn({Card(0, 4), Card(0, 9)}, 4);
    f.Click(Card(0, 4));
    // Grabbing the picture widget by itself keeps neighbouring cards and the focus mark out of the
    // image.
    const QImage shown = f.Picture(Card(0, 4))->grab().toImage();
    const QColor face = FlatColour(Card(0, 4));
    // Each channel is the mean of the card's colour and (164, 164, 255), rounded down. The green
    // corner (0, 128, 0) thus becomes (82, 146, 127), which shows that the corners are filled
    // before the blend.
    const QColor blended((face.red() + 164) / 2, (face.green() + 164) / 2, (face.blue() + 255) / 2);
    EXPECT_TRUE(SameRgb(shown.pixelColor(30, 50), blended))
        << shown.pixelColor(30, 50).name().toStdString();
    // The whole composed picture is blended, its green corners too.
    EXPECT_TRUE(
        SameRgb(shown.pixelColor(0, 0), QColor((0 + 164) / 2, (128 + 164) / 2, (0 + 255) / 2)));
    // The ten was not clicked, so both its face and its corner keep their unblended colours.
    const QImage plain = f.Picture(Card(0, 9))->grab().toImage();
    EXPECT_TRUE(SameRgb(plain.pixelColor(30, 50), FlatColour(Card(0, 9))));
    EXPECT_TRUE(SameRgb(plain.pixelColor(f.layout.CardWidth - 1, f.layout.CardHeight - 1),
                        QColor(0, 128, 0)));
}

TEST(CardDisplay, OnlyTheClickedSlotRepaints) {
    DisplayFixture f;
    f.SouthTurn({Card(0, 4), Card(1, 5), Card(2, 6), Card(3, 7)}, 4);
    // The condition is never met, so this runs for the full time. Paints still pending from the
    // rebuild would otherwise be counted as the click's.
    ProcessUntil([] { return false; }, 50);  // the rebuild's own paints
    PaintCounter counter;
    for (TCardImage* picture : f.display.findChildren<TCardImage*>())
        picture->installEventFilter(&counter);
    // The panel is watched as well, so a repaint of the whole background would show up as a second
    // entry.
    f.display.installEventFilter(&counter);
    f.Click(Card(1, 5));  // wrong rank: nothing at all
    f.Click(Card(0, 4));
    QCoreApplication::processEvents();
    // Checked before the lookup below, because operator[] on a map adds an entry for a missing key
    // and would change the size.
    EXPECT_EQ(counter.paints.size(), 1u);
    EXPECT_EQ(counter.paints[f.Picture(Card(0, 4))], 1);
}

// The mark lies around the card, its inner black line on the card's edge: the corner index
// and the whole face within that edge read as they do without it.
TEST(CardDisplay, TheFocusMarkFramesTheFocusedCardOutsideItsFace) {
    DisplayFixture f;
    f.SouthTurn({Card(0, 4), Card(1, 5), Card(2, 6)}, 4);
    const QRect card = f.Picture(Card(0, 4))->geometry();
    ASSERT_TRUE(f.display.FocusMark()->isVisible());
    // The mark reaches four pixels beyond the card on each side, so a card of 64 by 96 gets a mark
    // of 72 by 104.
    EXPECT_EQ(f.display.FocusMark()->geometry(), card.adjusted(-4, -4, 4, 4));
    QImage shot = f.display.grab().toImage();
    const QPoint middle(card.left(), card.center().y());
    // Going inwards along the card's left side: black at four pixels out, yellow at two, black
    // again on the card's own edge.
    EXPECT_TRUE(SameRgb(shot.pixelColor(middle - QPoint(4, 0)), Qt::black));
    EXPECT_TRUE(SameRgb(shot.pixelColor(middle - QPoint(2, 0)), QColor(255, 255, 0)));
    EXPECT_TRUE(SameRgb(shot.pixelColor(middle), Qt::black));
    const QPoint top(card.center().x(), card.top());
    EXPECT_TRUE(SameRgb(shot.pixelColor(top - QPoint(0, 3)), QColor(255, 255, 0)));
    const QImage face = f.Picture(Card(0, 4))->grab().toImage();
    // Compares the panel's picture with the card grabbed alone. The outermost ring of pixels is
    // skipped because the mark's inner line lies there.
    int covered = 0;
    for (int y = 1; y < card.height() - 1; ++y)
        for (int x = 1; x < card.width() - 1; ++x)
            covered += !SameRgb(shot.pixelColor(card.topLeft() + QPoint(x, y)), face.pixelColor(x, y));
    EXPECT_EQ(covered, 0);

    f.table.Panel().MoveFocus(FocusMove::Next);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.display.FocusMark()->geometry(), f.Picture(Card(1, 5))->geometry().adjusted(-4, -4, 4, 4));
    shot = f.display.grab().toImage();
    // With the mark gone to the six, the pixel on the five's left edge shows the card's own colour
    // again.
    EXPECT_TRUE(SameRgb(shot.pixelColor(middle), FlatColour(Card(0, 4))));

    // Another seat's turn: no mark.
    f.game.WaitingForHuman = false;
    // The flag alone changes nothing on screen; the panel has to be shown again for the mark to
    // disappear.
    f.table.Panel().ShowHandFaceUp();
    EXPECT_FALSE(f.display.FocusMark()->isVisible());
}

TEST(CardDisplay, ARightClickClaimsAndTheLabelTurnsAqua) {
    DisplayFixture f;
    // Rank 8 is the nine, so the ten of diamonds can be claimed only after the nine has been
    // selected.
    f.SouthTurn({Card(0, 8), Card(1, 9)}, 8);
    f.Click(Card(0, 8), Qt::RightButton);  // not a marked card: nothing
    EXPECT_TRUE(f.table.Panel().NoCardSelected());
    f.Click(Card(0, 8));
    f.Click(Card(1, 9), Qt::RightButton);
    EXPECT_EQ(f.game.PlayedMarked, 1);
    EXPECT_EQ(f.label.text(), QString::fromUtf8(" Dix prenant !"));
    EXPECT_EQ(f.label.palette().color(QPalette::WindowText), QColor(0, 255, 255));
    // The background takes no click.
    QTest::mouseClick(&f.display, Qt::LeftButton, {}, QPoint(2, 2));
    // Selecting the nine and the ten moved the expected rank from 8 to 10. The click on the
    // background must leave it there.
    EXPECT_EQ(f.game.ExpectedRank, 10);
}

TEST(CardDisplay, AHumanTurnPlayedWithTheMouse) {
    DisplayFixture f;
    HeadlessMainThread main(HeadlessMainThread::Mode::Queued);
    f.Give(kWest, {Card(3, 11)});
    f.Give(kNorth, {Card(3, 1)});
    f.Give(kEast, {Card(3, 2)});
    f.Give(kSouth, {Card(0, 4), Card(2, 5), Card(1, 6), Card(3, 12)});
    // Five different amounts, so that the points won can be matched to a pot: South ends with 50,
    // the amount in the fifth.
    f.game.Pots = {10, 20, 30, 40, 50};
    f.game.CurrentSeat = kSouth;
    f.game.ExpectedRank = 4;
    f.game.FreeStart = false;
    f.game.LastPlayer = kNorth;
    f.table.ShowPots();
    f.table.Seats().ShowCardPanel();
    f.table.ShowCurrentSeat();
    TPlayThread worker({f.game, f.settings, main, f.table, f.sound, Pacing{0.0}}, f.table.Panel());
    int turns = 0;
    // Set before the worker starts, so the first turn cannot be missed. It asks for a stop after
    // that turn, which lets the thread end and the results be read.
    worker.SetTurnObserver([&] {
        if (++turns == 1) f.game.StopRequested = true;
    });
    bool ended = false;
    worker.Start([&] { ended = true; });
    // Runs the calls waiting in `main` on this thread before each look at the condition, while
    // ProcessUntil handles Qt's events.
    const auto serve = [&](const std::function<bool()>& done) {
        return ProcessUntil([&] {
            main.ProcessPending();
            return done();
        });
    };
    // The clicks below change the game from this thread, so the worker must be suspended as well;
    // the flag alone does not show that it has stopped running.
    ASSERT_TRUE(serve([&] { return f.game.WaitingForHuman && worker.Suspended(); }));
    ASSERT_TRUE(f.table.ValidVisible);
    f.Click(Card(0, 4));
    f.Click(Card(2, 5));
    f.Click(Card(1, 6), Qt::RightButton);  // the seven of diamonds, claimed
    EXPECT_EQ(f.label.text(), QString::fromUtf8(" Sept prenant !"));
    ASSERT_TRUE(worker.ResumeHuman());
    ASSERT_TRUE(serve([&] { return ended; }));
    EXPECT_EQ(f.game.Seats[kSouth].Points, 50);
    EXPECT_EQ(f.game.TableCard, Card(1, 6));
    EXPECT_EQ(f.game.CurrentSeat, kWest);
    EXPECT_TRUE(f.game.Seats[kSouth].Hand.Contains(Card(3, 12)));
    // The five, six and seven have been played from a hand of four, which leaves the king of
    // hearts.
    EXPECT_EQ(f.game.Seats[kSouth].Hand.Count(), 1);
    EXPECT_EQ(f.label.text(), QString::fromUtf8(" sans Huit"));  // the run stops at the seven
    EXPECT_EQ(f.table.Statuses.back(), "Le tour de Ouest");
}

// What a screen reader finds in the panel: the cards shown, in slot order, each with its
// state; a covered card is neither selectable nor focusable, and says so.
struct ReadCard {
    QString Name;
    // The accessible description: "couverte", "sélectionnée", or empty for a card that is free and
    // not selected.
    QString State;
    // True only when the interface reports both focusable and selectable.
    bool Focusable = false;
    bool Selected = false;
    // Allows whole lists to be compared at once, so a missing, extra or misplaced card fails too.
    friend bool operator==(const ReadCard&, const ReadCard&) = default;
};

std::vector<ReadCard> ReadPanel(TCardDisplay& display) {
    std::vector<ReadCard> cards;
    // Qt keeps this interface in its cache and owns it, so it is not deleted here.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&display);
    EXPECT_EQ(list->role(), QAccessible::List);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* card = list->child(i);
        // The index must lead back to the same child, since assistive tools walk the list in both
        // directions.
        EXPECT_EQ(list->indexOfChild(card), i);
        EXPECT_FALSE(card->state().invisible) << card->text(QAccessible::Name).toStdString();
        cards.push_back({card->text(QAccessible::Name), card->text(QAccessible::Description),
                         card->state().focusable && card->state().selectable,
                         bool(card->state().selected)});
    }
    return cards;
}

TEST(CardDisplay, TheAccessibleListHoldsTheShownCardsWithTheirStates) {
    DisplayFixture f;
    // The five of clubs lies under the five of spades.
    f.SouthTurn({Card(0, 4), Card(2, 4), Card(0, 5), Card(3, 7)}, 4);
    const QString sel = QStringLiteral("sélectionnée");
    EXPECT_EQ(ReadPanel(f.display),
              (std::vector<ReadCard>{{"cinq de trèfle", "couverte", false, false},
                                     {"cinq de pique", "", true, false},
                                     {"six de trèfle", "", true, false},
                                     {"huit de coeur", "", true, false}}));
    // The five comes first because rank 4 is expected; it makes the six the next rank to select.
    f.Click(Card(2, 4));
    f.Click(Card(0, 5));
    EXPECT_EQ(ReadPanel(f.display),
              (std::vector<ReadCard>{{"cinq de trèfle", "couverte", false, false},
                                     {"cinq de pique", sel, true, true},
                                     {"six de trèfle", sel, true, true},
                                     {"huit de coeur", "", true, false}}));
    // Put down: the two cards leave the list; the five of clubs is on top again.
    ASSERT_FALSE(f.table.Panel().PlaySelection());
    EXPECT_EQ(ReadPanel(f.display), (std::vector<ReadCard>{{"cinq de trèfle", "", true, false},
                                                           {"huit de coeur", "", true, false}}));
    // Nothing of the cards put down stays on the pictures now out of view.
    for (TCardImage* picture : f.display.findChildren<TCardImage*>()) {
        // The list no longer offers these pictures, so they are queried directly. They are reused
        // by later rebuilds and must not keep an old name or state.
        if (!picture->isHidden()) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
        EXPECT_TRUE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(iface->text(QAccessible::Description).isEmpty());
        EXPECT_FALSE(iface->state().selected);
        EXPECT_FALSE(iface->state().focusable);
    }
}

// The panel as a single fill through the rounded shape draws it.
class WholeFillPanel final : public QWidget {
public:
    explicit WholeFillPanel(const QImage& background) : background_(background) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(background_));
        // The corner size is a diameter, while drawRoundedRect takes radii.
        const qreal radius = kCardPanelCornerSize / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    QImage background_;
};

// The panel copies its rows between the corners from a picture made once and
// fills only the corner bands through the rounded shape: the pixels are those
// of the whole shape filled at once, corners included, whatever the size.
TEST(CardDisplay, ThePreparedPanelRowsMatchTheWholeFill) {
    QImage texture(37, 23, QImage::Format_RGB32);  // smaller than the panel: it tiles
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            texture.setPixelColor(x, y, QColor((x * 7 + y * 3) % 256, (x * y) % 256, (y * 11) % 256));
    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
    const std::vector<QImage> pictures = FlatPictures(CardLayoutFor(800));
    // Neither size is a multiple of the texture, so cut tiles are covered too: 483 is 13 times 37
    // plus 2.
    for (const QSize size : {QSize(483, 363), QSize(301, 77)}) {
        TCardDisplay display(nullptr, table.Panel(), pictures, nullptr, 800);
        display.resize(size);
        display.SetPanelBackground(texture);
        WholeFillPanel reference(texture);
        reference.resize(size);
        const QImage shown = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage wanted = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The loop below reads both images by these bounds, so a wrong size must end the test
        // first.
        ASSERT_EQ(shown.size(), size);
        // One total per size instead of a check per pixel, which could report up to 175329
        // failures for the larger panel.
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) differing += shown.pixel(x, y) != wanted.pixel(x, y);
        EXPECT_EQ(differing, 0) << size.width() << "x" << size.height();
    }
}

}  // namespace
