// libFuzzer target for the command line. The input's lines: the folder the launcher was
// started in (CORBELUNE_CALLER_DIR, maybe empty), then the arguments. Any command line gives
// one consistent answer: help or version text alone on stdout, a reason alone on stderr with
// exit status 1 or 2, or a start with no file or an absolute, clean path that exists; and the
// French and English answers differ only in their words.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "window/CommandLine.h"

namespace {

// The current folder of the command: it holds one saved game, "partie.CL".
const QString& CurrentDir() {
    static const QTemporaryDir folder;
    static const bool made = [] {
        QFile game(folder.filePath(QStringLiteral("partie.CL")));
        return folder.isValid() && game.open(QIODevice::WriteOnly) && game.write("x") == 1;
    }();
    if (!made) std::abort();
    static const QString path = folder.path();
    return path;
}

void Check(const CommandLineRequest& r) {
    using Action = CommandLineRequest::Action;
    switch (r.exitCode) {
        case 0:
            if (!r.errors.isEmpty()) std::abort();
            if (r.action == Action::Exit && (r.output.isEmpty() || !r.fileName.isEmpty()))
                std::abort();
            if (r.action == Action::Run && !r.output.isEmpty()) std::abort();
            break;
        case CommandLineRequest::kMissingFile:
        case CommandLineRequest::kUsageError:
            if (r.action != Action::Exit || r.errors.isEmpty() || !r.output.isEmpty() ||
                !r.fileName.isEmpty())
                std::abort();
            break;
        default:
            std::abort();
    }
    if (!r.fileName.isEmpty() &&
        (!QDir::isAbsolutePath(r.fileName) || QDir::cleanPath(r.fileName) != r.fileName ||
         !QFileInfo::exists(r.fileName)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    QStringList arguments{QStringLiteral("corbelune")};
    arguments += lines.mid(1);

    QProcessEnvironment env;
    if (!lines.first().isEmpty()) env.insert(QStringLiteral("CORBELUNE_CALLER_DIR"), lines.first());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    const CommandLineRequest english = ParseCommandLine(arguments, env, CurrentDir());
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    const CommandLineRequest french = ParseCommandLine(arguments, env, CurrentDir());

    Check(english);
    Check(french);
    if (english.action != french.action || english.exitCode != french.exitCode ||
        english.fileName != french.fileName)
        std::abort();
    return 0;
}
