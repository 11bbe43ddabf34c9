// Builds the card picture files "CL_86.DAT" and "CL107_60.DAT" and the program's
// art from the SVG deck and drawings of its own. Deterministic: the same inputs
// give the same bytes.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "Art.h"
#include "CardFile.h"
#include "ContactSheet.h"
#include "cards/CardLayout.h"
#include "cards/DeckArt.h"

namespace {

// Returns the exit code, so main can report and stop in one statement.
int Fail(const QString& message) {
    std::fprintf(stderr, "assetgen: %s\n", qPrintable(message));
    return 1;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. A failed open or a
// short write ends the chain before that, and an existing file keeps its old content.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Same scheme as WriteFile: a failed encoding never reaches commit.
bool WritePng(const QString& path, const QImage& image) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

// Order matters: the card picture files are written first because the contact sheet reads them
// back. Each failure ends the run with code 1, and files already committed stay in place.
int main(int argc, char** argv) {
    // Qt picks its platform when the application object is created, so this must come before it.
    // It lets the tool run without a display, and overrides a value set outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Corbelune asset generator"));
    parser.addHelpOption();
    const QCommandLineOption gameDir(QStringLiteral("game-dir"),
                                     QStringLiteral("Folder for the card picture files."),
                                     QStringLiteral("dir"));
    const QCommandLineOption artDir(QStringLiteral("art-dir"),
                                    QStringLiteral("Folder for the program's art."),
                                    QStringLiteral("dir"));
    const QCommandLineOption deckPath(
        QStringLiteral("deck"), QStringLiteral("The SVG card deck."), QStringLiteral("file"),
        QStringLiteral("/usr/share/aisleriot/cards/ancient_french.svgz"));
    const QCommandLineOption iconPath(QStringLiteral("icon-svg"),
                                      QStringLiteral("The program's SVG icon."),
                                      QStringLiteral("file"));
    const QCommandLineOption sheet(QStringLiteral("contact-sheet"),
                                   QStringLiteral("Also write one PNG showing every picture."),
                                   QStringLiteral("png"));
    parser.addOptions({gameDir, artDir, deckPath, iconPath, sheet});
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that were parsed.
    parser.process(app);
    if (!parser.isSet(gameDir) || !parser.isSet(iconPath)) {
        return Fail(QStringLiteral("--game-dir and --icon-svg are required"));
    }

    QString error;
    const std::unique_ptr<SvgDeck> deck = SvgDeck::Open(parser.value(deckPath), &error);
    if (!deck) return Fail(error);

    const QDir game(parser.value(gameDir));
    for (LayoutClass layout : {LayoutClass::Small, LayoutClass::Large}) {
        const QByteArray file = BuildCardPictureFile(layout, *deck, &error);
        // An empty array is the builder's sign of failure; the reason is then in error.
        if (file.isEmpty()) return Fail(error);
        const QString path = game.filePath(CardPictureFileOf(layout));
        if (!WriteFile(path, file)) return Fail(QStringLiteral("cannot write %1").arg(path));
    }

    // Drawn even when no art folder is given, because the contact sheet shows it too. An
    // unreadable icon therefore stops the run in either case.
    const std::vector<std::pair<QString, QImage>> art =
        DrawProgramArt(parser.value(iconPath), &error);
    if (art.empty()) return Fail(error);
    if (parser.isSet(artDir)) {
        const QDir dir(parser.value(artDir));
        for (const auto& [name, image] : art) {
            if (!WritePng(dir.filePath(name), image))
                return Fail(QStringLiteral("cannot write %1").arg(name));
        }
        // The SVG is copied byte for byte next to the pictures drawn from it, under a fixed name
        // whatever the input file is called.
        QFile svg(parser.value(iconPath));
        if (!svg.open(QIODevice::ReadOnly) ||
            !WriteFile(dir.filePath(QStringLiteral("icon.svg")), svg.readAll())) {
            return Fail(QStringLiteral("cannot copy the SVG icon"));
        }
    }

    if (parser.isSet(sheet)) {
        // Uses the same folder the card picture files went to, and the art list still in memory,
        // so it works without --art-dir.
        const QImage contact = DrawContactSheet(game.path(), art, &error);
        if (contact.isNull()) return Fail(error);
        if (!WritePng(parser.value(sheet), contact))
            return Fail(QStringLiteral("cannot write the contact sheet"));
    }
    return 0;
}
