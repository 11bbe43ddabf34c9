#include "window/HelpWindow.h"

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "dialogs/DialogLook.h"
#include "settings/RegularFile.h"

namespace {
// The help file is one page that holds all it shows: nothing it names (a picture, a style
// sheet, another page) is read from disk, where a name such as /dev/zero or a pipe would
// never end. Links to its own anchors move within the page without a load.
class SelfContainedBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Always an answer: given none, the page would read the named file itself.
    QVariant loadResource(int type, const QUrl&) override {
        if (type != QTextDocument::ImageResource) return QByteArray();
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
};
}  // namespace

THelpWindow::THelpWindow(QWidget* owner)
    : QDialog(owner), Browser_(new SelfContainedBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Jeu du Corbelune — Aide"));
    setModal(false);
    // Kept above the game like the other secondary windows, with no minimise button
    // that would take the game along; unlike them it can be resized for reading.
    setWindowFlags(DialogLook::DialogFlags(DialogLook::DialogSize::Resizable));
    Browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links inside the file move within it; a web address goes to the browser.
    Browser_->setOpenExternalLinks(true);
    // A long text reads better in a scalable face than in the window's small bitmap
    // font, which has neither bold nor larger sizes for the headings.
    QFont text(QStringLiteral("Liberation Sans"));
    text.setPixelSize(14);
    Browser_->setFont(text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser_);
    resize(640, 560);
}

void THelpWindow::SetContents(const QString& html) {
    Browser_->setHtml(html);
    Browser_->moveCursor(QTextCursor::Start);
}

void THelpWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    KeepInsideScreen();
    // The frame's margins are known once the window manager has framed the window.
    QTimer::singleShot(0, this, &THelpWindow::KeepInsideScreen);
}

void THelpWindow::KeepInsideScreen() {
    const QScreen* where = screen();
    if (!where || !isVisible()) return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QPoint at = FramePlaceInside(where->availableGeometry(), geometry(), frame);
    if (at != frameGeometry().topLeft()) move(at);
}

namespace {
// Qt builds tables nested in tables, and the tables it makes up for a cell outside any table,
// in a time and memory that double at each level: a page of a few kilobytes could hold the
// help window for hours or exhaust the memory. A page is shown only when its table tags are
// well formed and nest at most kMaxHelpTableNesting deep. The tags are read as generously as
// Qt reads them (spaces after the '<', any case); a tag name in quotes or with an entity in it,
// which Qt decodes, refuses the page, and a closing counts only as written plainly ("</td>").
bool TablesWellFormed(const QString& html) {
    static const QStringList kTableTags = {QStringLiteral("table"),   QStringLiteral("thead"),
                                           QStringLiteral("tbody"),   QStringLiteral("tfoot"),
                                           QStringLiteral("caption"), QStringLiteral("colgroup"),
                                           QStringLiteral("col"),     QStringLiteral("tr"),
                                           QStringLiteral("td"),      QStringLiteral("th")};
    std::vector<QString> open;  // the table tags open, the innermost last
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (at + 1 < html.size() && html[at + 1] == u'/') {
            // No table tag's name is longer than "colgroup": "</colgroup>" is 11 characters.
            const qsizetype length = QStringView(html).mid(at, 11).indexOf(u'>') - 2;
            if (length < 0) continue;
            const QString name = html.mid(at + 2, length).toLower();
            if (!kTableTags.contains(name)) continue;
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match == open.rend()) return false;
            open.erase(std::prev(match.base()), open.end());
            continue;
        }
        qsizetype from = at + 1;
        while (from < html.size() && html[from].isSpace()) ++from;
        if (from < html.size() && html[from] == u'"') return false;
        qsizetype end = from;
        while (end < html.size() && !html[end].isSpace() && html[end] != u'>' &&
               html[end] != u'<' && html[end] != u'=' && html[end] != u'/')
            ++end;
        const QString name = html.mid(from, end - from).toLower();
        if (name.contains(u'&')) return false;
        if (!kTableTags.contains(name)) continue;
        const QString parent = open.empty() ? QString() : open.back();
        const auto in = [&parent](std::initializer_list<const char*> names) {
            for (const char* n : names)
                if (parent == QLatin1String(n)) return true;
            return false;
        };
        bool placed = false;
        if (name == QLatin1String("table"))
            placed = in({"", "td", "th"});
        else if (name == QLatin1String("tr"))
            placed = in({"table", "thead", "tbody", "tfoot"});
        else if (name == QLatin1String("td") || name == QLatin1String("th"))
            placed = in({"tr"});
        else if (name == QLatin1String("col"))
            placed = in({"table", "colgroup"});
        else
            placed = in({"table"});
        if (!placed) return false;
        if (name == QLatin1String("col")) continue;  // it has no content and no closing
        open.push_back(name);
        if (std::count(open.begin(), open.end(), QStringLiteral("table")) > kMaxHelpTableNesting)
            return false;
    }
    return true;
}
}  // namespace

QPoint FramePlaceInside(const QRect& available, const QRect& inside, const QMargins& frame) {
    const QRect outer = inside.marginsAdded(frame);
    auto along = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {along(outer.left(), outer.width(), available.left(), available.width()),
            along(outer.top(), outer.height(), available.top(), available.height())};
}

HelpFileText ReadHelpFile(const QString& fileName) {
    HelpFileText result;
    // Never a fifo or a device, which would hold the window thread: only a regular file.
    FileReadStatus status = FileReadStatus::Ok;
    const int fd = OpenRegularFile(QFile::encodeName(fileName).toStdString(), &status);
    if (fd < 0) {
        result.Problem = status == FileReadStatus::Missing ? HelpFileText::Failure::Missing
                                                           : HelpFileText::Failure::Unreadable;
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.Problem = HelpFileText::Failure::Unreadable;
        return result;
    }
    if (file.size() > kMaxHelpFileBytes) {
        result.Problem = HelpFileText::Failure::Unreadable;
        return result;
    }
    // Read at most the bound even if the file grows meanwhile.
    const QByteArray bytes = file.read(kMaxHelpFileBytes + 1);
    if (bytes.size() > kMaxHelpFileBytes || file.error() != QFileDevice::NoError) {
        result.Problem = HelpFileText::Failure::Unreadable;
        return result;
    }
    result.Html = QString::fromUtf8(bytes);
    if (!TablesWellFormed(result.Html)) {
        result.Problem = HelpFileText::Failure::Unreadable;
        result.Html.clear();
    }
    return result;
}

QString HelpFileProblemText(const QString& fileName, HelpFileText::Failure failure) {
    if (failure == HelpFileText::Failure::Missing)
        return QStringLiteral("Le fichier d'aide %1 est introuvable.").arg(fileName);
    return QStringLiteral("Le fichier d'aide %1 ne peut pas être lu.").arg(fileName);
}
