// The menu commands of the main window: new game, load, stop, save, save as,
// quit, the two pages of the settings dialog, scores, talon viewer, help and
// about.
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include "cards/Textures.h"
#include "dialogs/About_CL.h"
#include "engine/RoundEnd.h"
#include "settings/Config_CL.h"
#include "settings/SavedGame_CL.h"
#include "window/AppSetup.h"
#include "window/HelpWindow.h"
#include "window/Main_CL.h"

namespace {

// The state flags the load command sets before reading the file, kept so that
// a file the loader refuses leaves the window exactly as it was.
struct LoadFlags {
    bool NewGame, GameOver, SetupPending, Dealt, FreeStart, StopRequested, GameOpen;

    static LoadFlags Of(const TGameState& game) {
        return {game.NewGame,   game.GameOver,      game.SetupPending, game.Dealt,
                game.FreeStart, game.StopRequested, game.GameOpen};
    }
    void PutBack(TGameState& game) const {
        game.NewGame = NewGame;
        game.GameOver = GameOver;
        game.SetupPending = SetupPending;
        game.Dealt = Dealt;
        game.FreeStart = FreeStart;
        game.StopRequested = StopRequested;
        game.GameOpen = GameOpen;
    }
};

// Whether the game still has the name of a game without a file: only the file
// part counts, in any letter case.
bool HasDefaultFileName(const std::string& gameFileName) {
    return QFileInfo(QString::fromStdString(gameFileName))
               .fileName()
               .compare(QString::fromUtf8(kDefaultGameFileName), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- Game ------------------------------------------------------------------------

void TForm_CL::MenuNewPlayClick() {
    BeginNewGame(Game);
    Settings.GameFileName = kDefaultGameFileName;
    SetMenusRunning();
    StartSetup();
}

void TForm_CL::MenuLoadPlayClick() {
    // Only a window at rest loads a game (the item is enabled only then).
    if (!MenuLoadPlay->isEnabled() || AnyWorker()) return;
    const std::string previousName = Settings.GameFileName;
    if (!ChooseGameFile(true, GameFileDialog(true), Settings.GameFileName)) return;

    const LoadFlags before = LoadFlags::Of(Game);
    BeginLoadedGame(Game);
    const LoadResult result = LoadGame(Settings.GameFileName, Game, Settings,
                                       [this](const std::string& text) { ShowPlainBox(text); });
    if (result == LoadResult::Rejected) {
        // The message has been shown and nothing was read: no game starts
        // from whatever the table holds.
        before.PutBack(Game);
        Settings.GameFileName = previousName;
        return;
    }
    ApplyTextureColor(Settings);
    ShowTableCard();
    PanelModel->ShowHandFaceUp();
    ShowCurrentSeat();
    SetMenusRunning();
    ShowPots();
    ShowSeatPoints();
    ApplySettings();
    StartSetup();
}

void TForm_CL::MenuStopPlayClick() { StopGame(); }

void TForm_CL::MenuSavePlayClick() {
    if (!Game.Dealt) return;
    if (!HasDefaultFileName(Settings.GameFileName) ||
        ChooseGameFile(false, GameFileDialog(false), Settings.GameFileName)) {
        SaveCurrentGame();
    }
}

void TForm_CL::SaveAsPlayClick() {
    if (Game.Dealt && ChooseGameFile(false, GameFileDialog(false), Settings.GameFileName))
        SaveCurrentGame();
}

void TForm_CL::MenuQuitClick() { close(); }

QFileDialog& TForm_CL::GameFileDialog(bool open) {
    QFileDialog*& dialog = open ? OpenDialog : SaveDialog;
    if (!dialog) {
        dialog = new QFileDialog(this);
        dialog->setObjectName(open ? QStringLiteral("OpenDialog") : QStringLiteral("SaveDialog"));
    }
    return *dialog;
}

PhaseWorker* TForm_CL::RunningWorker() const {
    if (SetupWorker) return SetupWorker.get();
    if (PlayWorker) return PlayWorker.get();
    return RoundEndWorker.get();
}

bool TForm_CL::SaveCurrentGame() {
    // A save asked for from inside another one (a key served while waiting for
    // the worker) would try to hold a worker this thread already holds.
    if (SavingGame) return false;
    SavingGame = true;
    const bool dealt = Game.Dealt;
    // The worker changes the state in steps; the file must hold a state
    // between two of them. A worker suspended for the human or blocked in a
    // wait is held at once; one in the middle of a step may be waiting on a
    // synchronous call into this thread, so the window's events are served
    // until it reaches its next boundary. The worker is looked up afresh each
    // time: it may end (and a new one start) while the events are served.
    PhaseWorker* held = nullptr;
    for (;;) {
        PhaseWorker* worker = RunningWorker();
        if (!worker) break;
        if (worker->TryHoldAtStep()) {
            held = worker;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool saved = false;
    // A selection in progress has moved ExpectedRank on while its cards are still in
    // the hand, and what it claimed is not in the file: give it up, so the file
    // holds the turn as it began.
    if (Game.WaitingForHuman) PanelModel->CancelSelection();
    // A stop served meanwhile may have reset the table: there is no round left to save.
    if (!dealt || Game.Dealt) {
        saved = SaveGame(Settings.GameFileName, Game, Settings,
                         [this](const std::string& text) { ShowPlainBox(text); });
    }
    if (held) held->ReleaseStep();
    SavingGame = false;
    return saved;
}

// ---- Options ---------------------------------------------------------------------

void TForm_CL::ConfigConfortClick() { OpenSettings(TFormConfig::kComfortPage); }

void TForm_CL::ConfigGameClick() { OpenSettings(TFormConfig::kGamePage); }

void TForm_CL::OpenSettings(int page) {
    {
        TFormConfig config(
            this, Settings, Game, &TextureImage,
            [this](const std::string& text) { ShowPlainBox(text); }, page);
        if (config.exec() == QDialog::Accepted) ApplySettings();
    }
    // The dialog may have given every seat a new starting amount.
    if (Game.NewGame) ShowSeatPoints();
}

void TForm_CL::ApplySettings() {
    if (Settings.TextureIndex != ShownTexture) {
        // The board is tiled anew with the new texture.
        update();
        Surface->update();
        ShownTexture = Settings.TextureIndex;
        ApplyTextureColor(Settings);
        ShowTableCard();
    }
    // The window has no pacing timers of its own: each wait of a worker reads
    // CardDelay and PlayerDelay when it begins, so the new delays hold from
    // the next wait on, during a game too.
    // Panel 0 keeps the old name until the next ShowSeatPoints.
    statusBar()->update();
    QLabel& south = *SeatLabels[kSouth];
    south.setText(QString::fromStdString(Settings.PlayerName));
    south.adjustSize();
    south.move(SouthLabelLeft(Settings.PlayerName), south.y());
    south.update();
}

void TForm_CL::VisuScoresClick() { ShowScores(); }

void TForm_CL::VisuTalonClick() {
    // Also blocks the double click on the talon picture.
    if (!VisuTalon->isEnabled()) return;
    try {
        ShowTalonViewer(false);
    } catch (...) {
        // A viewer that could not be made or shown simply does not appear.
    }
}

// ---- Help --------------------------------------------------------------------------

void TForm_CL::HelpContents1Execute() {
    const QString fileName = QString::fromUtf8(kHelpFileName);
    const HelpFileText help = ReadHelpFile(fileName);
    if (help.Problem != HelpFileText::Failure::None) {
        ShowWarningBox(HelpFileProblemText(fileName, help.Problem));
        return;
    }
    if (!HelpWindow_) HelpWindow_ = new THelpWindow(this);
    HelpWindow_->SetContents(help.Html);
    HelpWindow_->show();
    HelpWindow_->raise();
    HelpWindow_->activateWindow();
}

void TForm_CL::MenuAboutClick() {
    TFormAbout about;  // owned by the application: centred on the desktop
    about.exec();
}

void TForm_CL::ShowWarningBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.exec();
}
