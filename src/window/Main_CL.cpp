#include "window/Main_CL.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <initializer_list>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cards/BoardArt.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/DisplayCard_CL.h"
#include "cards/DisplayLG.h"
#include "cards/Textures.h"
#include "dialogs/AttribForm_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/Talon_CL.h"
#include "dialogs/UnitSplash.h"
#include "savedgame/SavedGame_CL.h"
#include "settings/AtomicFile.h"
#include "statistics/GameRecorder.h"
#include "window/AppSetup.h"
#include "window/DialogGuard.h"
#include "window/QtMainThread.h"
#include "window/SequencerView.h"
#include "window/StartupTrace.h"
#include "window/SystemMenu.h"
#include "window/TableAnimator.h"
#include "window/TableArt.h"
#include "window/TableFit.h"
#include "window/TableScaler.h"
#include "window/WindowAccessible.h"
#include "window/WindowPlacement.h"

namespace {
constexpr int kMaxWindowWidth = 1032;
constexpr int kMaxWindowHeight = 768;
// The board is tiled with 12 x 16 tiles, more than the largest window.
constexpr int kTileColumns = 12;
constexpr int kTileRows = 16;
constexpr char kSoundCollectionFile[] = "CL_Sound.dat";
}  // namespace


TForm_CL::TForm_CL(TGameState& game, TSettings& settings, const Pacing& pace)
    : TForm_CL(game, settings, pace, Environment{}) {}

TForm_CL::TForm_CL(TGameState& game, TSettings& settings, const Pacing& pace, Environment env)
    : Game(game),
      Settings(settings),
      Preferences_(LoadPreferences()),
      Pacing_(pace),
      Env(std::move(env)),
      MainThread_(std::make_unique<QtMainThread>()) {
    setObjectName(QStringLiteral("Form_CL"));
    if (!Env.PicturesMissingBox) Env.PicturesMissingBox = ShowCardPicturesFatalError;
    ReportScreenRects(*this);

    // The controls of the window, then the player label's mode.
    CreateControls();
    CreateMenus();
    CreateStatusBar();
    new DialogMinimiseGuard(this);
    StartupTrace::Step("controls, menus, status bar");

    // The gains dialog lives inside the window, hidden until a round end.
    GainsDialog_ = new TAttribForm(this, Game, Settings);
    GainsDialog_->SetPauseScale(Pacing_.Scale);

    // The display hooks are this window itself.
    ScreenWidth = 0;

    // The sound player; the talon picture's work image and the panel
    // background are plain members.
    Sound = Env.Sound ? std::move(Env.Sound) : MakeGameSound();
    StartupTrace::Step("gains dialog, sound player");

    // The card panel, given the card pictures, the player label and the sound
    // player, behind all other controls.
    // The board the workers draw on, over the window's controls and pictures.
    BoardControls board;
    board.Counters = Counters;
    board.DisplayPlayer = Display_Player;
    board.Boussole = Boussole;
    board.ImageTalon = ImageTalon;
    board.ButtonValid = ButtonValid;
    board.StatusPanels = StatusPanels;
    board.GainsDialog = GainsDialog_;
    Board_ = std::make_unique<TBoardDisplay>(Game, Settings, board, Pictures,
                                             [this]() -> const CardLayout& { return Layout(); });
    Animator_ = std::make_unique<TableAnimator>(*this, *Board_);
    PanelModel = std::make_unique<CardPanel>(Game, Settings, Animator_->Table(), *Sound);
    CardDisplay =
        new TCardDisplay(Surface, *PanelModel, Pictures.ListCard, Display_Player, ScreenWidth);
    CardDisplay->setObjectName(QStringLiteral("CardPanel"));
    CardDisplay->lower();
    Animator_->AttachPanel(*PanelModel, *CardDisplay);
    connect(CardDisplay, &TCardDisplay::TurnChanged, this, &TForm_CL::ShowTurnHelp);
    SeatDisplay_ = std::make_unique<SeatDisplay>(Game, Settings, *PanelModel, [this](Seat seat) {
        Board_->ShowSeatLabelsFor(seat < kSeatCount ? seat : kNoSeatHighlighted);
    });
    Board_->AttachSeats(*SeatDisplay_);
    CreateSequencer();
    StartupTrace::Step("board, card panel, sequencer");

    // The card pictures of this screen, and the placements of its layout; other decks and
    // resolutions drawn from the SVG decks when the table needs them.
    Art_ = new TableArt(this, [this](const TablePictures& pictures) { ShowTablePictures(pictures); });
    CheckScreenWidth();
    StartupTrace::Step("card pictures");
    if (PicturesFailed) return;
    ApplyScreenLayout();
    PanelModel->ShowHandFaceUp();
    UpdateTableArt();
    StartupTrace::Step("layout");

    // What saves killed half way left in the folders the game writes: the working folder
    // (CL.CFG, the saved games), the statistics' and the preferences'.
    SweepStaleTemporaryFiles(".");
    for (const QString& file : {QString::fromStdString(Statistics_->Path()), PreferencesPath()})
        if (!file.isEmpty()) SweepStaleTemporaryFiles(QFileInfo(file).absolutePath().toStdString());
    StartupTrace::Step("stale temporary files");

    SetDefaultSettings(Settings);
    LoadSettings(Settings, [this](const std::string& text) { ShowPlainBox(text); });
    StartupTrace::Step("settings");
    Statistics_->Open();
    StartupTrace::Step("statistics");

    CreateSeatLabels();
    Board_->AttachSeatLabels(SeatLabels);
    Display_Player->setText(QStringLiteral(" "));
    ShownTexture = Settings.TextureIndex;
    Board_->ShowSeatLabelsFor(kNoSeatHighlighted);

    UpdateWindowLimits();
    PlaceAsLeft();

    StatusPanels[0]->setText(QString::fromStdString(Settings.PlayerName));

    // The menus start idle: the sequencer has published its commands.
    Sequencer_->PrepareTable();

    FollowPrimaryScreen();
    StartupTrace::Step("window built");
}

TForm_CL::~TForm_CL() {
    ShuttingDown = true;
    // The table back in the window, which owns it, before anything else goes.
    Scaler_.reset();
    // A worker may be blocked in a synchronous call into this thread: those
    // calls are served until every worker has left.
    Sequencer_->EndWorkersForExit([this] { MainThread_->ServePending(); });
    if (Sound) Sound->Stop();
    // Its application-wide key filter must not outlive the window's parts.
    delete SysMenu_;
    SysMenu_ = nullptr;
    // The card panel's widget borrows PanelModel and the card pictures, members that go before
    // ~QWidget deletes the child widgets: it goes now, while they are still there.
    delete CardDisplay;
    CardDisplay = nullptr;
}

IMainThread& TForm_CL::MainThread() { return *MainThread_; }

const CardLayout& TForm_CL::Layout() const { return CardLayoutFor(ScreenWidth); }

void TForm_CL::CreateSequencer() {
    GameRecorder::Options statistics;
    if (!Env.StatisticsPath.empty()) statistics.Path = Env.StatisticsPath;
    statistics.OnMessage = [this](const std::string& text) { ShowPlainBox(text); };
    Statistics_ = std::make_unique<GameRecorder>(Settings, std::move(statistics));
    SequencerView_ = std::make_unique<TSequencerView>(*this);
    GameFiles files;
    files.Save = [this](const std::string&) { return SaveCurrentGame(); };
    files.Load = [this](const std::string& fileName) { return LoadGameFile(fileName); };
    Sequencer_ = std::make_unique<GameSequencer>(SequencerParts{
        Game, Settings, *MainThread_, Animator_->Table(), *Sound, *PanelModel, *SeatDisplay_, *SequencerView_,
        std::move(files), Pacing_, Env.DealSeed, Statistics_.get()},
        WorkerMode{.Inline = false, .HumanTurn = {}, .TurnObserver = Env.TurnObserver});
    SequencerView_->Attach(*Sequencer_);
}

// ---- Screen width and layout -------------------------------------------------

bool TForm_CL::LoadPicturesFor(int width) {
    CardPictureTargets targets;
    targets.ListCard = &Pictures.ListCard;
    targets.Image1 = Image1;
    targets.ScoreDC = Counters[0];
    targets.ScoreVT = Counters[1];
    targets.ScoreDP = Counters[2];
    targets.ScoreRC = Counters[3];
    targets.ScoreSC = Counters[4];
    targets.DisplayPlayer = Display_Player;
    targets.PanelBackground = &PanelBackground;
    targets.BousList = &Pictures.BousList;
    // Only the first load can be the one read ahead; a later screen change reads its own file.
    CardPictureReadAhead* ahead = std::exchange(Env.PicturesReadAhead, nullptr);
    if (ahead && ahead->Holds(CardPictureFileFor(width), width)) {
        const std::optional<CardPictureSet> set = ahead->Take();
        if (!set) return false;
        ApplyCardPictures(*set, targets);
        return true;
    }
    return LoadCardPictures(width, targets);
}

bool TForm_CL::CheckScreenWidth() {
    if (PicturesFailed) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = Env.ScreenWidth ? Env.ScreenWidth() : screen ? screen->geometry().width() : 0;
    if (width <= 0) return false;
    if (width == ScreenWidth) return false;
    if (!LoadPicturesFor(width)) {
        PicturesFailed = true;
        Pictures.ListCard.clear();
        if (!Shown)
            Env.PicturesMissingBox(CardPictureFileFor(width));
        else
            PicturesMissingAtPaint(width);
        return false;
    }
    ScreenWidth = width;
    if (Art_)
        Art_->SetFilePictures({Pictures.ListCard, Image1->pixmap().toImage(), PanelBackground,
                               Pictures.BousList},
                              LayoutClassFor(width));
    CardDisplay->SetPanelBackground(PanelBackground);
    // The widget draws the panel's model as it stands with the new pictures;
    // the model itself is rebuilt by the sequencer once no worker uses it.
    CardDisplay->PicturesChanged();
    // The file has just replaced the counters' texts and colours.
    Board_->RefreshCounters(true);
    return true;
}

void TForm_CL::PicturesMissingAtPaint(int width) {
    // Nothing is drawn without the pictures; the box comes once the paint is
    // over, and the program ends when it is closed.
    hide();
    const QString file = CardPictureFileFor(width);
    QTimer::singleShot(0, this, [this, file] {
        Env.PicturesMissingBox(file);
        QCoreApplication::exit(0);
    });
}

void TForm_CL::ApplyScreenLayout() {
    const ControlPlacement& place = PlacementFor(ScreenWidth);
    CardDisplay->setGeometry(place.CardPanel);
    Panel1->move(place.CompassPanel);
    Panel2->setGeometry(place.TalonPanel);
    ImageTalon->setGeometry(0, 0, place.TalonPanel.width(), place.TalonPanel.height());
    ButtonValid->move(place.ValidButton);
    ShowTurnHelp();  // "À jouer" stays beside Valider
    CardDisplay->SetScreenWidth(ScreenWidth);
    GainsSurroundings around;
    around.CardPanel = place.CardPanel;
    around.Cards = SlotsArea(CardLayoutFor(ScreenWidth)).translated(place.CardPanel.topLeft());
    around.BoardRows = BoardPlanOf(LayoutClassFor(ScreenWidth)).Rows;
    around.Others = {Panel1->geometry(), Panel2->geometry(), Display_Player->geometry()};
    GainsDialog_->KeepClearOf(*Surface, around);
}

void TForm_CL::FollowPrimaryScreen() {
    // The width is checked at every paint; a change of the screen only has to
    // bring that paint about.
    auto watch = [this](QScreen* screen) {
        if (!screen) return;
        connect(screen, &QScreen::geometryChanged, Surface, [this] { ScreenChanged(); });
    };
    watch(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this, watch](QScreen* screen) {
        watch(screen);
        ScreenChanged();
    });
}

void TForm_CL::ScreenChanged() {
    if (PicturesFailed) return;
    Animator_->FinishAll();
    if (CheckScreenWidth()) {
        ApplyScreenLayout();
        Board_->ShowTableCard();
        Sequencer_->RebuildPanelWhenFree();
        UpdateTableScale();
        Scaler_->RefreshFaces();
    }
    UpdateTableArt();
    Surface->update();
}

void TForm_CL::SetPreferences(const UserPreferences& preferences) {
    if (preferences == Preferences_) return;
    Preferences_ = preferences;
    // The choice still applies to this session; the failed write is said once, as for CL.CFG.
    if (!SavePreferences(Preferences_) && !PreferencesWriteErrorShown) {
        PreferencesWriteErrorShown = true;
        ShowPlainBox(kSettingsWriteError);
    }
    PreferencesChanged();
}

void TForm_CL::PreferencesChanged() {
    UpdateWindowLimits();
    UpdateTableScale();  // and the pictures of the deck and scale
    Animator_->PreferencesChanged();
}

// ---- The table's scale ---------------------------------------------------------------

qreal TForm_CL::TableScale() const { return Scaler_ ? Scaler_->Scale() : 1; }

QSize TForm_CL::DesignTableSize() const {
    return {kMaxWindowWidth,
            kMaxWindowHeight - menuBar()->sizeHint().height() - kStatusBarHeight};
}

QSize TForm_CL::UsedTableSize() const {
    QRect used;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             CardDisplay, Panel1, Panel2, ButtonValid, Image1, Display_Player})
        used |= control->geometry();
    for (const TDisplayLG* counter : Counters) used |= counter->geometry();
    // The breadth of a window's frame beyond the last control, so that no card touches the
    // edge; the large layout keeps that much within a 1024-pixel screen.
    constexpr int kMargin = 8;
    return {used.right() + 1 + kMargin, used.bottom() + 1 + kMargin};
}

void TForm_CL::UpdateWindowLimits() {
    // Laid out for 1032 x 768 at most; the table that scales, or fills the screen, has no limit.
    if (Preferences_.ScaleTable || isFullScreen())
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else
        setMaximumSize(kMaxWindowWidth, kMaxWindowHeight);
}

void TForm_CL::UpdateTableScale() {
    if (!Scaler_ || PicturesFailed || ShuttingDown) return;
    const bool scales = Preferences_.ScaleTable && LayoutClassFor(ScreenWidth) == LayoutClass::Large;
    // The status bar grows with the window; the table takes the room left between the bars.
    ScaleStatusBar(scales ? TableScaleFor(size(), QSize(kMaxWindowWidth, kMaxWindowHeight)) : 1);
    const QSize room(width(), height() - menuBar()->height() - statusBar()->height());
    // The small layout is the smallest the table is drawn at: it scrolls, as the table that
    // does not scale.
    const TableFitRules rules{scales, scales ? kLeastTableScale : 1};
    const bool wasScaled = Scaler_->Scaled();
    Scaler_->Fit(FitTable(room, DesignTableSize(), UsedTableSize(), rules), DesignTableSize());
    if (Scaler_->Scaled() != wasScaled) {
        // The gains panel lies over the table and scales with it.
        GainsDialog_->MoveInto(Scaler_->Scaled() ? Surface : static_cast<QWidget*>(this));
        Scaler_->RefreshFaces();
        ShowTurnHelp();
    }
    UpdateTableArt();
}

void TForm_CL::UpdateTableArt() {
    if (!Art_ || PicturesFailed || ShuttingDown || ScreenWidth <= 0) return;
    Art_->Want(Preferences_.Deck, LayoutClassFor(ScreenWidth), TableScale() * devicePixelRatioF());
}

void TForm_CL::ShowTablePictures(const TablePictures& pictures) {
    Pictures.ListCard = pictures.ListCard;
    Pictures.BousList = pictures.BousList;
    PanelBackground = pictures.PanelBackground;
    Image1->setPixmap(QPixmap::fromImage(pictures.BoardPicture));
    CardDisplay->SetPanelBackground(PanelBackground);
    CardDisplay->PicturesChanged();
    Board_->ShowTableCard();
    Board_->ShowLastPlayer();
}

void TForm_CL::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    KeepRestoredGeometry();
    UpdateTableScale();
}

bool TForm_CL::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The desktop changed its colours while the game runs: the face and the names follow.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        ApplyFacePalette();
        if (Scaler_) Scaler_->FollowPalette();
        if (Board_) Board_->RefreshSeatLabels();
        DialogLook::RefreshTextColors(GainsDialog_);
    }
    return handled;
}

void TForm_CL::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && MenuFullScreen) {
        MenuFullScreen->setChecked(isFullScreen());
        UpdateWindowLimits();
        ReturnToRestoredGeometry(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
}

void TForm_CL::ToggleFullScreen() {
    UserPreferences preferences = Preferences_;
    preferences.FullScreen = !isFullScreen();
    if (preferences.FullScreen) {
        MaximisedBeforeFullScreen = isMaximized();
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    } else {
        // Back to the window it was: maximised, or at its restored place.
        setWindowState((windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized)) |
                       (MaximisedBeforeFullScreen ? Qt::WindowMaximized : Qt::WindowNoState));
    }
    MenuFullScreen->setChecked(preferences.FullScreen);
    SetPreferences(preferences);
}

void TForm_CL::PlaceAsLeft() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const WindowPlace place = PlaceWindow(Preferences_.WindowGeometry, Preferences_.Maximised,
                                          Preferences_.FullScreen, screens);
    if (!place.Geometry.isEmpty()) {
        setGeometry(place.Geometry);
        RestoredGeometry = place.Geometry;
    }
    MaximisedBeforeFullScreen = place.Geometry.isEmpty() || Preferences_.Maximised;
    setWindowState(windowState() | place.State);
    MenuFullScreen->setChecked(place.State == Qt::WindowFullScreen);
}

void TForm_CL::KeepRestoredGeometry() {
    // Only a window in none of the screen-wide states is at its restored place.
    constexpr Qt::WindowStates kNotRestored =
        Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (isVisible() && !(windowState() & kNotRestored)) RestoredGeometry = geometry();
}

void TForm_CL::ReturnToRestoredGeometry(Qt::WindowStates oldState) {
    // A window first shown maximised has no restored geometry of the platform's on every
    // platform: the one it was left with is given back as it leaves the screen-wide states.
    constexpr Qt::WindowStates kScreenWide = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(oldState & kScreenWide) || (windowState() & (kScreenWide | Qt::WindowMinimized))) return;
    if (RestoredGeometry.isValid() && geometry() != RestoredGeometry) setGeometry(RestoredGeometry);
}

void TForm_CL::SaveWindowPlace() {
    UserPreferences preferences = Preferences_;
    preferences.WindowGeometry = RestoredGeometry;
    preferences.FullScreen = isFullScreen();
    preferences.Maximised = isFullScreen() ? MaximisedBeforeFullScreen : isMaximized();
    if (preferences == Preferences_) return;
    Preferences_ = preferences;
    SavePreferences(Preferences_);
}

void TForm_CL::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    KeepRestoredGeometry();
}

void TForm_CL::ShowCardPanel() { SeatDisplay_->ShowCardPanel(); }

// ---- Show, paint, close ------------------------------------------------------------

void TForm_CL::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (Shown) return;
    Shown = true;
    // Once the window is on screen: the splash screen waits modally.
    QTimer::singleShot(0, this, &TForm_CL::FormShow);
}

void TForm_CL::FormShow() {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));

    // The commands were published before the system menu could be reached: its part now.
    SequencerView_->ApplySystemMenu();

    StartupTrace::Step("first event after the show");
    ShowSplashScreen();
    StartupTrace::Step("splash screen");

    Sound->LoadCollection(kSoundCollectionFile,
                          [this](const std::string& text) { ShowErrorBox(text); });
    StartupTrace::Step("sounds");
    Board_->ShowSeatPoints();
#ifdef __GLIBC__
    // What the start-up only passed through (the picture file's bytes, the decoders' buffers,
    // freed on the threads that decoded them) goes back to the system instead of staying
    // resident in the allocator's per-thread pools.
    malloc_trim(0);
#endif
    StartUpDone = true;
    if (!FileToOpenAfterStartUp.isEmpty()) OpenGameFile(std::exchange(FileToOpenAfterStartUp, {}));
}

void TForm_CL::FormPaint(QWidget& surface, QPaintEvent& event) {
    if (PicturesFailed) return;
    if (TexturePixmapIndex != Settings.TextureIndex || TexturePixmap.isNull()) {
        TexturePixmap = QPixmap::fromImage(TextureImage(Settings.TextureIndex));
        TexturePixmapIndex = Settings.TextureIndex;
    }
    if (TexturePixmap.isNull()) return;
    if (!FirstPaintTraced) {
        FirstPaintTraced = true;
        StartupTrace::Step("first paint of the board");
    }
    const QRect board(0, 0, kTextureWidth * kTileColumns, kTextureHeight * kTileRows);
    const QRect area = event.rect() & board;
    QPainter painter(&surface);
    painter.drawTiledPixmap(area, TexturePixmap,
                            QPoint(area.x() % kTextureWidth, area.y() % kTextureHeight));
}

bool TForm_CL::CloseAllowed() const { return Sequencer_->CloseAllowed(); }

void TForm_CL::closeEvent(QCloseEvent* event) {
    const QString boxName = QStringLiteral("CloseRefusedBox");
    auto* box = findChild<QMessageBox*>(boxName, Qt::FindDirectChildrenOnly);
    if (!CloseAllowed()) {
        event->ignore();
        // The refusal is said in a box that does not hold this handler: the round goes on behind
        // it, and a second try while it is shown brings the same box forward.
        if (!box) {
            box = new QMessageBox(
                QMessageBox::Information, QString::fromUtf8(kApplicationTitle),
                QString::fromUtf8("Arrêtez d'abord la partie en cours (Jeu → Suspendre la partie)."),
                QMessageBox::Ok, this);
            box->setObjectName(boxName);
        }
        if (box->isVisible()) {
            box->raise();
            box->activateWindow();
        } else {
            box->open();
        }
        return;
    }
    if (box) box->close();
    Sound->Stop();
    SaveWindowPlace();
    event->accept();
}

void TForm_CL::ShowFromAnotherCopy() {
    if (!isFullScreen())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm_CL::ShowErrorBox(const std::string& utf8Text) {
    QMessageBox::critical(this, QStringLiteral("Erreur"), QString::fromStdString(utf8Text));
}

void TForm_CL::ShowPlainBox(const std::string& utf8Text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(utf8Text), QMessageBox::Ok, this);
    box.exec();
}

void TForm_CL::ShowSplashScreen() {
    if (!Env.ShowSplash) return;
    TSplatch splash;  // no owner: centred on the desktop, above every window
    splash.SetPauseScale(Pacing_.Scale);
    splash.exec();
}
