// The program: one copy per user, the main window, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "engine/Const_CL.h"
#include "settings/Settings_CL.h"
#include "window/AppSetup.h"
#include "window/Main_CL.h"
#include "window/SessionGuard.h"
#include "window/SingleInstance.h"

namespace {

// An exception that reached the entry: shown, then the program ends normally.
void ShowException(const char* what) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kApplicationTitle),
                          QString::fromUtf8(what ? what : "Erreur inconnue"));
}

int Run(QApplication& app) {
    SingleInstance instance;
    if (instance.AnotherCopyRuns()) return 0;  // the running copy comes forward

    SetUpApplication(app);
    SessionGuard sessionGuard;

    TGameState game;
    TSettings settings;
    TForm_CL window(game, settings, Pacing{});
    if (window.PicturesMissing()) return 0;
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &window,
                     &TForm_CL::ShowFromAnotherCopy);
    window.show();
    app.exec();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    try {
        return Run(app);
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException(nullptr);
    }
    return 0;
}
