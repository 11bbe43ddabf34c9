// The program's command line: what each list of arguments asks for, in which language, and what
// the real program prints and returns without opening a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "window/CommandLine.h"

namespace {

using Action = CommandLineRequest::Action;

// The environment starts empty and holds only the given pairs, so the language of the machine that
// runs the tests cannot change a result. If a name is given twice, the last value stays.
QProcessEnvironment Env(std::vector<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment env;
    for (const auto& [name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return env;
}

// Gives each test its own temporary folder with four empty files. They have no content, so a row
// that expects Run shows that the parser accepts a file because it exists, without judging what is
// in it.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The subfolder has to come before the files, since opening a file for writing does not
        // create a missing parent folder.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ailleurs")));
        for (const QString& name : {QStringLiteral("partie.CL"), QStringLiteral("ma partie é.CL"),
                                    QStringLiteral("ailleurs/loin.CL"), QStringLiteral("-tiret.CL")}) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Joins the names without checking or tidying them, so it serves both to create the files and
    // to build the absolute path expected from the parser.
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CommandLineTest, EachArgumentListGivesItsOutcome) {
    // Only the first line of each usage text. It is matched as the start of stdout for a help
    // request, and after the reason on stderr for a wrong use.
    const QString english = QStringLiteral("Usage: corbelune [options] [FILE.CL]");
    const QString french = QStringLiteral("Utilisation : corbelune [options] [FICHIER.CL]");
    // An empty output or errors field is a demand, not a gap: that stream must then be empty. An
    // empty file likewise means that the request must name no file.
    struct Case {
        QStringList args;
        QProcessEnvironment env;
        Action action;
        int exitCode;
        QString output;  // the start of stdout
        QString errors;  // a part of stderr
        QString file;    // the file to open, relative to the test folder; empty: none
    };
    const QProcessEnvironment C = Env({{"LANG", "C.UTF-8"}});
    const QProcessEnvironment fr = Env({{"LANG", "fr_FR.UTF-8"}});
    // The first rows settle which variable decides the language. With LANG en_GB and LC_ALL fr_CA
    // the help is French, so LC_ALL goes before LANG. With LANG fr_FR and LC_MESSAGES de_DE it is
    // English: LC_MESSAGES also goes before LANG, and a language other than French gives English,
    // as does having no variable at all.
    const std::vector<Case> cases = {
        {{}, C, Action::Run, 0, {}, {}, {}},
        {{QStringLiteral("--help")}, C, Action::Exit, 0, english, {}, {}},
        {{QStringLiteral("-h")}, fr, Action::Exit, 0, french, {}, {}},
        {{QStringLiteral("--help")}, Env({{"LANG", "en_GB.UTF-8"}, {"LC_ALL", "fr_CA.UTF-8"}}),
         Action::Exit, 0, french, {}, {}},
        {{QStringLiteral("--help")}, Env({{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "C"}}),
         Action::Exit, 0, english, {}, {}},
        {{QStringLiteral("--help")}, Env({{"LANG", "fr_FR"}, {"LC_MESSAGES", "de_DE"}}),
         Action::Exit, 0, english, {}, {}},
        {{QStringLiteral("--help")}, Env({{"LC_MESSAGES", "fr_BE.UTF-8"}}), Action::Exit, 0,
         french, {}, {}},
        {{QStringLiteral("--help")}, {}, Action::Exit, 0, english, {}, {}},
        // Help wins over the rest of the line.
        {{QStringLiteral("partie.CL"), QStringLiteral("-h")}, C, Action::Exit, 0, english, {}, {}},
        {{QStringLiteral("--version")}, C, Action::Exit, 0, QStringLiteral("corbelune 1.0.0\n"),
         {}, {}},
        {{QStringLiteral("-v")}, fr, Action::Exit, 0, QStringLiteral("corbelune 1.0.0\n"), {}, {}},
        // Wrong uses: the reason and the usage on stderr, status 2.
        {{QStringLiteral("--bogus")}, C, Action::Exit, 2, {},
         QStringLiteral("corbelune: unknown option '--bogus'\n\n") + english, {}},
        {{QStringLiteral("-x")}, fr, Action::Exit, 2, {},
         QStringLiteral("corbelune : option inconnue « -x »\n\n") + french, {}},
        {{QStringLiteral("partie.CL"), QStringLiteral("--bogus")}, C, Action::Exit, 2, {},
         QStringLiteral("unknown option '--bogus'"), {}},
        {{QStringLiteral("--help=yes")}, C, Action::Exit, 2, {},
         QStringLiteral("the option '--help' takes no value"), {}},
        {{QStringLiteral("-style")}, fr, Action::Exit, 2, {},
         QStringLiteral("l'option « -style » demande une valeur"), {}},
        {{QStringLiteral("partie.CL"), QStringLiteral("ailleurs/loin.CL")}, C, Action::Exit, 2, {},
         QStringLiteral("only one saved game"), {}},
        // A saved game: made absolute, from the caller's folder when the launcher names one.
        {{QStringLiteral("partie.CL")}, C, Action::Run, 0, {}, {}, QStringLiteral("partie.CL")},
        {{QStringLiteral("ma partie é.CL")}, C, Action::Run, 0, {}, {},
         QStringLiteral("ma partie é.CL")},
        {{QStringLiteral("./ailleurs/../partie.CL")}, C, Action::Run, 0, {}, {},
         QStringLiteral("partie.CL")},
        {{QStringLiteral("--"), QStringLiteral("-tiret.CL")}, C, Action::Run, 0, {}, {},
         QStringLiteral("-tiret.CL")},
        {{QStringLiteral("loin.CL")}, Env({{"CORBELUNE_CALLER_DIR", "@/ailleurs"}}), Action::Run, 0,
         {}, {}, QStringLiteral("ailleurs/loin.CL")},
        {{QStringLiteral("partie.CL")}, Env({{"CORBELUNE_CALLER_DIR", "relative"}}), Action::Run, 0,
         {}, {}, QStringLiteral("partie.CL")},
        // Qt's own options are left to Qt.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("partie.CL")}, C,
         Action::Run, 0, {}, {}, QStringLiteral("partie.CL")},
        {{QStringLiteral("-reverse"), QStringLiteral("--style=Fusion")}, C, Action::Run, 0, {}, {},
         {}},
        // A saved game that does not exist: said, status 1, no window.
        {{QStringLiteral("absente.CL")}, C, Action::Exit, 1, {},
         QStringLiteral("corbelune: the saved game 'absente.CL' does not exist\n"), {}},
        {{QStringLiteral("absente.CL")}, fr, Action::Exit, 1, {},
         QStringLiteral("corbelune : la partie sauvegardée « absente.CL » n'existe pas\n"), {}},
        {{QString()}, C, Action::Exit, 1, {}, QStringLiteral("does not exist"), {}},
    };
    for (const Case& c : cases) {
        // A copy, because the rows are const and the temporary folder's name is known only at run
        // time. The @ in a row stands for that folder, so "@/ailleurs" becomes its subfolder. The
        // value "relative" has no @ and goes through unchanged; its row expects the file in the
        // test folder, so a caller's folder that is not absolute is passed over.
        QProcessEnvironment env = c.env;
        if (env.contains(QStringLiteral("CORBELUNE_CALLER_DIR")))
            env.insert(QStringLiteral("CORBELUNE_CALLER_DIR"),
                       env.value(QStringLiteral("CORBELUNE_CALLER_DIR"))
                           .replace(QStringLiteral("@"), dir.path()));
        // The program's own name takes the first place, as in argv, and the row's arguments follow
        // it.
        const QStringList args = QStringList{QStringLiteral("corbelune")} + c.args;
        // Names the row by its arguments and environment, since many rows differ only in one
        // variable.
        SCOPED_TRACE((args.join(u' ') + QStringLiteral(" | ") + env.toStringList().join(u' '))
                         .toStdString());
        // The last argument is the folder from which a relative file name is resolved when the
        // environment names no usable one. Passing it in keeps the test independent of the
        // process's current folder.
        const CommandLineRequest r = ParseCommandLine(args, env, dir.path());
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Empty text needs its own branch: every string starts with and contains the empty string,
        // so the general checks would let unwanted output through.
        if (c.output.isEmpty()) {
            EXPECT_TRUE(r.output.isEmpty()) << r.output.toStdString();
        } else {
            EXPECT_TRUE(r.output.startsWith(c.output)) << r.output.toStdString();
        }
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
        } else {
            // A part is enough here, as the usage may follow the reason. Where a row gives the
            // reason, a blank line and the usage together, their order is checked as well.
            EXPECT_TRUE(r.errors.contains(c.errors)) << r.errors.toStdString();
        }
        // The paths are compared as text, so "./ailleurs/../partie.CL" passes only if the parser
        // has removed the dots as well as made the path absolute.
        EXPECT_EQ(r.fileName.toStdString(),
                  c.file.isEmpty() ? std::string() : Path(c.file).toStdString());
    }
}

// The help fits a terminal of 80 columns and names both options, in either language.
TEST_F(CommandLineTest, TheHelpFitsATerminalInBothLanguages) {
    for (const char* lang : {"C", "fr_FR.UTF-8"}) {
        const CommandLineRequest r = ParseCommandLine(
            {QStringLiteral("corbelune"), QStringLiteral("--help")}, Env({{"LANG", lang}}), dir.path());
        SCOPED_TRACE(lang);
        // The size counts UTF-16 units and not bytes, so an accented letter of the French text
        // counts as one column.
        for (const QString& line : r.output.split(u'\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("-h, --help")));
        EXPECT_TRUE(r.output.contains(QStringLiteral("-v, --version")));
    }
}

// The real program answers on its standard streams with no display at all.
TEST(CommandLineProgram, AnswersWithoutADisplay) {
    // Here both texts are starts, compared as the raw bytes the program wrote. As in the table
    // above, an empty one means that nothing may be written to that stream.
    struct Case {
        QStringList args;
        const char* lang;
        int exitCode;
        QByteArray out;  // the start of stdout
        QByteArray err;  // the start of stderr
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--version")}, "C.UTF-8", 0, "corbelune 1.0.0\n", ""},
        {{QStringLiteral("--help")}, "fr_FR.UTF-8", 0, "Utilisation : corbelune", ""},
        {{QStringLiteral("--help")}, "en_US.UTF-8", 0, "Usage: corbelune", ""},
        {{QStringLiteral("--nope")}, "C.UTF-8", 2, "", "corbelune: unknown option '--nope'"},
        {{QStringLiteral("/nowhere/x.CL")}, "C.UTF-8", 1, "", "corbelune: the saved game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " " + c.lang);
        QProcess program;
        // Built from nothing instead of copied from the test's own environment, so that no display
        // setting of the machine reaches the program.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        program.setProcessEnvironment(env);  // no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM
        // CL_PROGRAM has to be a macro that expands to a string literal, because QStringLiteral
        // builds its text when compiled and does not take a variable.
        program.start(QStringLiteral(CL_PROGRAM), c.args);
        // This also fails if the program could not be started, or if it is still running after 20
        // seconds, as it would be with a window open. The remaining cases are then not run.
        ASSERT_TRUE(program.waitForFinished(20000));
        // Checked before the exit code, which means something only when the program was not ended
        // by a crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        // Reading takes the data out of the process's buffer, so each stream is read once and kept
        // for both the check and the failure message.
        const QByteArray out = program.readAllStandardOutput();
        const QByteArray err = program.readAllStandardError();
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? err.isEmpty() : err.startsWith(c.err)) << err.toStdString();
    }
}
