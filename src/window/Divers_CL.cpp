#include "window/Divers_CL.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "engine/Const_CL.h"
#include "settings/Windows1252.h"
#include "window/AppSetup.h"
#include "window/TextEdge.h"

void SetSeatLabelLook(QLabel& label, bool highlight) {
    // The names stand on the compass panel, the desktop's button face: the normal name takes
    // the text colour the desktop gives that face; the lit one stays yellow, the turn's cue.
    const QPalette desktop = QApplication::palette();
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, desktop.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     highlight ? QColor(255, 255, 0) : desktop.color(QPalette::ButtonText));
    label.setPalette(palette);
    // The highlighted name leaves its ground to the panel (button face too), so
    // that the dark edge below falls under the letters, not under a filled box.
    // Drawn larger, no name fills its ground: the view leaves the panel unpainted
    // under a filled child, and the fill's blended edges would let the table show through.
    const bool scaled = DrawnThroughView(label);
    label.setAutoFillBackground(!highlight && !scaled);
    // The size as drawn (a stand-in face may be sized in points).
    label.setFont(AppFont(QFontInfo(label.font()).pixelSize(), highlight));
    // Yellow alone hardly reads on the light panel: a dark edge under the
    // letters keeps the highlighted name legible.
    const QColor edgeColour(0, 0, 0, 220);
    label.setGraphicsEffect(nullptr);
    delete label.findChild<TTextEdge*>(QString(), Qt::FindDirectChildrenOnly);
    if (highlight && scaled) {
        new TTextEdge(label, QPointF(1, 1), 2, edgeColour);
    } else if (highlight) {
        auto* edge = new QGraphicsDropShadowEffect(&label);
        edge->setOffset(1, 1);
        edge->setBlurRadius(2);
        edge->setColor(edgeColour);
        label.setGraphicsEffect(edge);
    }
    label.adjustSize();
}

void ShowSeatLabels(const SeatLabelArray& labels, int seat) {
    for (int s = 0; s < kSeatCount; ++s) {
        QLabel* label = labels[static_cast<std::size_t>(s)];
        if (!label) continue;
        SetSeatLabelLook(*label, s == seat);
        // A screen reader reads the seat's name, then whose turn it is.
        const QString turn = s == seat ? QStringLiteral("à son tour") : QString();
        if (label->accessibleDescription() != turn) label->setAccessibleDescription(turn);
    }
}

std::int16_t SouthLabelLeft(const std::string& playerNameUtf8) {
    const auto characters = static_cast<int>(Utf8Length(playerNameUtf8));
    return static_cast<std::int16_t>(85 - 7 * (characters / 2));
}

namespace {

constexpr int kNameColumnRoom = 220;  // what the name column keeps, the others whole

// The size, name and type of the saved games and the date they were written show whole:
// the columns are fitted to their texts once the folder is read, and the dialog widened
// for them as far as the screen allows.
void FitColumnsNow(QFileDialog& dialog, QTreeView& tree) {
    int others = 0;
    for (int column = 1; column < tree.header()->count(); ++column) {
        tree.resizeColumnToContents(column);
        others += tree.header()->sectionSize(column);
    }
    const int wanted = others + kNameColumnRoom + tree.verticalScrollBar()->sizeHint().width();
    const int missing = wanted - tree.viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(std::max(width, dialog.width()), dialog.height());
}

}  // namespace

void FitFileColumns(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!tree || !model) return;
    // Once per dialog: the connection lives as long as the dialog does.
    if (!dialog.property("cl_fitsColumns").toBool()) {
        dialog.setProperty("cl_fitsColumns", true);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog, tree] { FitColumnsNow(dialog, *tree); });
    }
    FitColumnsNow(dialog, *tree);
}

namespace {

// The saves folder the game writes bare names into (the launcher's hidden per-user folder)
// among the sidebar's places, after those Qt offers.
void OfferSavesFolder(QFileDialog& dialog) {
    QList<QUrl> places = dialog.sidebarUrls();
    const QUrl saves = QUrl::fromLocalFile(QDir::currentPath());
    if (places.contains(saves)) return;
    places.append(saves);
    dialog.setSidebarUrls(places);
}

}  // namespace

void PrepareGameFileDialog(bool open, QFileDialog& dialog, const std::string& gameFileName,
                           const QString& lastFolder) {
    // Every option is cleared first; Qt's own dialog keeps the look and the
    // French texts the same on every desktop.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString::fromUtf8(open ? kLoadGameTitle : kSaveGameTitle));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open: the file must exist. Save: any name in an existing folder; Qt asks
    // before overwriting unless told otherwise.
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(kGameFileFilter));
    dialog.setDefaultSuffix(QStringLiteral("CL"));
    // The folder the player last chose a game in, while it is there; else the
    // file's own (a bare name is a file of the working directory, where the
    // game would save it).
    const QFileInfo file(QString::fromStdString(gameFileName));
    const bool lastThere = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir();
    dialog.setDirectory(lastThere ? lastFolder : file.absolutePath());
    dialog.selectFile(file.fileName());
    OfferSavesFolder(dialog);
    FitFileColumns(dialog);
}

namespace {

// Qt's own dialog, accepted by Return while the file name's completion list
// shows, hides itself but not the list: a popup left over the main window
// that takes every following click and key. Closed here once the dialog is.
void HideCompletionLists(QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (QAbstractItemView* list = completer->popup(); list && list->isVisible()) list->hide();
}

}  // namespace

bool ChooseGameFile(bool open, QFileDialog& dialog, std::string& gameFileName,
                    const QString& lastFolder) {
    PrepareGameFileDialog(open, dialog, gameFileName, lastFolder);
    const int answer = dialog.exec();
    HideCompletionLists(dialog);
    if (answer != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    gameFileName = files.isEmpty() ? std::string() : files.first().toStdString();
    return true;
}

