#include "window/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr char kProgram[] = "corbelune";

// The texts of the command line, one set per language.
struct Texts {
    const char* colon;  // before a reason: ":" in English, " :" in French
    const char* usage;
    const char* summary;
    const char* optionsTitle;
    const char* helpOption;
    const char* versionOption;
    const char* argumentsTitle;
    const char* fileArgument;
    const char* fileHelp;
    const char* unknownOption;   // %1: the option as written
    const char* missingValue;    // %1
    const char* unexpectedValue; // %1
    const char* badUse;          // %1: Qt's own words
    const char* oneFileOnly;
    const char* noSuchFile;      // %1: the file name as given
};

constexpr Texts kEnglish = {
    ":",
    "Usage: %1 [options] [%2]",
    "Jeu du Corbelune: a French card game against three computer players.",
    "Options:",
    "Print this help and exit.",
    "Print the version and exit.",
    "Arguments:",
    "FILE.CL",
    "The saved game to open.",
    "unknown option '%1'",
    "the option '%1' needs a value",
    "the option '%1' takes no value",
    "wrong command line: %1",
    "only one saved game can be opened at a time",
    "the saved game '%1' does not exist",
};

constexpr Texts kFrench = {
    " :",
    "Utilisation : %1 [options] [%2]",
    "Jeu du Corbelune : jeu de cartes contre trois adversaires.",
    "Options :",
    "Affiche cette aide et s'arrête.",
    "Affiche la version et s'arrête.",
    "Arguments :",
    "FICHIER.CL",
    "La partie sauvegardée à ouvrir.",
    "option inconnue « %1 »",
    "l'option « %1 » demande une valeur",
    "l'option « %1 » ne prend pas de valeur",
    "ligne de commande incorrecte : %1",
    "une seule partie sauvegardée peut être ouverte à la fois",
    "la partie sauvegardée « %1 » n'existe pas",
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString HelpText(const Texts& t) {
    const QString file = Text(t.fileArgument);
    const auto row = [](const QString& name, const char* help) {
        return QStringLiteral("  %1%2\n").arg(name, -15).arg(Text(help));
    };
    return Text(t.usage).arg(QString::fromLatin1(kProgram), file) + u'\n' + Text(t.summary) +
           QStringLiteral("\n\n") + Text(t.optionsTitle) + u'\n' +
           row(QStringLiteral("-h, --help"), t.helpOption) +
           row(QStringLiteral("-v, --version"), t.versionOption) + u'\n' +
           Text(t.argumentsTitle) + u'\n' + row(file, t.fileHelp);
}

// "corbelune: reason" as a line of stderr.
QString ReasonLine(const Texts& t, const QString& reason) {
    return QStringLiteral("%1%2 %3\n").arg(QString::fromLatin1(kProgram), Text(t.colon), reason);
}

// A wrong use: the reason, then the usage, on stderr.
CommandLineRequest UsageError(const Texts& t, const QString& reason) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Exit;
    request.exitCode = CommandLineRequest::kUsageError;
    request.errors = ReasonLine(t, reason) + u'\n' + HelpText(t);
    return request;
}

// The options of QGuiApplication and QApplication that take a value; Qt reads them from argv
// itself. The others (-reverse, -widgetcount...) take none.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),   QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),    QStringLiteral("display"),
    QStringLiteral("geometry"),   QStringLiteral("style"),
    QStringLiteral("stylesheet"),
};
const QStringList kQtFlagOptions = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

}  // namespace

bool FrenchLocale(const QProcessEnvironment& env) {
    // The POSIX order: the first of these that is set and not empty names the messages' locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = env.value(QString::fromLatin1(name));
        if (!value.isEmpty()) return value.startsWith(QStringLiteral("fr"));
    }
    return false;
}

CommandLineRequest ParseCommandLine(const QStringList& arguments, const QProcessEnvironment& env,
                                    const QString& currentDir) {
    const Texts& t = FrenchLocale(env) ? kFrench : kEnglish;

    QCommandLineParser parser;
    // "-platform offscreen" as Qt writes its own options; the one-letter options stay as they are.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : kQtValueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString& name : kQtFlagOptions) parser.addOption(QCommandLineOption(name));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The option as written: one dash for a single letter, two otherwise.
            const QString& name = unknown.first();
            return UsageError(t, Text(t.unknownOption)
                                     .arg((name.size() == 1 ? QStringLiteral("-")
                                                            : QStringLiteral("--")) +
                                          name));
        }
        // The parser's words (in Qt's language once translations are loaded) name the option
        // at fault: a value option at the end of the line lacks its value, any other was
        // given one ("--help=yes").
        const QString error = parser.errorText();
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("(-{1,2}([A-Za-z][A-Za-z0-9-]*))")).match(error);
        if (named.hasMatch()) {
            const bool takesValue = kQtValueOptions.contains(named.captured(2));
            return UsageError(t, Text(takesValue ? t.missingValue : t.unexpectedValue)
                                     .arg(named.captured(1)));
        }
        return UsageError(t, Text(t.badUse).arg(error));
    }

    CommandLineRequest request;
    if (parser.isSet(help)) {
        request.action = CommandLineRequest::Action::Exit;
        request.output = HelpText(t);
        return request;
    }
    if (parser.isSet(version)) {
        request.action = CommandLineRequest::Action::Exit;
        request.output = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kProgram),
                                                       QStringLiteral(CL_VERSION));
        return request;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return UsageError(t, Text(t.oneFileOnly));
    if (files.isEmpty()) return request;

    const QString& given = files.first();
    QString base = env.value(QStringLiteral("CORBELUNE_CALLER_DIR"));
    if (!QDir::isAbsolutePath(base)) base = currentDir;
    const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(given));
    // As the load dialog, which takes only a file that exists: the loader would make a new game
    // under a missing name.
    if (given.isEmpty() || !QFileInfo::exists(path)) {
        request.action = CommandLineRequest::Action::Exit;
        request.exitCode = CommandLineRequest::kMissingFile;
        request.errors = ReasonLine(t, Text(t.noSuchFile).arg(given));
        return request;
    }
    request.fileName = path;
    return request;
}

std::optional<int> HandleCommandLine(int argc, char* argv[], QString& fileName) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = ParseCommandLine(
        arguments, QProcessEnvironment::systemEnvironment(), QDir::currentPath());
    if (request.action == CommandLineRequest::Action::Run) {
        fileName = request.fileName;
        return std::nullopt;
    }
    std::fputs(request.output.toLocal8Bit().constData(), stdout);
    std::fputs(request.errors.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    return request.exitCode;
}
