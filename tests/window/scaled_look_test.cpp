// The table as it looks drawn larger: what the compass panel shows of whose turn it is, the
// seat names and badges drawn cleanly at the scale.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "cards/CardImage_CL.h"
#include "cards/DisplayCard_CL.h"
#include "cards/Textures.h"
#include "dialogs/Talon_CL.h"
#include "window/AnimationLayer.h"
#include "window/BoardDisplay.h"
#include "window/SeatBadge.h"
#include "window/TableAnimator.h"
#include "window/TableScaler.h"
#include "window/support/CommandsDriver.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kDesignWidth = 1032;
constexpr int kDesignHeight = 768;

// A window in which the table is drawn at `factor`.
void ScaleTable(TForm_CL& window, qreal factor) {
    ResizeWindow(window, QSize(qRound(kDesignWidth * factor), qRound(kDesignHeight * factor) + 90));
}

QLabel* SeatLabel(TForm_CL& window, int seat) {
    static constexpr const char* names[] = {"SeatWest", "SeatNorth", "SeatEast", "SeatSouth"};
    return window.TableSurface().findChild<QLabel*>(QString::fromUtf8(names[seat]));
}

// Where a widget of the table is on the window's grab.
QRect OnScreen(TForm_CL& window, const QWidget& widget) {
    const QRect inTable(widget.mapTo(&window.TableSurface(), QPoint(0, 0)), widget.size());
    return window.Scaler().MapToWindow(inTable);
}

bool Yellow(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 90; }
// The wood or felt of the table, where the panel's grey should be.
bool Tinted(QRgb pixel) { return std::abs(qRed(pixel) - qBlue(pixel)) > 12; }
bool Dark(QRgb pixel) { return qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

int CountIn(const QImage& image, const QRect& rect, bool (*kind)(QRgb)) {
    int count = 0;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += kind(image.pixel(x, y));
    return count;
}

// The pixels along the edges of a rectangle, one pixel each side of them.
int CountOnEdges(const QImage& image, const QRect& rect, bool (*kind)(QRgb)) {
    return CountIn(image, rect.adjusted(-1, -1, 1, 1), kind) -
           CountIn(image, rect.adjusted(2, 2, -2, -2), kind);
}

// The seat whose turn it is keeps its yellow name on the compass panel at every scale, the
// three others their black ones.
TEST_F(WindowTest, TheSeatWhoseTurnItIsShowsItsNameAtEveryScale) {
    MakeWindow();
    // Yellow pixels of each lit name at the design size, for comparison.
    ResizeWindow(*Window, QSize(kDesignWidth, kDesignHeight));
    ASSERT_FALSE(Window->Scaler().Scaled());
    std::array<int, kSeatCount> designYellow{};
    for (const int seat : {kSouth, kWest}) {
        Window->Board().ShowSeatLabelsFor(seat);
        QApplication::processEvents();
        const QImage grab = Window->grab().toImage();
        designYellow[seat] = CountIn(grab, OnScreen(*Window, *SeatLabel(*Window, seat)), Yellow);
        ASSERT_GT(designYellow[seat], 20) << seat;
    }
    for (const qreal factor : {1.5, 2.0}) {
        ScaleTable(*Window, factor);
        ASSERT_TRUE(Window->Scaler().Scaled());
        ASSERT_NEAR(Window->TableScale(), factor, 0.01);
        for (const int lit : {kSouth, kWest}) {
            SCOPED_TRACE(testing::Message() << "factor " << factor << ", seat " << lit);
            Window->Board().ShowSeatLabelsFor(lit);
            QApplication::processEvents();
            const QImage grab = Window->grab().toImage();
            for (int seat = 0; seat < kSeatCount; ++seat) {
                const QRect place = OnScreen(*Window, *SeatLabel(*Window, seat));
                if (seat == lit) {
                    // The name as large as the table: about factor² as many yellow pixels.
                    EXPECT_GT(CountIn(grab, place, Yellow), designYellow[lit] * factor * factor / 2)
                        << "the lit name at " << place.x() << "," << place.y();
                } else {
                    EXPECT_GT(CountIn(grab, place, Dark), 10 * factor * factor) << seat;
                    EXPECT_EQ(CountIn(grab, place, Yellow), 0) << seat;
                    // The panel's grey all around the name: no frame of table showing through.
                    EXPECT_EQ(CountOnEdges(grab, place, Tinted), 0) << seat;
                }
            }
        }
    }
}

// The mean difference of the colours of `image` at `at` and of `reference`.
double MeanDifference(const QImage& image, QPoint at, const QImage& reference) {
    double sum = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb a = image.pixel(at.x() + x, at.y() + y), b = reference.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * reference.width() * reference.height());
}

// The best match of `reference` about `at`: the view may round the table's place by a pixel.
double BestDifference(const QImage& image, QPoint at, const QImage& reference) {
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min(best, MeanDifference(image, at + QPoint(dx, dy), reference));
    return best;
}

// The badges above the computer seats are drawn at the screen's resolution, as the cards are:
// on the grab of the table at twice its size, each looks like the badge drawn at 40 x 40
// pixels, not like its 20 x 20 picture enlarged.
TEST_F(WindowTest, TheSeatBadgesAreDrawnAtTheScreensResolution) {
    MakeWindow();
    ScaleTable(*Window, 2);
    ASSERT_NEAR(Window->TableScale(), 2, 0.01);
    const QImage grab = Window->grab().toImage();
    const int factor = 2;
    const QColor ground = Window->TableSurface()
                              .findChild<QWidget*>(QStringLiteral("Panel1"))
                              ->palette()
                              .color(QPalette::Window);
    struct Badge {
        const char* Name;
        const char* Letter;
    };
    for (const Badge badge :
         {Badge{"SigleWest", "O"}, Badge{"SigleNorth", "N"}, Badge{"SigleEast", "E"}}) {
        SCOPED_TRACE(badge.Name);
        auto* label = Window->TableSurface().findChild<QLabel*>(QString::fromUtf8(badge.Name));
        ASSERT_NE(label, nullptr);
        // Its mapped place may take in one more pixel of a rounded edge.
        const QRect place(OnScreen(*Window, *label).topLeft(), label->size() * factor);
        QImage sharp(place.size(), QImage::Format_RGB32);
        sharp.fill(ground);
        {
            QPainter painter(&sharp);
            painter.scale(factor, factor);
            DrawSeatBadge(painter, QString::fromUtf8(badge.Letter));
        }
        QImage enlarged(place.size(), QImage::Format_RGB32);
        enlarged.fill(ground);
        {
            QPainter painter(&enlarged);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(enlarged.rect(), SeatBadgePicture(QString::fromUtf8(badge.Letter)));
        }
        const double toSharp = BestDifference(grab, place.topLeft(), sharp);
        const double toEnlarged = BestDifference(grab, place.topLeft(), enlarged);
        EXPECT_LT(toSharp, 2.0) << "enlarged: " << toEnlarged;
        EXPECT_LT(toSharp * 3, toEnlarged);
    }
}

bool Felt(QRgb pixel) {
    return qGreen(pixel) > qRed(pixel) + 8 && qGreen(pixel) > qBlue(pixel) + 8;
}

// The talon viewer drawn larger with the table: its felt whole, without the seams of its
// tiles, and the cards' rounded corners on that felt, not on squares of the table's colour.
TEST_F(WindowTest, TheScaledTalonViewerShowsItsCardsOnWholeFelt) {
    MakeWindow();
    Settings.TextureIndex = 0;  // the wood, whose colour is far from the felt's
    ApplyTextureColor(Settings);
    for (const qreal factor : {1.37, 1.5}) {
        SCOPED_TRACE(factor);
        ScaleTable(*Window, factor);
        ASSERT_NEAR(Window->TableScale(), factor, 0.01);
        QImage grab;
        std::vector<QRectF> cards;
        QRectF button;
        OnNextModal<TFormTalon>([&](TFormTalon& viewer) {
            grab = viewer.grab().toImage();
            for (TCardImage* card : viewer.CardImages) cards.push_back(card->geometry());
            button = viewer.Button1->geometry();
            viewer.reject();
        });
        Window->ShowTalonViewer();
        ASSERT_FALSE(grab.isNull());
        ASSERT_EQ(cards.size(), 4u);
        auto onScreen = [&](const QRectF& r) {
            return QRectF(r.topLeft() * factor, r.size() * factor);
        };
        auto covered = [&](int x, int y) {
            const QPointF centre(x + 0.5, y + 0.5);
            bool inside = onScreen(button).adjusted(-2, -2, 2, 2).contains(centre);
            for (const QRectF& card : cards)
                inside = inside || onScreen(card).adjusted(-1, -1, 1, 1).contains(centre);
            return inside;
        };
        // The mean brightness of a line of felt, across the grab (vertical: a column).
        auto lineMean = [&](int at, bool vertical) {
            double sum = 0;
            int count = 0;
            const int length = vertical ? grab.height() : grab.width();
            for (int i = 0; i < length; ++i) {
                const int x = vertical ? at : i, y = vertical ? i : at;
                if (covered(x, y)) continue;
                sum += qGray(grab.pixel(x, y));
                ++count;
            }
            return count ? sum / count : 0.0;
        };
        // The lines where the tiles meet look like the felt beside them.
        auto seams = [&](int tile, int extent, bool vertical) {
            for (int k = 1; tile * k * factor < extent - 4; ++k) {
                const int at = qFloor(tile * k * factor);
                const double beside = (lineMean(at - 3, vertical) + lineMean(at + 4, vertical)) / 2;
                for (int line = at - 1; line <= at + 1; ++line)
                    EXPECT_NEAR(lineMean(line, vertical), beside, 4)
                        << (vertical ? "x " : "y ") << line;
            }
        };
        seams(kTextureWidth, grab.width(), true);
        seams(kTextureHeight, grab.height(), false);
        // The outermost pixel of each rounded corner shows the felt.
        for (const QRectF& card : cards) {
            const QRect corners = onScreen(card).toRect().adjusted(1, 1, -2, -2);
            for (const QPoint p : {corners.topLeft(), corners.topRight(), corners.bottomLeft(),
                                   corners.bottomRight()})
                EXPECT_TRUE(Felt(grab.pixel(p)))
                    << p.x() << "," << p.y() << " " << QColor(grab.pixel(p)).name().toStdString();
        }
    }
}

// The highlighted look of a card put down, blended with the panel's blue.
bool Highlighted(QRgb pixel) {
    return qRed(pixel) > 140 && qBlue(pixel) > qRed(pixel) + 25 &&
           qBlue(pixel) > qGreen(pixel) + 25;
}

// A card a computer seat puts down shows once, flying to the talon: the panel keeps it
// highlighted until the run is taken off, but on the screen its slot shows the panel as it is
// without it.
TEST_F(WindowTest, ACardPutDownByAComputerSeatLeavesItsSlotAsItFlies) {
    PaceScale = 0.5;
    Settings.ConfirmSaveOnStop = false;
    Settings.AutoPass = false;
    Settings.ShowOpponentCards = true;
    SaveSettings(Settings, {});
    MakeWindow();
    ScaleTable(*Window, 1.5);
    ASSERT_TRUE(Window->Animator().Enabled());
    AnimationLayer* layer = Window->Animator().Layer();
    ASSERT_NE(layer, nullptr);
    TCardDisplay& panel = Window->CardDisplayWidget();
    Window->MenuNewPlayClick();
    int checked = 0;
    QElapsedTimer waited;
    waited.start();
    while (checked < 4 && waited.elapsed() < 120 * 1000) {
        QTest::qWait(5);
        // South passes each turn.
        if (Game.WaitingForHuman && Window->ValidButton().isVisible() && Game.PanelReady) {
            QTest::mouseClick(&Window->ValidButton(), Qt::LeftButton);
            continue;
        }
        if (Window->Sequencer().Phase() != GamePhase::Play || Game.WaitingForHuman ||
            Game.CurrentSeat == kSouth || Window->Panel().Face() != PanelFace::FaceUp ||
            layer->SpriteCount() == 0)
            continue;
        const QImage grab = Window->grab().toImage();
        for (int slot = 0; slot < kHandSlots; ++slot) {
            TCardImage* card = panel.SlotPicture(slot);
            if (!card || !Window->Panel().Slot(slot).Highlighted) continue;
            const QRect place = OnScreen(*Window, *card).adjusted(3, 3, -3, -3);
            EXPECT_EQ(CountIn(grab, place, Highlighted), 0) << "slot " << slot;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    Window->MenuStopPlayClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->AnyWorker(); }, 60 * 1000));
}

}  // namespace
