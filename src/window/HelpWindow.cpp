#include "window/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* owner) : QDialog(owner), Browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Jeu du Corbelune — Aide"));
    setModal(false);
    // A window of its own with the usual title-bar buttons, not a small dialog.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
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

HelpFileText ReadHelpFile(const QString& fileName) {
    HelpFileText result;
    QFile file(fileName);
    if (!QFileInfo::exists(fileName)) {
        result.Problem = HelpFileText::Failure::Missing;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxHelpFileBytes) {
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
    return result;
}

QString HelpFileProblemText(const QString& fileName, HelpFileText::Failure failure) {
    if (failure == HelpFileText::Failure::Missing)
        return QStringLiteral("Le fichier d'aide %1 est introuvable.").arg(fileName);
    return QStringLiteral("Le fichier d'aide %1 ne peut pas être lu.").arg(fileName);
}
