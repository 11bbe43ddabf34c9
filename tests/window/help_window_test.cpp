// The help window shows the help file's own page and reads nothing else from disk: a picture
// the file names stays unloaded, by whatever name. A page it would take ages to lay out is
// refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "window/HelpWindow.h"

namespace {

// Runs in a fresh folder, as the game runs in the player's one, beside a picture that would
// make the page far taller once loaded.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Folder.path()));
        QImage picture(300, 900, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QStringLiteral("picture.png")));
    }
    void TearDown() override { QDir::setCurrent(Previous); }

    QTemporaryDir Folder;
    QString Previous;
};

TEST_F(HelpWindowTest, NothingTheFileNamesIsRead) {
    const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("picture.png"));
    const QString pages[] = {
        QStringLiteral("<p>Aide</p><img src=\"picture.png\">"),
        QStringLiteral("<p>Aide</p><img src=\"%1\">").arg(absolute),
        QStringLiteral("<p>Aide</p><img src=\"file://%1\">").arg(absolute),
    };
    THelpWindow help(nullptr);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    for (const QString& page : pages) {
        help.SetContents(page);
        EXPECT_LT(help.Browser()->document()->size().height(), 200) << page.toStdString();
    }
}

// Qt's time to build a page doubles with each table nested in another, and with each table it
// makes up for a cell outside any table: a page is shown only when its table tags are well
// formed and nest at most four deep, however it spells them.
TEST_F(HelpWindowTest, APageOfDeepOrStrayTablesIsRefused) {
    const auto times = [](const char* text, int count) {
        return QString::fromUtf8(text).repeated(count);
    };
    const auto nested = [&times](int depth) {
        return times("<table><tr><td>x", depth) + times("</td></tr></table>", depth);
    };
    QFile shipped(QStringLiteral(CL_GAME_DIR "/Cl.hlp"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    struct Case {
        const char* what;
        QString html;
        bool readable;
    };
    const Case cases[] = {
        {"the game's own help", QString::fromUtf8(shipped.readAll()), true},
        {"four nested", nested(4), true},
        {"forty side by side", times("<table><tr><th>x</th><td>y</td></tr></table>", 40), true},
        {"five nested", nested(5), false},
        {"thirty nested, never closed", times("<table border=1><tr><td>x", 30), false},
        {"thirty in capitals and spaced", times("< TaBlE\n><tr><td>x", 30), false},
        {"a table tag in quotes", times("<\"table\"><tr><td>x", 30), false},
        {"a table tag spelt with entities", times("<t&#97;ble><tr><td>x", 30), false},
        {"a cell straight in a table", times("<table><td>x</table><td>", 30), false},
        {"a cell in a list item", times("<ul><li><td>2</td></tr>", 30), false},
        {"a closing of no open table", QStringLiteral("<p>x</td></p>"), false},
    };
    for (const Case& c : cases) {
        QFile file(QStringLiteral("Cl.hlp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.html.toUtf8());
        file.close();
        const HelpFileText read = ReadHelpFile(QStringLiteral("Cl.hlp"));
        EXPECT_EQ(read.Problem == HelpFileText::Failure::None, c.readable) << c.what;
        EXPECT_EQ(read.Html.isEmpty(), !c.readable) << c.what;
    }
}

// A well-formed page of a megabyte of table rows would take Qt seconds to build: too large.
TEST_F(HelpWindowTest, APageOfAMegabyteIsRefused) {
    const QByteArray rows =
        "<table>" + QByteArray("<tr><td>x</td></tr>").repeated(55000) + "</table>";
    QFile file(QStringLiteral("Cl.hlp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rows);
    file.close();
    EXPECT_EQ(ReadHelpFile(QStringLiteral("Cl.hlp")).Problem, HelpFileText::Failure::Unreadable);
}

}  // namespace
