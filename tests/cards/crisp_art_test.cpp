// The art drawn from the SVG decks at a device pixel ratio: the pictures, the sets kept by
// CrispArt, the catalogue of decks, and the drawing helpers and widgets that show them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <memory>
#include <thread>

#include "cards/ArtWorker.h"
#include "cards/BoardArt.h"
#include "cards/CardDrawing.h"
#include "cards/CardPictures.h"
#include "cards/CrispArt.h"
#include "cards/DeckArt.h"
#include "cards/DeckCatalog.h"
#include "cards/DisplayCard_CL.h"
#include "cards/Textures.h"
#include "cards/support/GameFiles.h"
#include "cards/support/Pixels.h"
#include "headless/HeadlessTable.h"

namespace {

std::unique_ptr<SvgDeck> OpenDeck(const QString& id = QStringLiteral("ancient_french")) {
    QString error;
    auto deck = SvgDeck::Open(DeckCatalog().PathOf(id), &error);
    EXPECT_TRUE(deck) << error.toStdString();
    return deck;
}

// Mean absolute difference per channel of two images of the same size.
double MeanDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

// The image at `size`, its area averaged.
QImage Shrunk(const QImage& image, QSize size) {
    QImage plain = image;
    plain.setDevicePixelRatio(1);
    return plain.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Edge energy: the mean of the grey steps between neighbouring pixels. A picture drawn at
// more pixels has sharper edges than the smaller one stretched to its size.
double Sharpness(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        const uchar* next = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x)
            sum += std::abs(line[x] - line[x + 1]) + std::abs(line[x] - next[x]);
    }
    return sum / (grey.width() * grey.height());
}

bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                       b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<CardPictureSet> FileSet(int screenWidth) {
    return ReadCardPictureSet(ReadGameFile(CardPictureFileFor(screenWidth)), screenWidth);
}

}  // namespace

// ---- Pictures at a ratio ------------------------------------------------------------------

TEST(CrispPictures, ACardAtEachRatioHasItsDevicePixelsAndIsDrawnNotStretched) {
    auto deck = OpenDeck();
    ASSERT_TRUE(deck);
    const QImage one = deck->Render(51, 82, 123, 10);  // the king of hearts, as in the file
    struct Case {
        qreal Ratio;
        QSize Pixels;
    };
    const Case cases[] = {{1.5, {123, 185}}, {2, {164, 246}}, {2.5, {205, 308}}, {4, {328, 492}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ratio);
        const QImage crisp = deck->Render(51, 82, 123, 10, c.Ratio);
        EXPECT_EQ(crisp.size(), c.Pixels);
        EXPECT_EQ(crisp.devicePixelRatio(), c.Ratio);
        EXPECT_NEAR(crisp.deviceIndependentSize().width(), 82, 0.5);
        EXPECT_NEAR(crisp.deviceIndependentSize().height(), 123, 0.5);
        // The same picture: shrunk to the card's size it is the ratio-1 drawing, nearly.
        EXPECT_LT(MeanDifference(Shrunk(crisp, {82, 123}), one), 6.0);
        // And more of it: sharper than the ratio-1 drawing stretched to as many pixels.
        QImage stretched = one.scaled(c.Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(Sharpness(crisp), 1.4 * Sharpness(stretched));
    }
}

TEST(CrispPictures, AtRatioOneTheArtIsThatOfTheCardPictureFiles) {
    for (const auto& [width, layout] :
         {std::pair{800, LayoutClass::Small}, std::pair{1024, LayoutClass::Large}}) {
        SCOPED_TRACE(width);
        const std::optional<CardPictureSet> file = FileSet(width);
        ASSERT_TRUE(file);
        QString error;
        const std::optional<ArtSet> art = RenderArtSet(
            ArtKey{QStringLiteral("ancient_french"), layout, 1}, DeckCatalog(), &error);
        ASSERT_TRUE(art) << error.toStdString();
        ASSERT_EQ(art->ListCard.size(), 53u);
        for (int card : {0, 22, 39, 51, 52})
            EXPECT_TRUE(SamePixels(art->ListCard[card], file->ListCard[card])) << card;
        EXPECT_TRUE(SamePixels(art->BoardPicture, file->BoardPicture));
        EXPECT_TRUE(SamePixels(art->PanelBackground, file->PanelBackground));
        ASSERT_EQ(art->BousList.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(SamePixels(art->BousList[i], file->BousList[i]));
    }
}

TEST(CrispPictures, BoardCompassAndBackgroundAtRatioTwoAreTheSamePicturesSharper) {
    auto deck = OpenDeck();
    ASSERT_TRUE(deck);
    struct Case {
        const char* What;
        QImage One, Two;
    };
    const Case cases[] = {
        {"board", BoardPicture(LayoutClass::Large, *deck),
         BoardPicture(LayoutClass::Large, *deck, 2)},
        {"compass", CompassPicture(1), CompassPicture(1, 2)},
        {"panel", PanelBackgroundPicture(LayoutClass::Small),
         PanelBackgroundPicture(LayoutClass::Small, 2)},
        {"texture", TextureImage(2), TextureImageAt(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Two.size(), c.One.size() * 2);
        EXPECT_EQ(c.Two.devicePixelRatio(), 2.0);
        EXPECT_LT(MeanDifference(Shrunk(c.Two, c.One.size()), c.One), 8.0);
    }
    // The board's texts and cards are drawn at the finer pixels, not enlarged.
    const QImage board1 = cases[0].One, board2 = cases[0].Two;
    EXPECT_GT(Sharpness(board2),
              1.15 * Sharpness(board1.scaled(board2.size(), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)));
    // At ratio 1 the texture drawn anew is the cached one.
    EXPECT_TRUE(SamePixels(TextureImageAt(2, 1), TextureImage(2)));
    EXPECT_TRUE(TextureImageAt(2, 0).isNull());
    EXPECT_TRUE(TextureImageAt(6, 2).isNull());
}

// ---- The catalogue ------------------------------------------------------------------------

TEST(DeckCatalog, OnlyItsOwnIdsGiveAPath) {
    const DeckCatalog catalog;
    struct Case {
        const char* Id;
        bool Known;
    };
    const Case cases[] = {
        {"ancient_french", true},
        {"paris", true},
        {"guyenne-classic", true},
        {"bellot", true},
        {"anglo", false},  // installed, but not of French pattern
        {"Paris", false},
        {"paris.svgz", false},
        {"../cards/paris", false},
        {"/usr/share/aisleriot/cards/paris.svgz", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.Id);
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(catalog.Find(id) != nullptr, c.Known);
        EXPECT_EQ(catalog.PathOf(id).isEmpty(), !c.Known);
        if (c.Known) {
            EXPECT_EQ(catalog.PathOf(id), "/usr/share/aisleriot/cards/" + id + ".svgz");
            EXPECT_FALSE(catalog.Find(id)->Name.isEmpty());
            EXPECT_EQ(catalog.Resolve(id), id);  // gnome-cards-data is installed here
        } else {
            EXPECT_EQ(catalog.Resolve(id), "ancient_french");
        }
    }
    EXPECT_EQ(catalog.Decks().front().Id, "ancient_french");
    EXPECT_EQ(catalog.Decks().front().Name, QString::fromUtf8("Ancien français"));
}

TEST(DeckCatalog, OnlyTheDecksWhoseFileIsThereAreInstalled) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(DeckCatalog().PathOf(QStringLiteral("paris")),
                            folder.filePath(QStringLiteral("paris.svgz"))));
    QDir(folder.path()).mkdir(QStringLiteral("bellot.svgz"));  // a folder is no deck
    const DeckCatalog catalog(folder.path());
    const std::vector<DeckEntry> installed = catalog.InstalledDecks();
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].Id, "paris");
    EXPECT_EQ(catalog.Resolve(QStringLiteral("bellot")), "ancient_french");
    EXPECT_EQ(catalog.Resolve(QStringLiteral("paris")), "paris");
}

// ---- The worker and the cache ---------------------------------------------------------------

TEST(ArtWorker, RunsItsJobsInOrderOffTheCallingThreadAndStopsTheRunningOneWhenDestroyed) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<bool> longJobStarted{false}, longJobSawStop{false};
    bool cancelled = false;
    {
        ArtWorker worker;
        std::mutex mutex;
        for (int i = 0; i < 3; ++i)
            worker.Post([&, i](const std::atomic<bool>&) {
                std::lock_guard lock(mutex);
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        worker.Post([&](const std::atomic<bool>& stop) {
            longJobStarted = true;
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            longJobSawStop = true;
        });
        const ArtWorker::JobId never =
            worker.Post([&](const std::atomic<bool>&) { order.push_back(99); });
        cancelled = worker.Cancel(never);
        ASSERT_TRUE(ProcessUntil([&] { return longJobStarted.load(); }));
        EXPECT_FALSE(worker.Cancel(never));  // gone already
    }  // the destructor raises the stop flag and waits for the long job
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(longJobSawStop);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

struct CrispArtFixture : ::testing::Test {
    static ArtKey Key(qreal ratio, LayoutClass layout = LayoutClass::Small,
                      const char* deck = "ancient_french") {
        return ArtKey{QString::fromLatin1(deck), layout, ratio};
    }
    CrispArt art;
    QSignalSpy ready{&art, &CrispArt::Ready};
    QSignalSpy failed{&art, &CrispArt::Failed};
};

TEST_F(CrispArtFixture, ARequestedSetArrivesOnTheGuiThreadOnceAndIsThenFound) {
    const ArtKey key = Key(2, LayoutClass::Large, "paris");
    QThread* deliveredOn = nullptr;
    bool foundWhenReady = false;
    QObject::connect(&art, &CrispArt::Ready, &art, [&](const ArtKey& k) {
        deliveredOn = QThread::currentThread();
        foundWhenReady = art.Find(k, nullptr);
    });
    art.Request(key);
    art.Request(key);  // once per key
    // Not drawn in the call: the request waits for the thread that draws.
    EXPECT_TRUE(art.Pending(key));
    EXPECT_FALSE(art.Find(key, nullptr));
    ASSERT_TRUE(ProcessUntil([&] { return ready.count() > 0; }, 60000));
    ProcessUntil([] { return false; }, 100);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(foundWhenReady);
    EXPECT_FALSE(art.Pending(key));

    ArtSet set;
    ASSERT_TRUE(art.Find(key, &set));
    EXPECT_EQ(set.Key, key);
    ASSERT_EQ(set.ListCard.size(), 53u);
    ASSERT_EQ(set.BousList.size(), 5u);
    for (const QImage& card : set.ListCard) {
        EXPECT_EQ(card.size(), QSize(164, 246));
        EXPECT_EQ(card.devicePixelRatio(), 2.0);
    }
    EXPECT_EQ(set.BoardPicture.size(), QSize(532, 780));
    EXPECT_EQ(set.PanelBackground.size(), PlacementOf(LayoutClass::Large).CardPanel.size() * 2);
    EXPECT_EQ(set.BousList[4].size(), QSize(108, 110));
    // Another deck than the files': its own pictures.
    const std::optional<CardPictureSet> file = FileSet(1024);
    ASSERT_TRUE(file);
    EXPECT_GT(MeanDifference(Shrunk(set.ListCard[51], {82, 123}), file->ListCard[51]), 10.0);

    // Found again later; a request for a set ready draws nothing.
    art.Request(key);
    EXPECT_FALSE(art.Pending(key));
    // Its pictures go over those of a card picture set; the rest stays.
    CardPictureSet overlay = *file;
    ApplyArtSet(set, overlay);
    EXPECT_EQ(overlay.ListCard[3].cacheKey(), set.ListCard[3].cacheKey());
    EXPECT_EQ(overlay.BoardGeometry, file->BoardGeometry);
}

TEST_F(CrispArtFixture, KeepsTheLastThreeSetsAndDropsWaitingRequestsBeyondTwo) {
    const std::vector<ArtKey> keys = {Key(1, LayoutClass::Small, "bellot"), Key(1.25), Key(1.5),
                                      Key(1.75), Key(2)};
    for (const ArtKey& key : keys) art.Request(key);
    // One is drawn, two wait: the two after the first ones are dropped, whichever started.
    int pending = 0;
    for (const ArtKey& key : keys) pending += art.Pending(key) ? 1 : 0;
    EXPECT_EQ(pending, 3);
    EXPECT_TRUE(art.Pending(keys[3]));
    EXPECT_TRUE(art.Pending(keys[4]));
    ASSERT_TRUE(ProcessUntil([&] { return ready.count() == 3; }, 120000));
    ProcessUntil([] { return false; }, 100);
    EXPECT_EQ(ready.count(), 3);
    EXPECT_TRUE(art.Find(keys[3], nullptr));
    EXPECT_TRUE(art.Find(keys[4], nullptr));

    // Bounded: a fourth set drawn pushes out the one least recently found or drawn.
    ArtSet kept;
    const ArtKey oldest = qvariant_cast<ArtKey>(ready.at(0).at(0));
    ASSERT_TRUE(art.Find(oldest, &kept));  // now the newest
    const ArtKey extra = Key(3);
    art.Request(extra);
    ASSERT_TRUE(ProcessUntil([&] { return ready.count() == 4; }, 60000));
    EXPECT_TRUE(art.Find(extra, nullptr));
    EXPECT_TRUE(art.Find(oldest, nullptr));
    const ArtKey second = qvariant_cast<ArtKey>(ready.at(1).at(0));
    EXPECT_FALSE(art.Find(second, nullptr));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(CrispArtFixture, KeysItCannotDrawFailWithoutAPathBeingMade) {
    QTemporaryDir folder;  // a catalogue folder without any deck
    CrispArt empty(nullptr, DeckCatalog(folder.path()));
    QSignalSpy emptyFailed(&empty, &CrispArt::Failed);
    empty.Request(Key(2));
    art.Request(Key(2, LayoutClass::Small, "../ancient_french"));
    art.Request(Key(2, LayoutClass::Small, "anglo"));
    art.Request(Key(20));
    art.Request(Key(0));
    ASSERT_TRUE(ProcessUntil([&] { return failed.count() == 4 && emptyFailed.count() == 1; }));
    EXPECT_EQ(ready.count(), 0);
    EXPECT_TRUE(emptyFailed.at(0).at(1).toString().contains("not installed"));
    EXPECT_TRUE(failed.at(0).at(1).toString().contains("no deck"));
}

TEST_F(CrispArtFixture, DestroyedWhileDrawingItWaitsAndDeliversNothing) {
    QSignalSpy* spy = nullptr;
    {
        CrispArt shortLived;
        spy = new QSignalSpy(&shortLived, &CrispArt::Ready);
        shortLived.Request(Key(2, LayoutClass::Large));
        shortLived.Request(Key(3, LayoutClass::Large));
        QThread::msleep(20);  // drawing by now
    }
    ProcessUntil([] { return false; }, 200);
    EXPECT_EQ(spy->count(), 0);
    delete spy;
}

// ---- Drawing helpers and widgets at a ratio ---------------------------------------------------

TEST(CrispDrawing, CornersAndHighlightAtTheDevicePixelsOfThePicture) {
    auto deck = OpenDeck();
    ASSERT_TRUE(deck);
    const CardLayout& layout = CardLayoutOf(LayoutClass::Large);
    std::vector<QImage> one, two;
    for (int card = 0; card < 53; ++card) {
        one.push_back(deck->Render(card, 82, 123, layout.CornerSize));
        two.push_back(deck->Render(card, 82, 123, layout.CornerSize, 2));
    }
    const QImage drawn1 = DrawCardWithCorners(kCardBackPicture, one, Qt::red, layout);
    const QImage drawn2 = DrawCardWithCorners(kCardBackPicture, two, Qt::red, layout);
    ASSERT_EQ(drawn2.size(), QSize(164, 246));
    EXPECT_EQ(drawn2.devicePixelRatio(), 2.0);
    EXPECT_LT(MeanDifference(Shrunk(drawn2, {82, 123}), drawn1), 6.0);
    // The corner painted at the finer pixels: a rounding of radius 10 device pixels, fully
    // outside it at (2, 1) and (1, 2), fully inside at (4, 4).
    for (const QPoint p : {QPoint(0, 0), QPoint(163, 245), QPoint(2, 1), QPoint(1, 2)})
        EXPECT_TRUE(SameRgb(drawn2.pixelColor(p), Qt::red)) << p.x() << "," << p.y();
    EXPECT_TRUE(SameRgb(drawn2.pixelColor(4, 4), two[52].pixelColor(4, 4)));
    EXPECT_TRUE(SameRgb(drawn2.pixelColor(82, 123), two[52].pixelColor(82, 123)));

    const QImage lit = BlendHighlight(drawn2);
    EXPECT_EQ(lit.size(), drawn2.size());
    EXPECT_EQ(lit.devicePixelRatio(), 2.0);
    // A work image reused from a ratio-2 card to a ratio-1 card becomes a ratio-1 one.
    QImage work = drawn2;
    DrawCardWithCorners(0, one, Qt::red, layout, work);
    EXPECT_EQ(work.size(), QSize(82, 123));
    EXPECT_EQ(work.devicePixelRatio(), 1.0);
    EXPECT_TRUE(SamePixels(work, DrawCardWithCorners(0, one, Qt::red, layout)));
}

// The card panel with ratio-2 pictures and background, drawn into a ratio-2 image and under a
// painter scaled by 2 (the scaled table's view): each card is its composed picture pixel for
// pixel, each background pixel the background's own (the felt's grain is faint: a background
// drawn at ratio 1 and enlarged differs from it by well under one level on average).
TEST(CrispDrawing, TheCardPanelDrawsRatioTwoArtPixelForPixelAtItsLogicalSize) {
    auto deck = OpenDeck(QStringLiteral("guyenne-classic"));
    ASSERT_TRUE(deck);
    const LayoutClass layoutClass = LayoutClass::Small;
    const CardLayout& layout = CardLayoutOf(layoutClass);
    std::vector<QImage> pictures;
    for (int card = 0; card < 53; ++card)
        pictures.push_back(
            deck->Render(card, layout.CardWidth, layout.CardHeight, layout.CornerSize, 2));
    const QImage background = PanelBackgroundPicture(layoutClass, 2);

    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
    for (CardNo c : {CardNo(0), CardNo(14), CardNo(28), CardNo(42)}) game.Seats[kSouth].Hand.Add(c);
    RecomputeMarkedHeld(game);
    QLabel label;
    TCardDisplay display(nullptr, table.Panel(), pictures, &label, 800);
    display.resize(PlacementOf(layoutClass).CardPanel.size());
    display.SetPanelBackground(background);
    table.Panel().ShowHandFaceUp();
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));

    TCardImage* first = nullptr;
    for (int slot = 0; slot < kHandSlots && !first; ++slot) first = display.SlotPicture(slot);
    ASSERT_TRUE(first);
    const QImage composed = first->Picture();
    ASSERT_EQ(composed.size(), QSize(128, 192));
    EXPECT_EQ(composed.devicePixelRatio(), 2.0);

    for (const bool scaledPainter : {false, true}) {
        SCOPED_TRACE(scaledPainter ? "painter scaled by 2" : "ratio-2 image");
        QImage target(display.size() * 2, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::black);
        if (scaledPainter) {
            QPainter painter(&target);
            painter.scale(2, 2);
            display.render(&painter);
        } else {
            target.setDevicePixelRatio(2);
            display.render(&target);
            target.setDevicePixelRatio(1);
        }
        const QRect card(first->pos() * 2, composed.size());
        // Inside the card, away from the slot's edge: the composed card's own pixels.
        EXPECT_LT(MeanDifference(target.copy(card.adjusted(2, 2, -2, -2)),
                                 composed.copy(composed.rect().adjusted(2, 2, -2, -2))),
                  0.05);
        // The felt between the corners: the background's own device pixels.
        const QRect felt(QPoint(24, 60), QSize(40, 200));  // left of the first column
        EXPECT_LT(MeanDifference(target.copy(felt), background.copy(felt)), 0.05);
        // And in the band of the rounded corners, filled through the shape.
        const QRect band(QPoint(40, 12), QSize(28, 10));
        EXPECT_LT(MeanDifference(target.copy(band), background.copy(band)), 0.05);
    }
}
