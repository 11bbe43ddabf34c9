#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Moves the window so that its frame, title bar included, lies on the screen's
    // available area.
    void KeepInsideScreen();

    QTextBrowser* Browser_;
};

// Where the frame of a window goes (its top-left, as move() takes it) so that the frame
// lies inside `available`: `inside` is the window without its frame, `frame` the frame's
// margins. A frame larger than the area keeps its top-left corner (title bar and close
// button) on it.
QPoint FramePlaceInside(const QRect& available, const QRect& inside, const QMargins& frame);

// What reading the help file gave: the text, or why there is none.
struct HelpFileText {
    enum class Failure { None, Missing, Unreadable };
    Failure Problem = Failure::None;
    QString Html;
};

// Reads the help file (UTF-8 HTML). A file larger than kMaxHelpFileBytes is
// refused as unreadable rather than read whole, and so is a page whose table tags
// are not well formed or nest deeper than kMaxHelpTableNesting: the window would
// take ages to lay it out. The help is some 12 KB; Qt builds a page at about
// 100 microseconds a table row, so a page of megabytes would hold the window for
// many seconds.
inline constexpr qint64 kMaxHelpFileBytes = 256 * 1024;
inline constexpr int kMaxHelpTableNesting = 4;
HelpFileText ReadHelpFile(const QString& fileName);

// The message shown instead of the help window when the file cannot be read.
QString HelpFileProblemText(const QString& fileName, HelpFileText::Failure failure);
