// libFuzzer target for the help file: any file is read whole as UTF-8 text, and shown and laid
// out in the help window without a crash or a hang, whatever its HTML asks for.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <cstdint>
#include <cstdlib>

#include "window/HelpWindow.h"

namespace {

// The application and the window live until the process ends, never destroyed: Qt's own
// caches go at exit before any object of ours would.
THelpWindow* Window = nullptr;
QString Path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    static const QTemporaryDir folder;
    if (!folder.isValid()) std::abort();
    // The game reads the help file by bare name from its working folder.
    if (!QDir::setCurrent(folder.path())) std::abort();
    Path = QStringLiteral("Cl.hlp");
    Window = new THelpWindow(nullptr);
    Window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            std::abort();
    }
    const HelpFileText read = ReadHelpFile(Path);
    if (read.Problem != HelpFileText::Failure::None || read.Html != QString::fromUtf8(bytes))
        std::abort();
    Window->SetContents(read.Html);
    // The whole document laid out at the window's width, its pictures and styles loaded.
    Window->Browser()->document()->size();
    QCoreApplication::processEvents();
    return 0;
}
