#pragma once

#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/CardPanel.h"
#include "engine/Const_CL.h"
#include "engine/Distrib_CL.h"
#include "engine/GameSequencer.h"
#include "engine/Pacing.h"
#include "engine/SeatDisplay.h"
#include "engine/Table.h"
#include "preferences/Preferences.h"
#include "settings/Settings_CL.h"
#include "window/BoardDisplay.h"
#include "window/Divers_CL.h"
#include "window/GameSound.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QtMainThread;
class SystemMenu;
class TAttribForm;
class TCardDisplay;
class TDisplayLG;
class TFormScore;
class TFormTalon;
class THelpWindow;
class TSequencerView;
class TableAnimator;
class TableScaler;
class TableArt;
struct TablePictures;
class GameRecorder;
class CardPictureReadAhead;
class QKeyEvent;
struct CardLayout;

// The game's one main window: the board, the compass, the talon, the card
// panel, the status bar and the menus. It owns every long-lived object of the
// presentation and the game's sequencer. The flow of the game is the
// sequencer's: the window forwards the player's commands and keys to it,
// TSequencerView shows what the sequencer asks for, and TBoardDisplay is the
// table the workers draw on.
//
// Its methods are spread over several files by purpose:
//   Main_CL.cpp       construction, show, paint, screen layout, close
//   MainControls.cpp  the controls and menus of the window
//   Keys_CL.cpp       the keys and seat labels of the human's turn
//   Commands_CL.cpp   the menu commands
class TForm_CL : public QMainWindow {
    Q_OBJECT

public:
    // What tests replace: the fatal error box of a missing card picture file,
    // the splash screen and the sound player.
    struct Environment {
        std::function<void(const QString& fileName)> PicturesMissingBox;
        bool ShowSplash = true;
        std::unique_ptr<IGameSound> Sound;  // default: the game's SDL player
        // The seed of every deal (default: the clock in whole seconds).
        SeedSource DealSeed = ClockSeed;
        // Answers the stop question instead of the box (tests).
        std::function<int()> StopQuestion;
        // The primary screen's width (tests); default: what Qt reports.
        std::function<int()> ScreenWidth;
        // After every turn of the play worker, on its thread (tests' checks).
        std::function<void()> TurnObserver;
        // The statistics file; empty: the user's data folder.
        std::string StatisticsPath;
        // The card picture file read since the program began (main), taken instead of a
        // read of its own when it is the file of this screen; used by the constructor only.
        CardPictureReadAhead* PicturesReadAhead = nullptr;
    };

    // pace: how long the workers and the dialogs' pauses wait (main passes the
    // default; tests a small Scale).
    TForm_CL(TGameState& game, TSettings& settings, const Pacing& pace, Environment env);
    TForm_CL(TGameState& game, TSettings& settings, const Pacing& pace);
    ~TForm_CL() override;

    // Construction could not load the card pictures: the error box has been
    // shown and the program must end without showing the window.
    bool PicturesMissing() const { return PicturesFailed; }

    // ---- Application start and main window --------------------------------
    bool CheckScreenWidth();
    void ApplyScreenLayout();
    void ShowCardPanel();
    // A later copy of the program asked this one to come forward.
    void ShowFromAnotherCopy();
    // A saved game named on the command line, here or by a later copy: loaded
    // as "Charger une partie" does, once the start-up (splash screen) is over,
    // and only while the table is at rest. A refusal (during a round, a missing
    // file, never written, or a bad one) is said in one box that does not wait.
    void OpenGameFile(const QString& fileName);
    // The close is refused while a round is dealt or any phase worker exists.
    bool CloseAllowed() const;
    int CurrentScreenWidth() const { return ScreenWidth; }
    // Repaints the board, where the screen width is checked (screen changes).
    void ScreenChanged();
    // The pictures the table shows (the file's, or drawn from the deck at its resolution).
    const TableArt& Art() const { return *Art_; }
    // The table's scale in the window (1: as laid out) and what places it.
    qreal TableScale() const;
    const TableScaler& Scaler() const { return *Scaler_; }
    // The client area, laid out at its design size whatever the scale.
    QWidget& TableSurface() const { return *Surface; }
    // Full screen on and off ("Plein écran", F11).
    void ToggleFullScreen();

    // ---- Board and status display ---------------------------------------------
    // The table the workers draw on.
    TBoardDisplay& Board() { return *Board_; }
    // The movements over the table; the workers and the card panel draw through it.
    TableAnimator& Animator() { return *Animator_; }

    // ---- The game's flow ----------------------------------------------------
    GameSequencer& Sequencer() { return *Sequencer_; }
    const GameSequencer& Sequencer() const { return *Sequencer_; }
    TSequencerView& SequencerView() { return *SequencerView_; }
    bool AnyWorker() const { return Sequencer_->AnyWorker(); }
    // The players' statistics, told every game's events by the sequencer.
    GameRecorder& Statistics() { return *Statistics_; }
    // The rounds of the game in progress for the scores dialog (0: no game).
    int RoundsOfCurrentGame() const;
    // The scores dialog of this window at the table's scale: the same from the menu and
    // between rounds. The caller shows it and deletes it.
    TFormScore* CreateScoresDialog();
    // The talon viewer, modal, from the menu or the talon picture.
    void ShowTalonViewer();
    // A talon viewer of this window; autoClose: after a deal, closing by itself.
    TFormTalon* CreateTalonViewer(bool autoClose);
    // Closes the viewer the player opened, if one is open.
    void CloseTalonViewer();
    // The menu items the sequencer enables and disables.
    struct CommandActions {
        QAction *NewPlay, *LoadPlay, *StopPlay, *SavePlay, *SaveAs, *Quit, *VisuTalon, *Hint;
    };
    CommandActions Actions() const {
        return {MenuNewPlay, MenuLoadPlay, MenuStopPlay, MenuSavePlay, SaveAsPlay,
                MenuQuit,    VisuTalon,    MenuHint};
    }
    // The window has been shown (its system menu can be reached).
    bool WasShown() const { return Shown; }
    // The stop question, answered by the test hook when there is one.
    StopAnswer AskSaveOnStop();
    // The saved-game dialogs, made at their first use.
    QFileDialog& GameFileDialog(bool open);
    // ChooseGameFile in that dialog, starting in the folder last chosen, which the
    // preferences keep once a file is chosen.
    bool ChooseGameFileName(bool open, std::string& fileName);
    void ShowPlainBox(const std::string& utf8Text);

    // ---- What the controls are, for the other parts and the tests ----------
    TGameState& GameState() { return Game; }
    TSettings& SettingsRecord() { return Settings; }
    IGameSound& SoundPlayer() { return *Sound; }
    IMainThread& MainThread();
    const Pacing& Pace() const { return Pacing_; }
    SystemMenu& SysMenu() { return *SysMenu_; }
    TAttribForm& GainsDialog() { return *GainsDialog_; }
    CardPanel& Panel() { return *PanelModel; }
    TCardDisplay& CardDisplayWidget() { return *CardDisplay; }
    SeatDisplay& Seats() { return *SeatDisplay_; }
    QPushButton& ValidButton() { return *ButtonValid; }
    QLabel& PlayerLabel() { return *Display_Player; }
    const std::vector<QImage>& CardPictures() const { return Pictures.ListCard; }
    const CardLayout& Layout() const;

    // ---- Game commands (Commands_CL.cpp) ----------------------------------
    // Writes the game to GameFileName; false when nothing was written (the
    // sequencer calls it with the running worker held between two steps).
    bool SaveCurrentGame();
    // The settings dialog on page 0 (" Confort ") or 1 ("Options du jeu").
    void OpenSettings(int page);
    // What the window takes from the settings after the dialog's Ok.
    void ApplySettings();
    // The per-user preferences beyond the settings record, read at construction.
    const UserPreferences& Preferences() const { return Preferences_; }
    // Keeps, writes and applies new preferences.
    void SetPreferences(const UserPreferences& preferences);
    static constexpr char kHelpFileName[] = "Cl.hlp";
    static constexpr int kStatusBarHeight = 21;

public slots:
    // ---- Menu commands (Commands_CL.cpp) ----------------------------------
    void MenuNewPlayClick();
    void MenuLoadPlayClick();
    void MenuStopPlayClick();
    void MenuSavePlayClick();
    void SaveAsPlayClick();
    void MenuQuitClick();
    void ConfigConfortClick();
    void ConfigGameClick();
    void VisuScoresClick();
    void VisuTalonClick();
    void HelpContents1Execute();
    void MenuAboutClick();
    void MenuStatisticsClick();

    // ---- Human's turn (Keys_CL.cpp) ----------------------------------------
    void ButtonValidClick();
    void SeatLabelClick(int seat);
    // "Conseil" (H): the selection a computer seat would make for South.
    void MenuHintClick();
    // The system menu's "Suspendre la partie".
    void SystemMenuSuspendClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TBoardSurface;

    void CreateControls();
    void ApplyFacePalette();
    void CreateMenus();
    void CreateStatusBar();
    void CreateSeatLabels();
    void FormShow();
    // The splash screen, modal, closing by itself (scaled by the pacing).
    void ShowSplashScreen();
    // Paints the board: the texture tiles. It only draws.
    void FormPaint(QWidget& surface, QPaintEvent& event);
    bool LoadPicturesFor(int width);
    void PicturesMissingAtPaint(int width);
    void FollowPrimaryScreen();
    void CreateSequencer();
    // What the window follows of the preferences (scaling, deck, animations).
    void PreferencesChanged();
    // The window where it was left: maximised the first time, else its restored geometry
    // (brought onto a screen) and its state then.
    void PlaceAsLeft();
    // The geometry of the window while it is restored, kept for the next start.
    void KeepRestoredGeometry();
    // Leaving maximised or full screen (from `oldState`), the window at its restored geometry.
    void ReturnToRestoredGeometry(Qt::WindowStates oldState);
    // Its restored geometry and state written to the preferences, as the window closes.
    void SaveWindowPlace();
    // The table's scale for the window's size and the preferences, applied.
    void UpdateTableScale();
    // The window's largest size: the design's, unless the table scales or fills the screen.
    void UpdateWindowLimits();
    // The table's own size: the large layout's client area.
    QSize DesignTableSize() const;
    // The table's top-left part that its controls take, in the layout of the screen.
    QSize UsedTableSize() const;
    void ScaleStatusBar(qreal factor);
    // The deck and resolution of the table's pictures, for the preferences and the scale.
    void UpdateTableArt();
    void ShowTablePictures(const TablePictures& pictures);
    // Reads the chosen file as the game in progress (the sequencer's loader).
    bool LoadGameFile(const std::string& fileName);
    // Says why a file named from outside was not loaded, in one box that does not wait:
    // shown again with the newest reason however many requests come.
    void AnswerFromOutside(QMessageBox::Icon icon, const QString& text);

    // Every key of the window: true when it is consumed (only Alt, F1, F2 and F3
    // reach the menus and controls; Enter validates the human's turn).
    bool FormShortCut(QKeyEvent& key);
    // Key releases: Escape cancels the selection, the arrows show another seat.
    void FormKeyUp(QKeyEvent& key);
    // The keys of the human's turn beyond the fixed ones (Tab, Shift+Tab, Home,
    // End, Space, Shift+Space, the menu key): true when the key is one of them.
    bool TurnKey(const QKeyEvent& key);
    // Alt alone and F10: the menu bar opens on its first menu.
    void OpenMenuBar();
    // Beside Valider, what is to be played; in the status bar, the keys of the turn.
    void ShowTurnHelp();
    // A message in the last status panel for a few seconds, the keys' help after it.
    void ShowStatusMessage(const QString& text);
    void ShowErrorBox(const std::string& utf8Text);

    TGameState& Game;
    TSettings& Settings;
    UserPreferences Preferences_;
    Pacing Pacing_;
    Environment Env;
    std::unique_ptr<QtMainThread> MainThread_;
    std::unique_ptr<IGameSound> Sound;

    // ---- Controls (object names as the window's form names them) -----------
    QWidget* Surface = nullptr;  // the client area, tiled with the texture
    // The card panel: the engine's model, and the widget that shows it behind
    // every other control of the board.
    std::unique_ptr<TBoardDisplay> Board_;
    std::unique_ptr<TableAnimator> Animator_;  // in front of Board_ and the card panel's widget
    std::unique_ptr<CardPanel> PanelModel;
    TCardDisplay* CardDisplay = nullptr;
    std::unique_ptr<SeatDisplay> SeatDisplay_;
    QLabel* Image1 = nullptr;                       // the board picture
    std::array<TDisplayLG*, kPotCount> Counters{};  // ScoreDC, ScoreVT, ScoreDP, ScoreRC, ScoreSC
    QLabel* Display_Player = nullptr;
    QFrame* Panel1 = nullptr;  // compass panel
    QLabel* Boussole = nullptr;
    QLabel* SigleWest = nullptr;
    QLabel* SigleNorth = nullptr;
    QLabel* SigleEast = nullptr;
    SeatLabelArray SeatLabels{};
    QPushButton* ButtonValid = nullptr;
    QFrame* Panel2 = nullptr;  // talon panel
    QLabel* ImageTalon = nullptr;
    std::array<QLabel*, 5> StatusPanels{};
    QTimer* StatusMessageTimer = nullptr;  // how long a message stays in the last panel
    SystemMenu* SysMenu_ = nullptr;
    TAttribForm* GainsDialog_ = nullptr;  // shown inside the window at a round end
    QFileDialog* SaveDialog = nullptr;    // made at their first use
    QFileDialog* OpenDialog = nullptr;

    QMenu* MenuPlay = nullptr;
    QMenu* MenuOptions = nullptr;
    QMenu* MenuHelp = nullptr;
    QAction* MenuNewPlay = nullptr;
    QAction* MenuLoadPlay = nullptr;
    QAction* MenuStopPlay = nullptr;
    QAction* MenuSavePlay = nullptr;
    QAction* SaveAsPlay = nullptr;
    QAction* MenuQuit = nullptr;
    QAction* ConfigConfort = nullptr;
    QAction* ConfigGame = nullptr;
    QAction* VisuScores = nullptr;
    QAction* VisuTalon = nullptr;
    QAction* HelpContents1 = nullptr;
    QAction* MenuAbout = nullptr;
    QAction* MenuStatistics = nullptr;
    QAction* MenuHint = nullptr;
    QAction* MenuFullScreen = nullptr;
    std::unique_ptr<TableScaler> Scaler_;
    TableArt* Art_ = nullptr;  // a child of the window
    qreal StatusBarScale = 1;
    QLabel* NextPlayLabel = nullptr;  // "À jouer : Dix" beside Valider
    bool AltAlone = false;            // Alt went down and no other key since

    // ---- The window's place, kept for the next start -------------------------
    QRect RestoredGeometry;                 // empty until the window was restored once
    bool MaximisedBeforeFullScreen = true;  // the state full screen goes back to

    // ---- Pictures ------------------------------------------------------------
    BoardPictures Pictures;    // cards, compass and the talon's work image
    QImage PanelBackground;    // the card panel's background
    QPixmap TexturePixmap;         // the tile of ShownTexture
    int TexturePixmapIndex = -1;

    // ---- The game's flow -------------------------------------------------------
    // Before the sequencer, which tells it the game's events: it goes after it.
    std::unique_ptr<GameRecorder> Statistics_;
    std::unique_ptr<TSequencerView> SequencerView_;
    std::unique_ptr<GameSequencer> Sequencer_;
    int ScreenWidth = 0;
    int ShownTexture = 0;
    bool PicturesFailed = false;
    bool PreferencesWriteErrorShown = false;
    bool Shown = false;
    bool FirstPaintTraced = false;  // the start-up trace names the first paint once
    bool StartUpDone = false;        // FormShow has run to its end
    QString FileToOpenAfterStartUp;  // OpenGameFile before that
    // While OpenGameFile loads: the load refuses a missing name and keeps its error here.
    bool LoadingFromOutside = false;
    QString OutsideLoadError;
    QPointer<QMessageBox> OutsideAnswer;  // made at the first refusal, then reused
    bool ShuttingDown = false;
    QPointer<TFormTalon> OpenTalon;  // the talon viewer while it is shown

    void ShowWarningBox(const QString& text);
    QPointer<THelpWindow> HelpWindow_;  // made at the first F1, then reused
};
