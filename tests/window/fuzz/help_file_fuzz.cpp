// libFuzzer target for the help file: any file is read whole as UTF-8 text, or refused, and a
// page read is shown and laid out in the help window without a crash or a hang, whatever its
// HTML asks for.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <cstdint>
#include <cstdlib>

#include "window/HelpWindow.h"

namespace {

QString Path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static const QTemporaryDir folder;
    if (!folder.isValid()) std::abort();
    Path = folder.filePath(QStringLiteral("Cl.hlp"));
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
    // A page is shown as written, or refused whole (too many tables to lay out in time).
    const HelpFileText read = ReadHelpFile(Path);
    if (read.Problem == HelpFileText::Failure::Unreadable && read.Html.isEmpty()) return 0;
    if (read.Problem != HelpFileText::Failure::None || read.Html != QString::fromUtf8(bytes))
        std::abort();
    // A window of its own each time: one left at exit would close after Qt's fonts are gone.
    THelpWindow window(nullptr);
    window.show();
    window.SetContents(read.Html);
    // The whole document laid out at the window's width, its pictures and styles loaded.
    window.Browser()->document()->size();
    QCoreApplication::processEvents();
    return 0;
}
