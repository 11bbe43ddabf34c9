// The help window shows the help file's own page and reads nothing else from disk: a picture
// the file names stays unloaded, by whatever name.
#include <gtest/gtest.h>

#include <QDir>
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

}  // namespace
