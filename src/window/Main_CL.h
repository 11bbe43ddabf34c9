#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/CardPanel.h"
#include "engine/Const_CL.h"
#include "engine/Distrib_CL.h"
#include "engine/Pacing.h"
#include "engine/PhaseWorker.h"
#include "engine/SeatDisplay.h"
#include "engine/Table.h"
#include "settings/Settings_CL.h"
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
class TFormTalon;
class THelpWindow;
class TPlayThread;
class QKeyEvent;
struct CardLayout;

// What the player label shows when the window writes it itself.
enum class PlayerLabelModes : std::uint8_t { Winner = 0, SeatName = 1, Blank = 2 };

// The game's one main window: the board, the compass, the talon, the card
// panel, the status bar and the menus. It owns every long-lived object of the
// presentation and the running phase worker, and it is the table the workers
// draw on (every ITable call runs on the GUI thread).
//
// Its methods are spread over several files by purpose:
//   Main_CL.cpp       construction, show, paint, screen layout, close
//   MainControls.cpp  the controls and menus of the window
//   Board_CL.cpp      the board and status display (the ITable hooks)
//   Sequencer_CL.cpp  the phase sequencer: workers, phase timer, human's turn
//   Commands_CL.cpp   the menu commands
class TForm_CL : public QMainWindow, public ITable {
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
    // The close is refused while a round is dealt or any phase worker exists.
    bool CloseAllowed() const;
    int CurrentScreenWidth() const { return ScreenWidth; }
    // Repaints the board, where the screen width is checked (screen changes).
    void ScreenChanged();

    // ---- Board and status display (ITable) ---------------------------------
    void ShowCurrentSeat() override;
    void ShowSeatPoints() override;
    void ShowPots() override;
    void ShowTableCard() override;
    void ShowLastPlayer() override;
    void SetStatus(const std::string& utf8Text) override;
    void SetCounterLook(int pot, CounterLook look) override;
    void SetCounterText(int pot, const std::string& text) override;
    std::string CounterText(int pot) const override;
    void SetValidVisible(bool visible) override;
    void ShowCounter() override;
    void ShowCharge() override;
    void ShowPlayerLabel();
    void SetPlayerLabelMode(PlayerLabelModes mode) { PlayerLabelMode = mode; }
    // The seat labels' looks: seat 0-3 highlighted, kNoSeatHighlighted none.
    void ShowSeatLabelsFor(int seat);

    // ---- Phase sequencer (Sequencer_CL.cpp) --------------------------------
    void SetMenusIdle();
    void SetMenusRunning();
    void StartSetup();
    void StartPlay();
    void StartRoundEnd();
    void OnSetupEnded();
    void OnPlayEnded();
    void OnRoundEndEnded();
    void StopGame();
    void ResetTable();
    bool CanPayNextStakes();
    void PickWinner();
    bool AnyWorker() const;
    void ShowScores();
    // The talon viewer, modal; autoClose: after a deal, closing by itself.
    void ShowTalonViewer(bool autoClose);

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
    const std::vector<QImage>& CardPictures() const { return ListCard; }
    const CardLayout& Layout() const;
    // A context for a phase worker of this window.
    WorkerContext MakeWorkerContext();

    // ---- Game commands (Commands_CL.cpp) ----------------------------------
    // Writes the game to GameFileName, holding the running worker between two
    // of its steps so that the file is a state the game really passed through.
    // False when nothing was written (write error, or the round was reset
    // while the worker was brought to a step).
    bool SaveCurrentGame();
    // The settings dialog on page 0 (" Confort ") or 1 ("Options du jeu").
    void OpenSettings(int page);
    // What the window takes from the settings after the dialog's Ok.
    void ApplySettings();
    static constexpr char kHelpFileName[] = "Cl.hlp";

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

    // ---- Human's turn and phase timer (Sequencer_CL.cpp) ------------------
    void ButtonValidClick();
    void TimerPTimer();
    void SeatLabelClick(int seat);
    // The system menu's "Suspendre la partie".
    void SystemMenuSuspendClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TBoardSurface;
    friend struct TForm_CLTestAccess;  // the tests reach the worker references

    void CreateControls();
    void CreateMenus();
    void CreateStatusBar();
    void CreateSeatLabels();
    void FormShow();
    // The splash screen, modal, closing by itself (scaled by the pacing).
    void ShowSplashScreen();
    // Paints the board: the layout check first, then the texture tiles.
    void FormPaint(QWidget& surface, QPaintEvent& event);
    // The counters from the compartments; force after a picture load, which
    // has replaced their texts and colours.
    void RefreshCounters(bool force);
    bool LoadPicturesFor(int width);
    void PicturesMissingAtPaint(int width);
    void FollowPrimaryScreen();
    // Ends whatever worker still runs when the window goes away.
    void EndWorkersForExit();

    // ---- Sequencer helpers (Sequencer_CL.cpp) -------------------------------
    enum StopAnswer { Yes, No, Cancel, NotAsked };
    StopAnswer AskSaveOnStop();
    // Raises StopRequested and wakes whatever worker waits.
    void RaiseStop();
    void ResumeSuspendedPlayWorker();
    TPlayThread* PlayThread();
    // Every key of the window: true when it is consumed (only Alt, F1, F2 and F3
    // reach the menus and controls; Enter validates the human's turn).
    bool FormShortCut(QKeyEvent& key);
    // Key releases: Escape cancels the selection, the arrows show another seat.
    void FormKeyUp(QKeyEvent& key);
    void ShowErrorBox(const std::string& utf8Text);
    void ShowPlainBox(const std::string& utf8Text);

    TGameState& Game;
    TSettings& Settings;
    Pacing Pacing_;
    Environment Env;
    std::unique_ptr<QtMainThread> MainThread_;
    std::unique_ptr<IGameSound> Sound;

    // ---- Controls (object names as the window's form names them) -----------
    QWidget* Surface = nullptr;  // the client area, tiled with the texture
    // The card panel: the engine's model, and the widget that shows it behind
    // every other control of the board.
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
    QTimer* TimerP = nullptr;  // the phase timer, 300 ms, single shot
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

    // ---- Pictures ------------------------------------------------------------
    std::vector<QImage> ListCard;  // 53 card pictures of the layout
    std::vector<QImage> BousList;  // 5 compass pictures
    QImage PanelBackground;        // the card panel's background
    QImage TalonWork;              // work image of the talon picture
    QPixmap TexturePixmap;         // the tile of ShownTexture
    int TexturePixmapIndex = -1;

    // ---- Phase state (the sequencer reads and writes these) ----------------
    std::unique_ptr<PhaseWorker> SetupWorker;
    std::unique_ptr<PhaseWorker> PlayWorker;
    std::unique_ptr<PhaseWorker> RoundEndWorker;
    // Set while a play worker exists: hides Valider from the worker's side.
    std::function<void()> PlayWorkerHook;
    bool NextStep = false;  // the phase timer starts: false play, true round end
    bool LayoutPending = true;
    PlayerLabelModes PlayerLabelMode = PlayerLabelModes::SeatName;
    int ScreenWidth = 0;
    int ShownTexture = 0;
    bool PicturesFailed = false;
    bool Shown = false;
    bool ShuttingDown = false;
    QPointer<TFormTalon> OpenTalon;  // the talon viewer while it is shown

    // ---- Game commands (Commands_CL.cpp) ----------------------------------
    // The saved-game dialogs, made at their first use.
    QFileDialog& GameFileDialog(bool open);
    // The one phase worker that exists, if any.
    PhaseWorker* RunningWorker() const;
    void ShowWarningBox(const QString& text);
    QPointer<THelpWindow> HelpWindow_;  // made at the first F1, then reused
    bool SavingGame = false;            // a save is holding the worker
};
