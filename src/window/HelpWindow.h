#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QTextBrowser;

// The help window: the help file's pages in a browser of their own, beside the
// game (not modal). The main window makes it once and shows it again at each F1.
class THelpWindow final : public QDialog {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* owner);

    // Replaces the shown pages with this HTML text, back at its top.
    void SetContents(const QString& html);
    QTextBrowser* Browser() const { return Browser_; }

private:
    QTextBrowser* Browser_;
};

// What reading the help file gave: the text, or why there is none.
struct HelpFileText {
    enum class Failure { None, Missing, Unreadable };
    Failure Problem = Failure::None;
    QString Html;
};

// Reads the help file (UTF-8 HTML). A file larger than kMaxHelpFileBytes is
// refused as unreadable rather than read whole.
inline constexpr qint64 kMaxHelpFileBytes = 4 * 1024 * 1024;
HelpFileText ReadHelpFile(const QString& fileName);

// The message shown instead of the help window when the file cannot be read.
QString HelpFileProblemText(const QString& fileName, HelpFileText::Failure failure);
