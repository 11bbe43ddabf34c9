// The main window on a 1024 x 768 screen: its controls at the large layout's
// places, the board's start look, the display hooks and the close refusal.
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/DisplayLG.h"
#include "cards/Textures.h"
#include "dialogs/UnitSplash.h"
#include "window/SequencerView.h"
#include "window/SystemMenu.h"
#include "window/TableScaler.h"
#include "window/support/WindowFixture.h"

namespace {

// The two body colours of a pot counter: `kEmpty` while its text is "0", `kFilled` once it shows
// points. `CounterLook::Highlight` gives a third, yellow, and is checked apart.
const QColor kEmpty{248, 172, 88};
const QColor kFilled{111, 183, 255};
// The order matters: position k here is the counter of `Game.Pots[k]` and of `SetCounterText(k,
// ...)`. So "ScoreVT" at 1 shows `Game.Pots[1]`, and "ScoreRC" at 3 shows `Game.Pots[3]`.
// Reordering the names breaks the pot tests.
constexpr std::array<const char*, 5> kCounterNames = {"ScoreDC", "ScoreVT", "ScoreDP", "ScoreRC",
                                                      "ScoreSC"};

// `setPalette` and style changes both end up in the label's palette, so the colour is read there
// rather than from drawn pixels, where smoothed glyphs would blend it with the background.
QColor TextColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }

// Reads the expected compass pictures straight from the game's data file, apart from the window's
// own loading. Only `BousList` is set as a target. Entries are indexed by seat number, with the
// neutral picture at 4. A function returning a value cannot use `ASSERT_*`, so a failed load is
// merely recorded here and the callers check for five pictures before they index.
std::vector<QImage> CompassPicturesOfFile() {
    std::vector<QImage> compass;
    CardPictureTargets targets;
    targets.BousList = &compass;
    EXPECT_TRUE(LoadCardPicturesFrom(QStringLiteral(CL_GAME_DIR "/CL107_60.DAT"), 1024, targets));
    return compass;
}

}  // namespace

// A 1024 x 768 screen is the large layout's own: the table is drawn as laid out, scaling or not.
TEST_F(WindowTest, TheDesignScreenShowsTheTableAsLaidOut) {
    MakeWindow();
    // The two grabs differ in the scaling switch alone, so equal images show that the scaler adds
    // nothing at this size, not even a resampling blur.
    const QImage scaling = GrabWithScaling(*Window, true);
    EXPECT_FALSE(Window->Scaler().Scaled());
    EXPECT_EQ(scaling, GrabWithScaling(*Window, false));
}

TEST_F(WindowTest, ControlsSitAtTheLargeLayoutPlaces) {
    MakeWindow();
    EXPECT_TRUE(Window->isMaximized());
    // The table scales with the window (the default): no largest size; laid out for
    // 1032 x 768 at most when it does not.
    EXPECT_EQ(Window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Works on a copy: changing `fixed` has no effect on the window until `SetPreferences` hands
    // it back, and the size limit follows from that call.
    UserPreferences fixed = Window->Preferences();
    fixed.ScaleTable = false;
    Window->SetPreferences(fixed);
    EXPECT_EQ(Window->maximumSize(), QSize(1032, 768));
    // The width of the screen the window is laid out for, not the window's own width; the
    // rectangles below depend on it.
    EXPECT_EQ(Window->CurrentScreenWidth(), 1024);

    // Geometry is relative to the parent, not the screen. That is why "ImageTalon" sits at 0,0
    // with a size of 82 x 123, the same size as "Panel2".
    EXPECT_EQ(Find("CardPanel")->geometry(), QRect(394, 45, 618, 473));
    EXPECT_EQ(Find("Panel1")->geometry(), QRect(148, 445, 169, 137));
    EXPECT_EQ(Find("Panel2")->geometry(), QRect(26, 445, 82, 123));
    EXPECT_EQ(Find("ImageTalon")->geometry(), QRect(0, 0, 82, 123));
    auto* valid = Find<QPushButton>("ButtonValid");
    EXPECT_EQ(valid->geometry(), QRect(448, 560, 75, 25));
    EXPECT_EQ(valid->text(), QStringLiteral("Valider"));
    EXPECT_FALSE(valid->isVisible());

    EXPECT_EQ(Find("Boussole")->geometry(), QRect(58, 47, 54, 55));
    EXPECT_EQ(Find("SigleWest")->geometry(), QRect(23, 42, 20, 20));
    EXPECT_EQ(Find("SigleNorth")->geometry(), QRect(76, 4, 20, 20));
    EXPECT_EQ(Find("SigleEast")->geometry(), QRect(127, 42, 20, 20));
    // Seat labels are compared by position alone, as their sizes depend on the font and would
    // differ between machines.
    EXPECT_EQ(Find("SeatWest")->pos(), QPoint(11, 67));
    EXPECT_EQ(Find("SeatNorth")->pos(), QPoint(70, 27));
    EXPECT_EQ(Find("SeatEast")->pos(), QPoint(124, 67));
    EXPECT_EQ(Find("SeatSouth")->pos(), QPoint(71, 108));  // "Sud ": 85 - 7 * 2
    EXPECT_EQ(Find<QLabel>("SeatSouth")->text(), QStringLiteral("Sud "));

    // The board picture, the counters and the player label where the card
    // picture file puts them.
    QFile file(QStringLiteral(CL_GAME_DIR "/CL107_60.DAT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected places come from the same file the layout uses, so a picture file with other
    // coordinates needs no change here. The result is optional and is checked before it is
    // dereferenced.
    const auto set = ReadCardPictureSet(file.readAll(), 1024);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(Find("Image1")->geometry(), set->BoardGeometry);
    // The label's properties come as name and value pairs; the geometry is picked out by name
    // because the others are of no interest here.
    for (const auto& [name, value] : set->PlayerLabel) {
        if (name == "geometry") {
            EXPECT_EQ(Find("Display_Player")->geometry(), value.toRect());
        }
    }

    // The card panel lies behind every other control of the board.
    EXPECT_EQ(Find("ClientArea")->children().value(0), Find("CardPanel"));
}

// How the top-left corner of a rounded panel looks: on the board, the board's texture at
// the very corner; drawn alone on a transparent picture, opaque inside and with smoothed
// (partly transparent) pixels along the curve.
struct CornerLook {
    bool BoardAtTheCorner = false;
    bool OpaqueInside = false;
    int Blended = 0;
};

// Looks at the panel twice. The grab of the whole board shows what lies under the cut-off corner;
// the panel drawn alone shows its own alpha, which the board's opaque texture would hide.
// `cornerSize` is the full diameter of the rounding, so the curve lies within the first
// `cornerSize / 2` pixels each way.
CornerLook TopLeftCorner(QWidget* board, QWidget* panel, const QImage& tile, int cornerSize) {
    CornerLook look;
    const QImage shot = board->grab().toImage();
    // The texture starts at the board's origin, not the panel's, so the corner must be in board
    // coordinates before the modulo picks the matching tile pixel.
    const QPoint at = panel->mapTo(board, QPoint());
    look.BoardAtTheCorner =
        PixelAt(shot, at.x(), at.y()) == PixelAt(tile, at.x() % tile.width(), at.y() % tile.height());

    QImage alone(panel->size(), QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` has undefined contents. Without this fill, leftover memory could pass for
    // drawn or blended pixels.
    alone.fill(Qt::transparent);
    // Passing `DrawChildren` alone leaves out `DrawWindowBackground`, which is on by default and
    // would fill the corners, leaving nothing transparent to measure.
    panel->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
    const int r = cornerSize / 2;
    look.OpaqueInside = qAlpha(alone.pixel(r, r)) == 255;
    // Counts alpha values strictly between 0 and 255 in the corner square. With a corner size of
    // 40 that is 20 x 20 pixels, and the point tested as inside is (20, 20).
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x)
            if (const int alpha = qAlpha(alone.pixel(x, y)); alpha > 0 && alpha < 255) ++look.Blended;
    return look;
}

TEST_F(WindowTest, PanelsAreRoundedRectanglesWithSmoothCorners) {
    MakeWindow();
    QWidget* board = Find("ClientArea");
    const QImage tile = TextureImage(Settings.TextureIndex);
    // The corner sizes must match those the panels are drawn with; a wrong one moves the sampled
    // square and the inside point.
    const struct {
        const char* Name;
        int CornerSize;
    } panels[] = {{"Panel1", 40}, {"CardPanel", kCardPanelCornerSize}};
    for (const auto& panel : panels) {
        const CornerLook look = TopLeftCorner(board, Find(panel.Name), tile, panel.CornerSize);
        EXPECT_TRUE(look.BoardAtTheCorner) << panel.Name;
        EXPECT_TRUE(look.OpaqueInside) << panel.Name;
        // A curve drawn without smoothing has pixels of alpha 0 or 255 and nothing between, so it
        // would count 0 here. Four is a low bound that does not tie the test to one exact
        // rasterisation.
        EXPECT_GE(look.Blended, 4) << panel.Name << ": stair-step corner";
    }
}

TEST_F(WindowTest, TheTextureIsTiledOverTheBoard) {
    MakeWindow();
    QWidget* board = Find("ClientArea");
    const QImage shot = board->grab().toImage();
    const QImage tile = TextureImage(Settings.TextureIndex);
    // Points that no control covers, below the compass and left of the cards.
    for (const QPoint p : {QPoint(330, 600), QPoint(130, 620), QPoint(360, 20)}) {
        // Keeps the sample inside the grabbed picture, so a board that came out too low stops the
        // test here instead of reading outside the image.
        ASSERT_LT(p.y(), shot.height());
        // The tile measures 125 x 59 and repeats from the board's origin. The point (330, 600)
        // therefore matches tile pixel (80, 10), since 330 - 2 * 125 = 80 and 600 - 10 * 59 = 10.
        EXPECT_EQ(PixelAt(shot, p.x(), p.y()), PixelAt(tile, p.x() % 125, p.y() % 59))
            << p.x() << "," << p.y();
    }
}

TEST_F(WindowTest, StatusBarNamesThePlayerThenEverySeatsPoints) {
    // Built but not yet shown: at this stage the first panel holds the bare name, and the points
    // join it once the window is up. Both states are checked.
    MakeWindow(false);
    // The byte array behind `constData()` is a temporary that lives until the end of the return
    // statement, long enough for the lookup by name.
    auto panel = [this](int i) {
        return Find<QLabel>(QStringLiteral("StatusPanel%1").arg(i).toUtf8().constData());
    };
    EXPECT_EQ(panel(0)->text(), QStringLiteral("Sud "));
    // South comes first and is wider, having to hold a name the player chooses. The other three
    // follow in the order West, North, East.
    const std::array<int, 4> widths = {150, 110, 110, 110};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i)->width(), widths[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Find<QStatusBar>("StatusBar1")->height(), 21);

    ShowAndSettle();
    EXPECT_EQ(panel(0)->text(), QStringLiteral("Sud  : 1000"));
    EXPECT_EQ(panel(1)->text(), QStringLiteral("Ouest : 1000"));
    EXPECT_EQ(panel(2)->text(), QStringLiteral("Nord : 1000"));
    EXPECT_EQ(panel(3)->text(), QStringLiteral("Est : 1000"));
    EXPECT_EQ(panel(4)->text(), QString());  // no key help while no turn waits for the player

    // Points are the signed 16 bits the saved game keeps.
    Game.Seats[kWest].Points = 40000;
    Game.Seats[kSouth].Points = -25;
    // Changing `Game` does not redraw anything by itself; the board has to be told to show the
    // points again.
    Window->Board().ShowSeatPoints();
    // 40000 does not fit in a signed 16-bit number and wraps: 40000 - 65536 = -25536. The panel
    // shows the wrapped value, the one a saved game would give back.
    EXPECT_EQ(panel(1)->text(), QStringLiteral("Ouest : -25536"));
    EXPECT_EQ(panel(0)->text(), QStringLiteral("Sud  : -25"));
}

TEST_F(WindowTest, TheBoardStartsEmpty) {
    MakeWindow();
    for (const char* name : kCounterNames) {
        auto* counter = Find<TDisplayLG>(name);
        // The next lines dereference the pointer, so a missing counter has to end the test here
        // instead of crashing it.
        ASSERT_NE(counter, nullptr) << name;
        EXPECT_EQ(counter->GetText(), QStringLiteral("0")) << name;
        EXPECT_EQ(counter->GetColor(), kEmpty) << name;
    }
    EXPECT_EQ(Find<QLabel>("Display_Player")->text(), QStringLiteral(" "));
    EXPECT_EQ(Game.TableCard, kNoCard);
    // The compass shows no seat: the neutral picture.
    const auto compass = CompassPicturesOfFile();
    // Guards the index 4 below, as a failed load returns an empty list.
    ASSERT_EQ(compass.size(), 5u);
    // `QImage` comparison takes the format into account, and the trip through a pixmap may change
    // it. Converting both sides to ARGB32 leaves the pixels as the sole difference.
    EXPECT_EQ(Find<QLabel>("Boussole")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              compass[4].convertToFormat(QImage::Format_ARGB32));
    for (int s = 0; s < kSeatCount; ++s) {
        EXPECT_EQ(Game.Seats[static_cast<std::size_t>(s)].Points, 1000);
        EXPECT_FALSE(Find<QLabel>(std::array{"SeatWest", "SeatNorth", "SeatEast",
                                             "SeatSouth"}[static_cast<std::size_t>(s)])
                         ->font()
                         .bold());
    }
}

TEST_F(WindowTest, ShowPotsColoursByContentAndTouchesOnlyChangedCounters) {
    MakeWindow();
    // Mixes empty and filled compartments, so a colour applied to the whole row or shifted by one
    // place would show up.
    Game.Pots = {0, 50, 0, 120, 0};
    Window->Board().ShowPots();
    const std::array<QString, 5> texts = {QStringLiteral("0"), QStringLiteral("50"),
                                          QStringLiteral("0"), QStringLiteral("120"),
                                          QStringLiteral("0")};
    for (std::size_t k = 0; k < 5; ++k) {
        auto* counter = Find<TDisplayLG>(kCounterNames[k]);
        EXPECT_EQ(counter->GetText(), texts[k]) << k;
        EXPECT_EQ(counter->GetColor(), texts[k] == QStringLiteral("0") ? kEmpty : kFilled) << k;
    }
    // Mark every counter; the same pots again leave the marks alone.
    for (const char* name : kCounterNames) Find<TDisplayLG>(name)->SetColor(Qt::magenta);
    // Magenta is neither of the two colours `ShowPots` uses here, so a counter still magenta
    // afterwards was not written to.
    Window->Board().ShowPots();
    for (const char* name : kCounterNames)
        EXPECT_EQ(Find<TDisplayLG>(name)->GetColor(), QColor(Qt::magenta)) << name;
    // One compartment changes: only its counter is touched.
    Game.Pots[3] = 0;
    // Compartment 3 goes from 120 to 0, so "ScoreRC" is redrawn in the empty colour. "ScoreVT"
    // still stands at 50 and keeps its magenta mark, which shows that one change does not repaint
    // the row.
    Window->Board().ShowPots();
    EXPECT_EQ(Find<TDisplayLG>("ScoreRC")->GetColor(), kEmpty);
    EXPECT_EQ(Find<TDisplayLG>("ScoreRC")->GetText(), QStringLiteral("0"));
    EXPECT_EQ(Find<TDisplayLG>("ScoreVT")->GetColor(), QColor(Qt::magenta));
}

TEST_F(WindowTest, CounterHooksOfTheWorkers) {
    MakeWindow();
    // These hooks set a counter directly, without going through `Game.Pots`: "70" is shown
    // although the test leaves the pots as they were. The look and the text are separate calls.
    Window->Board().SetCounterLook(1, CounterLook::Highlight);
    Window->Board().SetCounterText(1, "70");
    auto* counter = Find<TDisplayLG>("ScoreVT");
    EXPECT_EQ(counter->GetColor(), QColor(255, 255, 0));
    EXPECT_EQ(counter->GetFontColor(), QColor(0, 0, 0));
    EXPECT_EQ(Window->Board().CounterText(1), "70");
    Window->Board().SetValidVisible(true);
    EXPECT_TRUE(Find("ButtonValid")->isVisible());
    Window->Board().SetValidVisible(false);
    EXPECT_FALSE(Find("ButtonValid")->isVisible());
    // The status text goes into the same label that `ShowPlayerLabel` writes, so whichever is
    // called last is what the player sees.
    Window->Board().SetStatus("Ouest donne");
    EXPECT_EQ(Find<QLabel>("Display_Player")->text(), QStringLiteral("Ouest donne"));
    EXPECT_EQ(TextColour(*Find<QLabel>("Display_Player")), QColor(255, 255, 0));
}

TEST_F(WindowTest, PlayerLabelByMode) {
    MakeWindow();
    auto* label = Find<QLabel>("Display_Player");
    // Both the winner text and the seat name are built from the current seat, so it has to be set
    // before the modes are tried.
    Game.CurrentSeat = kNorth;
    struct Case {
        PlayerLabelMode Mode;
        QString Text;
        QColor Colour;
    };
    // The sequencer asks for the mode; the label follows it.
    for (const Case& c :
         {Case{PlayerLabelMode::Winner, QStringLiteral("Nord gagne la partie félicitation!"),
               QColor(0, 255, 0)},
          Case{PlayerLabelMode::SeatName, QStringLiteral("Nord"), QColor(255, 255, 0)},
          Case{PlayerLabelMode::Blank, QStringLiteral(" "), QColor(255, 255, 0)}}) {
        // Goes through the interface the sequencer uses, not the board directly. The blank case
        // runs last, after two real texts, so it has something to clear.
        Window->SequencerView().ShowPlayerLabel(c.Mode);
        EXPECT_EQ(label->text(), c.Text);
        EXPECT_EQ(TextColour(*label), c.Colour);
    }
}

// `LastPlayerKnown` decides whether `LastPlayer` is used at all: with East known, picture `kEast`
// is shown; once the flag is cleared, the neutral picture 4 comes back. The known seat is shown
// first so that the return to neutral is a visible change.
TEST_F(WindowTest, CompassShowsTheLastPlayerOnlyWhenKnown) {
    MakeWindow();
    const auto compass = CompassPicturesOfFile();
    ASSERT_EQ(compass.size(), 5u);
    auto shown = [this] {
        return Find<QLabel>("Boussole")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    Game.LastPlayer = kEast;
    Game.LastPlayerKnown = true;
    Window->Board().ShowLastPlayer();
    EXPECT_EQ(shown(), compass[kEast].convertToFormat(QImage::Format_ARGB32));
    Game.LastPlayer = kNoSeat;  // its start value is never drawn
    Game.LastPlayerKnown = false;
    Window->Board().ShowLastPlayer();
    EXPECT_EQ(shown(), compass[4].convertToFormat(QImage::Format_ARGB32));
}

// The corners outside the card's rounding are coloured in the picture itself. After a texture
// change the colour must therefore be applied first and the table card shown again afterwards, or
// the label would keep the picture with the old corners.
TEST_F(WindowTest, TalonPictureCornersTakeTheTextureColour) {
    MakeWindow();
    Settings.TextureIndex = 3;
    ApplyTextureColor(Settings);
    Window->Board().ShowTableCard();
    const QImage talon = Find<QLabel>("ImageTalon")->pixmap().toImage();
    ASSERT_EQ(talon.size(), QSize(82, 123));
    // The outermost pixels of an 82 x 123 picture: the last column is 81 and the last row 122.
    for (const QPoint p : {QPoint(0, 0), QPoint(81, 0), QPoint(0, 122), QPoint(81, 122)})
        EXPECT_EQ(PixelAt(talon, p.x(), p.y()), QColor(224, 208, 192)) << p.x() << "," << p.y();
    // The middle of the card must differ, otherwise a picture filled entirely with the corner
    // colour would pass.
    EXPECT_NE(PixelAt(talon, 41, 61), QColor(224, 208, 192));
}

TEST_F(WindowTest, SeatLabelLooks) {
    MakeWindow();
    // Listed in seat-number order, so the index can be compared with `kEast` directly.
    const std::array<const char*, 4> names = {"SeatWest", "SeatNorth", "SeatEast", "SeatSouth"};
    Window->Board().ShowSeatLabelsFor(kEast);
    for (std::size_t s = 0; s < 4; ++s) {
        auto* label = Find<QLabel>(names[s]);
        const bool east = s == kEast;
        EXPECT_EQ(label->font().bold(), east) << names[s];
        EXPECT_EQ(TextColour(*label), east ? QColor(255, 255, 0) : QColor(0, 0, 0)) << names[s];
        // The highlight changes weight and text colour but not the background, which is the
        // ordinary button colour for highlighted and normal labels alike.
        EXPECT_EQ(label->palette().color(QPalette::Window),
                  QApplication::palette().color(QPalette::Button));
    }
    // The normal looks of the end of play lower PanelReady: the panel redraws.
    Game.PanelReady = true;
    // The flag was raised just before, so finding it down proves that this call lowered it.
    Window->Seats().SetLabelsNormal();
    EXPECT_FALSE(Game.PanelReady);
    for (const char* name : names) EXPECT_FALSE(Find<QLabel>(name)->font().bold()) << name;

    // The current seat: highlighted; PanelReady raised only during the human's turn.
    Game.CurrentSeat = kNorth;
    Game.WaitingForHuman = true;
    Window->Board().ShowCurrentSeat();
    EXPECT_TRUE(Find<QLabel>("SeatNorth")->font().bold());
    EXPECT_TRUE(Game.PanelReady);
    Game.WaitingForHuman = false;
    // `PanelReady` is still up from the previous call. Finding it down now shows that the function
    // writes the flag both ways, and does not merely raise it during the human's turn.
    Window->Board().ShowCurrentSeat();
    EXPECT_FALSE(Game.PanelReady);
}

TEST_F(WindowTest, MenusStartIdle) {
    MakeWindow();
    const auto menus = Find<QMenuBar>("MainMenu1")->actions();
    // The captions below are read by index, so the count must hold first.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Jeu "));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Options"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Aide"));

    struct Item {
        const char* Name;
        const char* Caption;
        bool Enabled;
        QKeySequence Key;
    };
    for (const Item& item : {
             Item{"MenuNewPlay", "&Nouvelle partie", true, {}},
             Item{"MenuLoadPlay", "&Charger une partie", true, QKeySequence(Qt::Key_F2)},
             Item{"MenuStopPlay", "Sus&pendre la partie", false, {}},
             Item{"MenuSavePlay", "&Sauvegarder la partie", false, QKeySequence(Qt::Key_F3)},
             Item{"SaveAsPlay", "Sauvegarder la partie so&us...", false, {}},
             Item{"MenuQuit", "&Quitter le Corbelune", true, {}},
             Item{"ConfigConfort", "&Confort", true, {}},
             Item{"ConfigGame", "Con&figuration du jeu", true, {}},
             Item{"VisuScores", "&Scores et Classement", true, {}},
             Item{"VisuTalon", "&Visu Talon", false, {}},
             Item{"MenuHelp1", "&Rubriques d'aide", true, QKeySequence(Qt::Key_F1)},
             Item{"MenuAbout", "&A propos...", true, {}},
             Item{"MenuHint", "C&onseil", false, QKeySequence(Qt::Key_H)},
         }) {
        // Actions are looked up by object name, not caption; renaming one in the window breaks
        // this lookup even if the menu looks the same.
        auto* action = Find<QAction>(item.Name);
        ASSERT_NE(action, nullptr) << item.Name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.Caption)) << item.Name;
        EXPECT_EQ(action->isEnabled(), item.Enabled) << item.Name;
        EXPECT_EQ(action->shortcut(), item.Key) << item.Name;
    }
    EXPECT_EQ(Find<QMenu>("MenuPlay")->defaultAction(), Find<QAction>("MenuQuit"));

    // What the sequencer publishes for a running game, then for a table at rest.
    CommandStates running;
    // Stopping and saving go on while starting, loading and closing go off. One structure drives
    // both the menu bar and the system menu, so the two cannot drift apart within a publication.
    running.StopPlay = running.SavePlay = running.SaveAs = running.SystemSuspend = true;
    running.NewPlay = running.LoadPlay = running.SystemClose = false;
    Window->SequencerView().CommandsChanged(running);
    EXPECT_TRUE(Find<QAction>("MenuStopPlay")->isEnabled());
    EXPECT_FALSE(Find<QAction>("MenuNewPlay")->isEnabled());
    EXPECT_TRUE(Find<QAction>("MenuSavePlay")->isEnabled());
    EXPECT_FALSE(Find<QAction>("MenuLoadPlay")->isEnabled());
    EXPECT_FALSE(Window->SysMenu().ItemEnabled(SystemMenu::kClose));
    EXPECT_TRUE(Window->SysMenu().ItemEnabled(SystemMenu::kSuspend));
    // A default-made `CommandStates` stands for the table at rest. Publishing it after the running
    // state checks that the system menu entries switch back.
    Window->SequencerView().CommandsChanged(CommandStates{});
    EXPECT_TRUE(Window->SysMenu().ItemEnabled(SystemMenu::kClose));
    EXPECT_FALSE(Window->SysMenu().ItemEnabled(SystemMenu::kSuspend));
}

TEST_F(WindowTest, SystemMenuHasItsEightPositionsAndOpensOnAltSpaceAndRightClick) {
    MakeWindow();
    SystemMenu& menu = Window->SysMenu();
    const std::array<const char*, 8> captions = {"&Restaurer", "&Déplacer",           "&Taille",
                                                 "Réd&uire",   "Agra&ndir",           "",
                                                 "&Fermer",    "&Suspendre la partie"};
    // Entries are addressed by position, and the separator counts as one. Adding or removing an
    // entry shifts the positions behind `kClose` and `kSuspend`.
    ASSERT_EQ(menu.Menu()->actions().size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The captions are UTF-8 literals with accented letters, so they are decoded explicitly
        // before the comparison.
        EXPECT_EQ(menu.Item(i)->text(), QString::fromUtf8(captions[static_cast<std::size_t>(i)]));
        EXPECT_EQ(menu.Item(i)->isSeparator(), i == 5);
    }
    EXPECT_TRUE(menu.ItemEnabled(SystemMenu::kClose));
    EXPECT_FALSE(menu.ItemEnabled(SystemMenu::kSuspend));

    Window->activateWindow();
    // Key presses and popups depend on the window being active, and activation is asynchronous, so
    // the test waits for it before pressing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(Window.get(), Qt::Key_Space, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.Menu()->isVisible(); }, 2000));
    // Maximised: restore, move, size, close offered; maximise greyed.
    EXPECT_TRUE(menu.Item(0)->isEnabled());
    // On a maximised window, entry 0 (restore) is on, while entries 1 (move) and 4 (maximise) are
    // greyed.
    EXPECT_FALSE(menu.Item(1)->isEnabled());
    EXPECT_FALSE(menu.Item(4)->isEnabled());
    EXPECT_FALSE(menu.Item(SystemMenu::kSuspend)->isEnabled());
    // The menu has to be closed before the right click is tried, or the next wait would be met by
    // the menu still open from the keyboard.
    menu.Menu()->hide();

    auto* bar = Find<QMenuBar>("MainMenu1");
    const QPoint empty(bar->width() - 20, bar->height() / 2);
    // Makes sure the click lands on bare menu bar and not on one of the titles, where it would
    // test something else.
    ASSERT_EQ(bar->actionAt(empty), nullptr);
    QTest::mouseClick(bar, Qt::RightButton, {}, empty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.Menu()->isVisible(); }, 2000));
    menu.Menu()->hide();
}

TEST_F(WindowTest, CloseIsRefusedWhileARoundIsDealtOrAWorkerRuns) {
    MakeWindow();
    Game.Dealt = true;
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    // A refused close must leave the sound running; the stop is due when the window really closes.
    EXPECT_EQ(SoundLog->Stops, 0);
    Game.Dealt = false;

    // The first round setup runs with Dealt still clear: still refused.
    Settings.ConfirmSaveOnStop = false;
    Window->MenuNewPlayClick();
    // Without a live worker the refusal below would prove nothing, because `Dealt` has just been
    // cleared.
    ASSERT_TRUE(Window->AnyWorker());
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    Window->MenuStopPlayClick();
    // Both conditions are needed: the phase and the workers are tracked separately, and a worker
    // that is still running is enough to refuse the close.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window->Sequencer().Phase() == GamePhase::Idle && !Window->AnyWorker(); },
        30000));
    // The request has to be used up by the stop; one left standing could end the next game as soon
    // as it starts.
    ASSERT_FALSE(Game.StopRequested);

    // Idle: the sound stops and the window closes.
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(Window->isVisible());
    // Exactly one stop over three attempts to close, so the two refusals did not touch the sound.
    EXPECT_EQ(SoundLog->Stops, 1);
}

TEST_F(WindowTest, TheSoundCollectionIsLoadedOnceShown) {
    MakeWindow(false);
    EXPECT_TRUE(SoundLog->Loaded.empty());
    ShowAndSettle();
    EXPECT_EQ(SoundLog->Loaded, std::vector<std::string>{"CL_Sound.dat"});
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Jeu du Corbelune"));
    // Shown again after a minimise: nothing is loaded a second time.
    Window->showMinimized();
    // Brings the minimised window back maximised, as the checks below require, rather than at its
    // normal size.
    Window->ShowFromAnotherCopy();
    // Serves events for a moment, so that a second load posted by the showing would be recorded
    // before the count is read.
    QTest::qWait(50);
    EXPECT_EQ(SoundLog->Loaded.size(), 1u);
    EXPECT_TRUE(Window->isMaximized());
    EXPECT_FALSE(Window->isMinimized());
}

// Notes every splash screen shown and whether one is still open.
class SplashWatcher final : public QObject {
public:
    int Shown = 0;
    // Looks at the live top-level windows on every call instead of keeping a flag, so a splash
    // screen that was hidden or destroyed no longer counts.
    bool Open() const {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TSplatch*>(widget) && widget->isVisible()) return true;
        return false;
    }

protected:
    // Installed on the application, this sees the events of its objects before they do. It returns
    // false throughout, so the events go on to their receivers and watching changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TSplatch*>(watched)) ++Shown;
        return false;
    }
};

TEST_F(WindowTest, TheSplashScreenClosesByItselfBeforeTheSoundsAreLoaded) {
    SplashWatcher watcher;
    qApp->installEventFilter(&watcher);
    // Starts as true so that the test fails if the load callback is never run.
    bool splashOpenAtLoad = true;
    // Runs at the moment of the load, which is the point in time that matters; a check after
    // `MakeWindow` could not tell which of the two came first.
    SoundLog->OnLoad = [&] { splashOpenAtLoad = watcher.Open(); };
    MakeWindow(true, true);  // returns once the sounds were asked for: no input given
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.Shown, 1);
    EXPECT_FALSE(splashOpenAtLoad);
    EXPECT_FALSE(watcher.Open());
    EXPECT_EQ(SoundLog->Loaded.size(), 1u);
}

TEST_F(WindowTest, SouthsLabelFollowsTheLengthOfTheName) {
    Settings.PlayerName = "Maximilien";  // 10 characters
    // The name is saved before the window is built, so that the settings file read at start-up
    // carries it too.
    ASSERT_TRUE(SaveSettings(Settings, [](const std::string&) {}));
    MakeWindow(false);
    // Ten characters move the label left by half of them at 7 pixels each: 85 - 7 * 5 = 50.
    EXPECT_EQ(Find("SeatSouth")->pos(), QPoint(50, 108));
    EXPECT_EQ(Find<QLabel>("SeatSouth")->text(), QStringLiteral("Maximilien"));
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QStringLiteral("Maximilien"));
}

TEST_F(WindowTest, AScreenWidthChangeIsFollowedAtTheNextPaint) {
    ScreenWidth = 1024;
    MakeWindow();
    ScreenWidth = 800;
    EXPECT_EQ(Window->CurrentScreenWidth(), 1024);  // nothing before the paint
    Window->ScreenChanged();
    // `ScreenChanged` does not change the layout on the spot; the new width is taken over while
    // events are served, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window->CurrentScreenWidth() == 800; }, 5000));
    EXPECT_EQ(Find("CardPanel")->geometry(), QRect(308, 45, 483, 363));
    EXPECT_EQ(Find("Panel1")->pos(), QPoint(116, 346));
    EXPECT_EQ(Find("Panel2")->geometry(), QRect(26, 346, 64, 96));
    EXPECT_EQ(Find("ButtonValid")->pos(), QPoint(358, 445));
    // The card pictures are loaded anew for the smaller layout, not scaled down at drawing time,
    // so their own size changes.
    EXPECT_EQ(Window->CardPictures().front().size(), QSize(64, 96));
    EXPECT_EQ(Find<QLabel>("ImageTalon")->pixmap().size(), QSize(64, 96));
    // Rounded anew at its new size: the board shows at its bottom-right corner.
    {
        QWidget* board = Find("ClientArea");
        const QImage shot = board->grab().toImage();
        const QImage tile = TextureImage(Settings.TextureIndex);
        // The last pixel of a panel of 483 x 363 is (482, 362). A mask kept from the former,
        // larger size would leave this corner uncut.
        const QPoint corner = Find("CardPanel")->mapTo(board, QPoint(482, 362));
        EXPECT_EQ(PixelAt(shot, corner.x(), corner.y()),
                  PixelAt(tile, corner.x() % tile.width(), corner.y() % tile.height()));
    }

    // 1152 takes the large layout, as 1024 does.
    ScreenWidth = 1152;
    Window->ScreenChanged();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window->CurrentScreenWidth() == 1152; }, 5000));
    // Back to the same rectangle as at 1024, which also shows that going through the small layout
    // leaves nothing behind.
    EXPECT_EQ(Find("CardPanel")->geometry(), QRect(394, 45, 618, 473));
    EXPECT_EQ(Find<QLabel>("ImageTalon")->pixmap().size(), QSize(82, 123));
    EXPECT_TRUE(MissingBoxes.empty());
}

TEST_F(WindowTest, APictureFileMissingAtAWidthChangeEndsTheProgramWithTheBox) {
    ScreenWidth = 1024;
    MakeWindow();
    // The path is relative, so the file goes from the current folder. `ASSERT` matters: were the
    // file still there, the width change would succeed and the wait below would run out.
    ASSERT_TRUE(QFile::remove(QStringLiteral("CL_86.DAT")));
    ScreenWidth = 640;
    Window->ScreenChanged();
    // Waits for the box and not for the new width, since the change cannot complete without the
    // pictures.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !MissingBoxes.empty(); }, 5000));
    EXPECT_EQ(MissingBoxes, std::vector<QString>{QStringLiteral("CL_86.DAT")});
    EXPECT_FALSE(Window->isVisible());  // nothing drawn without the pictures
    EXPECT_TRUE(Window->PicturesMissing());
}

TEST_F(WindowTest, ThePicturesReadAheadAreTakenOnlyForTheFileOfTheScreen) {
    ScreenWidth = 1024;
    {
        // Read for another layout: left alone, the window reads its own file.
        CardPictureReadAhead other(CardPictureFileFor(800), 800);
        // The window gets a bare pointer to a local object. The order is therefore fixed: the
        // window is destroyed inside this block, while `other` still lives, and the pointer is set
        // anew before the next window is made.
        PicturesReadAhead = &other;
        MakeWindow(false);
        EXPECT_TRUE(other.Holds(CardPictureFileFor(800), 800));
        EXPECT_FALSE(Window->PicturesMissing());
        EXPECT_EQ(Window->CardPictures().size(), 53u);
        Window.reset();
    }
    CardPictureReadAhead ahead(CardPictureFileFor(1024), 1024);
    PicturesReadAhead = &ahead;
    MakeWindow();
    EXPECT_FALSE(ahead.Holds(CardPictureFileFor(1024), 1024));  // taken by the window
    EXPECT_TRUE(MissingBoxes.empty());
    ASSERT_EQ(Window->CardPictures().size(), 53u);
    // The size confirms that the pictures taken over belong to the layout of this screen.
    EXPECT_EQ(Window->CardPictures().front().size(),
              QSize(CardLayoutFor(1024).CardWidth, CardLayoutFor(1024).CardHeight));
    // A later screen change reads its own file.
    ScreenWidth = 800;
    Window->ScreenChanged();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window->CurrentScreenWidth() == 800; }, 5000));
    // The read-ahead was emptied by the first load, so these 64 x 96 pictures can only come from
    // the file for 800.
    EXPECT_EQ(Window->CardPictures().front().size(), QSize(64, 96));
}

TEST(SouthLabelLeft, CountsCharactersNotBytes) {
    struct Case {
        const char* Name;
        int Left;
    };
    // The position is 85 less 7 for each full pair of characters: "Valérie" has 7, so 85 - 7 * 3 =
    // 64. Counted as UTF-8 bytes it would have 8 and land at 57; "Éléonore" likewise has 8
    // characters but 10 bytes, giving 57 and not 50. "Maximiliens", with 11, stays at 50 because
    // the odd character adds nothing.
    for (const Case& c : {Case{"Sud ", 71}, Case{"", 85}, Case{"Valérie", 64},
                          Case{"Maximilien", 50}, Case{"Maximiliens", 50}, Case{"Éléonore", 57}})
        EXPECT_EQ(SouthLabelLeft(c.Name), c.Left) << c.Name;
}

class MissingPicturesTest : public WindowTest {
protected:
    // Replaces the fixture's set-up instead of extending it: the folder is made with `false`, and
    // the tests below find no card picture file in it. Anything added to the base set-up has to be
    // repeated here if these tests need it.
    void SetUp() override { Folder = std::make_unique<GameFolder>(false); }
};

TEST_F(MissingPicturesTest, AMissingCardPictureFileShowsTheErrorAndEndsBeforeAnyWindow) {
    MakeWindow(false);
    // Stops here if no box was recorded, as the next line reads the first one.
    ASSERT_EQ(MissingBoxes.size(), 1u);
    EXPECT_EQ(MissingBoxes[0], QStringLiteral("CL107_60.DAT"));
    EXPECT_TRUE(Window->PicturesMissing());
    EXPECT_FALSE(Window->isVisible());
    // The message is built from the bare file name the box was given, so the name checked above is
    // also the one the player reads.
    EXPECT_EQ(CardPicturesFatalErrorText(MissingBoxes[0]),
              QStringLiteral("Impossible de charger les ressources nécessaires\nCL107_60.DAT "
                             "manquant ou introuvable!"));
}

TEST_F(MissingPicturesTest, AMissingFileReadAheadShowsTheSameErrorBeforeAnyWindow) {
    ScreenWidth = 1024;
    CardPictureReadAhead ahead(QStringLiteral("CL107_60.DAT"), 1024);
    PicturesReadAhead = &ahead;
    MakeWindow(false);
    // A read-ahead that failed holds nothing for the window to take, and the failure surfaces as
    // the ordinary box.
    EXPECT_FALSE(ahead.Holds(QStringLiteral("CL107_60.DAT"), 1024));
    // Comparing the whole list also rules out a second box, one for the read-ahead and one for the
    // window's own attempt.
    EXPECT_EQ(MissingBoxes, std::vector<QString>{QStringLiteral("CL107_60.DAT")});
    EXPECT_TRUE(Window->PicturesMissing());
    EXPECT_FALSE(Window->isVisible());
}

// Temporary files of saves killed before their rename, in each folder the game writes, are gone
// once the window has started; a neighbour that only looks alike stays.
TEST_F(WindowTest, StartUpSweepsStaleTemporaryFilesFromTheFoldersItWrites) {
    // A made-up process number might belong to a running program. A child that has ended gives a
    // number that was real and is now free.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // `_exit` leaves at once, without running the exit handlers or flushing the output buffers
    // copied from the test program, which would otherwise act twice.
    if (child == 0) ::_exit(0);
    // Waiting also reaps the child. Until then it stays in the process table, and its number would
    // still look alive to a check by signal.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a process id no longer running
    const QString dead = QString::number(child);
    // The names follow one pattern: the target's name, ".cltmp.", the process number, then a
    // counter. The counters differ so that the sweep cannot rely on 0.
    const QStringList stale = {
        Folder->Path() + "/CL.CFG.cltmp." + dead + ".0",
        Folder->Path() + "/partie.CL.cltmp." + dead + ".3",
        Folder->Path() + "/data/corbelune/statistics/statistics.json.cltmp." + dead + ".1",
        QFileInfo(PreferencesPath()).absolutePath() + "/corbelune.conf.cltmp." + dead + ".0",
    };
    // Carries the same marker and the same dead process number, but ends in ".bak" where a number
    // belongs. It guards against a sweep that matches too loosely and deletes a player's file.
    const QString neighbour = Folder->Path() + "/partie.CL.cltmp." + dead + ".bak";
    for (const QString& path : stale + QStringList{neighbour}) {
        // Some of these folders need not exist yet, and opening a file for writing does not create
        // its folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    // The window is not shown, so the sweep has to be done by the start-up itself and not by the
    // first showing.
    MakeWindow(false);
    for (const QString& path : stale) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(neighbour));
}
