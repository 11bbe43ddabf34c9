// The menu commands of the main window: new game, load, stop, save, save as,
// quit, the two pages of the settings dialog, scores, talon viewer, help and
// about.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <memory>
#include <utility>

#include "cards/Textures.h"
#include "dialogs/About_CL.h"
#include "dialogs/Config_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Statistics_CL.h"
#include "dialogs/Talon_CL.h"
#include "savedgame/SavedGame_CL.h"
#include "statistics/GameRecorder.h"
#include "window/AppSetup.h"
#include "window/DialogScaler.h"
#include "window/HelpWindow.h"
#include "window/Main_CL.h"

// ---- Game ------------------------------------------------------------------------

void TForm_CL::MenuNewPlayClick() { Sequencer_->NewGame(); }

void TForm_CL::MenuLoadPlayClick() {
    // Only a table at rest loads a game (the item is enabled only then).
    if (!Sequencer_->CanLoadGame()) return;
    std::string fileName = Settings.GameFileName;
    if (!ChooseGameFileName(true, fileName)) return;
    Sequencer_->LoadGame(fileName);
}

void TForm_CL::OpenGameFile(const QString& fileName) {
    if (!StartUpDone) {
        FileToOpenAfterStartUp = fileName;
        return;
    }
    if (!Sequencer_->CanLoadGame()) {
        // The request comes from outside: the round goes on.
        AnswerFromOutside(
            QMessageBox::Information,
            QString::fromUtf8("Arrêtez d'abord la partie en cours (Jeu → Suspendre la partie) "
                              "pour charger « %1 ».")
                .arg(QFileInfo(fileName).fileName()));
        return;
    }
    OutsideLoadError.clear();
    LoadingFromOutside = true;
    Sequencer_->LoadGame(fileName.toStdString());
    LoadingFromOutside = false;
    if (!OutsideLoadError.isEmpty())
        AnswerFromOutside(QMessageBox::NoIcon, std::exchange(OutsideLoadError, {}));
    else if (OutsideAnswer)
        OutsideAnswer->hide();  // loaded: an older refusal no longer holds
}

void TForm_CL::AnswerFromOutside(QMessageBox::Icon icon, const QString& text) {
    if (!OutsideAnswer) {
        OutsideAnswer = new QMessageBox(icon, QString::fromUtf8(kApplicationTitle), text,
                                        QMessageBox::Ok, this);
        OutsideAnswer->setObjectName(QStringLiteral("LoadRefusedBox"));
        // Modeless: a box that waited would read the next request inside its own loop.
        OutsideAnswer->setWindowModality(Qt::NonModal);
    }
    OutsideAnswer->setIcon(icon);
    OutsideAnswer->setText(text);
    OutsideAnswer->show();
    OutsideAnswer->raise();
    OutsideAnswer->activateWindow();
}

bool TForm_CL::LoadGameFile(const std::string& fileName) {
    if (!LoadingFromOutside) {
        return ::LoadGame(fileName, Game, Settings, [this](const std::string& text) {
                   ShowPlainBox(text);
               }) != LoadResult::Rejected;
    }
    // A name from outside the program is never written to, and its errors wait for the
    // one answer of OpenGameFile.
    const LoadResult result = ::LoadGame(
        fileName, Game, Settings,
        [this](const std::string& text) { OutsideLoadError = QString::fromStdString(text); },
        MissingFile::Refuse);
    if (result == LoadResult::Missing)
        OutsideLoadError = tr("Le fichier %1 est introuvable.")
                               .arg(QString::fromStdString(fileName));
    return result == LoadResult::Loaded;
}

void TForm_CL::MenuStopPlayClick() { Sequencer_->Stop(); }

void TForm_CL::MenuSavePlayClick() { Sequencer_->Save(); }

void TForm_CL::SaveAsPlayClick() { Sequencer_->SaveAs(); }

void TForm_CL::MenuQuitClick() { close(); }

QFileDialog& TForm_CL::GameFileDialog(bool open) {
    QFileDialog*& dialog = open ? OpenDialog : SaveDialog;
    if (!dialog) {
        dialog = new QFileDialog(this);
        dialog->setObjectName(open ? QStringLiteral("OpenDialog") : QStringLiteral("SaveDialog"));
    }
    return *dialog;
}

bool TForm_CL::SaveCurrentGame() {
    const bool saved = SaveGame(Settings.GameFileName, Game, Settings,
                                [this](const std::string& text) { ShowPlainBox(text); });
    // Where it went: a bare name lands in the player's hidden folder.
    if (saved) {
        const QString path =
            QFileInfo(QString::fromStdString(Settings.GameFileName)).absoluteFilePath();
        ShowStatusMessage(
            tr("Partie sauvegardée : %1").arg(QDir::toNativeSeparators(path)));
    }
    return saved;
}

bool TForm_CL::ChooseGameFileName(bool open, std::string& fileName) {
    if (!ChooseGameFile(open, GameFileDialog(open), fileName, Preferences_.GameFolder))
        return false;
    // Kept quietly, as the window's place is: nothing on the table depends on it.
    const QString folder = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    if (folder != Preferences_.GameFolder) {
        Preferences_.GameFolder = folder;
        SavePreferences(Preferences_);
    }
    return true;
}

StopAnswer TForm_CL::AskSaveOnStop() {
    if (Env.StopQuestion) {
        switch (Env.StopQuestion()) {
            case 0: return StopAnswer::Yes;
            case 1: return StopAnswer::No;
            default: return StopAnswer::Cancel;
        }
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Avertissement"),
                    QStringLiteral("Sauvegarder la partie en cours ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
        case QMessageBox::Yes: return StopAnswer::Yes;
        case QMessageBox::No: return StopAnswer::No;
        default: return StopAnswer::Cancel;
    }
}

// ---- Options ---------------------------------------------------------------------

void TForm_CL::ConfigConfortClick() { OpenSettings(TFormConfig::kComfortPage); }

void TForm_CL::ConfigGameClick() { OpenSettings(TFormConfig::kGamePage); }

void TForm_CL::OpenSettings(int page) {
    bool ok = false;
    // The preferences beyond "CL.CFG" (deck, animations, scaling) are edited on "Affichage".
    UserPreferences chosen = Preferences();
    {
        TFormConfig config(
            this, Settings, Game, &TextureImage,
            [this](const std::string& text) { ShowPlainBox(text); }, page);
        config.SetPreferences(chosen);
        ScaleDialog(config, TableScale());
        ok = config.exec() == QDialog::Accepted;
        if (ok) chosen = config.ChosenPreferences();
    }
    if (ok) SetPreferences(chosen);
    Sequencer_->SettingsClosed(ok);
}

void TForm_CL::ApplySettings() {
    if (Settings.TextureIndex != ShownTexture) {
        // The board is tiled anew with the new texture.
        update();
        Surface->update();
        ShownTexture = Settings.TextureIndex;
        ApplyTextureColor(Settings);
        Board_->ShowTableCard();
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

int TForm_CL::RoundsOfCurrentGame() const {
    // The game in progress, or the one whose end the scores show; at rest the points are
    // the starting ones, and before its first deal a new game has played nothing.
    const bool shown = Statistics_->GameInProgress() || Sequencer_->Phase() == GamePhase::GameEnd;
    return shown ? Statistics_->CurrentRounds() : 0;
}

TFormScore* TForm_CL::CreateScoresDialog() {
    auto* scores = new TFormScore(this, Game, Settings, RoundsOfCurrentGame());
    ScaleDialog(*scores, TableScale());
    return scores;
}

void TForm_CL::VisuScoresClick() {
    const std::unique_ptr<TFormScore> scores(CreateScoresDialog());
    scores->exec();
}

void TForm_CL::VisuTalonClick() {
    // Also blocks the double click on the talon picture.
    if (!VisuTalon->isEnabled()) return;
    try {
        ShowTalonViewer();
    } catch (...) {
        // A viewer that could not be made or shown simply does not appear.
    }
}

TFormTalon* TForm_CL::CreateTalonViewer(bool autoClose) {
    auto* viewer = new TFormTalon(this, Game, Settings, Pictures.ListCard, autoClose, ScreenWidth,
                                  TableScale() > 1);
    viewer->SetPauseScale(Pacing_.Scale);
    ScaleDialog(*viewer, TableScale());
    return viewer;
}

void TForm_CL::CloseTalonViewer() {
    if (OpenTalon) OpenTalon->done(QDialog::Accepted);
}

void TForm_CL::ShowTalonViewer() {
    TFormTalon* viewer = CreateTalonViewer(false);
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    OpenTalon = viewer;
    viewer->exec();
    OpenTalon = nullptr;
    delete viewer;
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
    TFormAbout about(this);  // kept above the game, centred on the desktop
    ScaleDialog(about, TableScale());
    about.exec();
}

void TForm_CL::MenuStatisticsClick() {
    TFormStatistics statistics(this, Settings, Statistics_->Current(), [this] {
        Statistics_->ResetCurrent();
        return Statistics_->Current();
    });
    ScaleDialog(statistics, TableScale());
    statistics.exec();
}

void TForm_CL::ShowWarningBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.exec();
}
