// The program: one copy per user, the main window, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>
#include <optional>
#include <utility>

#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "engine/Const_CL.h"
#include "settings/Settings_CL.h"
#include "window/AppSetup.h"
#include "window/CommandLine.h"
#include "window/CopyRequests.h"
#include "window/Main_CL.h"
#include "window/SessionGuard.h"
#include "window/SingleInstance.h"
#include "window/StartupTrace.h"

namespace {

// An exception that reached the entry: shown, then the program ends normally.
void ShowException(const char* what) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kApplicationTitle),
                          QString::fromUtf8(what ? what : "Erreur inconnue"));
}

int Run(QApplication& app, const QString& fileToOpen) {
    SingleInstance instance;
    if (instance.AnotherCopyRuns(fileToOpen)) return 0;  // the running copy comes forward
    StartupTrace::Step("single-copy test");

    // The card picture file of this screen is read and decoded while the rest of the
    // start-up goes on; the window takes the result, refusals and all, where it would
    // have read the file itself.
    std::optional<CardPictureReadAhead> pictures;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int width = screen->geometry().width();
        if (width > 0) pictures.emplace(CardPictureFileFor(width), width);
    }

    SetUpApplication(app);
    StartupTrace::Step("application set up");

    TGameState game;
    TSettings settings;
    TForm_CL::Environment env;
    if (pictures) env.PicturesReadAhead = &*pictures;
    TForm_CL window(game, settings, Pacing{}, std::move(env));
    if (window.PicturesMissing()) return 0;
    // The session may end when the window may close: at rest.
    const SessionGuard sessionGuard([&window] { return window.CloseAllowed(); });
    ServeOtherCopies(instance, window);
    if (!fileToOpen.isEmpty()) window.OpenGameFile(fileToOpen);
    window.show();
    StartupTrace::Step("window shown");
    app.exec();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // --help, --version and a wrong command line answer before any display is opened.
    QString fileToOpen;
    if (const std::optional<int> status = HandleCommandLine(argc, argv, fileToOpen)) return *status;
    StartupTrace::Begin();
    QApplication app(argc, argv);
    StartupTrace::Step("QApplication");
    try {
        return Run(app, fileToOpen);
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException(nullptr);
    }
    return 0;
}
