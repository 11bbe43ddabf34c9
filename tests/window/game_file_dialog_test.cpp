// The saved-game file dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "window/Divers_CL.h"

namespace {

// Runs act on the dialog once it is shown modally.
void WhenShown(QFileDialog& dialog, std::function<void(QFileDialog&)> act) {
    QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
        act(dialog);
    });
}

class GameFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }
    QTemporaryDir dir;
    QString previous;
};

}  // namespace

TEST_F(GameFileDialogTest, SaveProposesTheCurrentNameAndAsksBeforeOverwriting) {
    QFileDialog dialog;
    std::string name = "Sans_Nom.CL";
    WhenShown(dialog, [](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sauvegarder la partie"));
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.nameFilters(),
                  QStringList{QStringLiteral("Sauvegarde partie Corbelune (*.CL)")});
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("CL"));
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Sans_Nom.CL"));
        edit->setText(QStringLiteral("partie1"));
        static_cast<QDialog&>(d).accept();  // the dialog's own checks run
    });
    EXPECT_TRUE(ChooseGameFile(false, dialog, name));
    // The default extension is added to a bare name.
    EXPECT_EQ(QString::fromStdString(name),
              QDir(dir.path()).filePath(QStringLiteral("partie1.CL")));
}

TEST_F(GameFileDialogTest, CancelLeavesTheNameAlone) {
    for (const bool open : {false, true}) {
        QFileDialog dialog;
        std::string name = "Sans_Nom.CL";
        WhenShown(dialog, [](QFileDialog& d) { d.reject(); });
        EXPECT_FALSE(ChooseGameFile(open, dialog, name));
        EXPECT_EQ(name, "Sans_Nom.CL");
    }
}

TEST_F(GameFileDialogTest, OpenWantsAnExistingFile) {
    QFile saved(QDir(dir.path()).filePath(QStringLiteral("ancienne.CL")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.close();
    QFileDialog dialog;
    std::string name = "Sans_Nom.CL";
    WhenShown(dialog, [](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Charger une partie"));
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.nameFilters(),
                  QStringList{QStringLiteral("Sauvegarde partie Corbelune (*.CL)")});
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("ancienne.CL"));
        static_cast<QDialog&>(d).accept();  // the dialog's own checks run
    });
    EXPECT_TRUE(ChooseGameFile(true, dialog, name));
    EXPECT_EQ(QString::fromStdString(name), saved.fileName());
}

// Return typed while the completer's list shows: the dialog takes the file and
// closes, and no list is left over the window to eat the next clicks and keys.
TEST_F(GameFileDialogTest, ReturnOverTheCompletionListClosesTheList) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ancienne.CL"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.close();
    QFileDialog dialog;
    std::string name = "Sans_Nom.CL";
    QCompleter* completer = nullptr;
    bool listShown = false;
    WhenShown(dialog, [&](QFileDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        completer = edit->completer();
        ASSERT_NE(completer, nullptr);
        // The completer offers its list only to a line edit that has the focus.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 5000));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, path);
        // The folder's contents arrive from the file system model's thread.
        listShown = QTest::qWaitFor(
            [&] { return completer->popup() && completer->popup()->isVisible(); }, 10000);
        if (!listShown) {
            d.reject();
            return;
        }
        // A key while a popup shows goes to the popup, as from the keyboard.
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        // Should the list only take the completion, a second Return accepts.
        if (d.isVisible()) QTest::keyClick(edit, Qt::Key_Return);
    });
    QTimer::singleShot(20000, &dialog, [&] { dialog.reject(); });  // never hang
    EXPECT_TRUE(ChooseGameFile(true, dialog, name));
    ASSERT_TRUE(listShown) << "the completion list never showed";
    EXPECT_EQ(QString::fromStdString(name), path);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(completer->popup()->isVisible());
}

// Once the folder is read, the size, type and date of a saved game show whole, with the
// header texts, and there is room left for the name, even in a dialog that opens narrow.
TEST_F(GameFileDialogTest, TheColumnsShowWhole) {
    QFile saved(QDir(dir.path()).filePath(QStringLiteral("une partie assez longue.CL")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(QByteArray(120, '\0'));
    saved.close();
    for (const bool open : {false, true}) {
        QFileDialog dialog;
        dialog.resize(420, 320);
        std::string name = "Sans_Nom.CL";
        WhenShown(dialog, [](QFileDialog& d) {
            auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) > 0; },
                                        5000));
            QCoreApplication::processEvents();
            QHeaderView* header = tree->header();
            int used = 0;
            for (int column = 0; column < header->count(); ++column) {
                if (column > 0) {
                    const int text = std::max(header->sectionSizeHint(column),
                                              static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column));
                    EXPECT_GE(header->sectionSize(column), text) << "column " << column;
                }
                used += header->sectionSize(column);
            }
            EXPECT_GE(header->sectionSize(0), 150);
            EXPECT_LE(used, tree->viewport()->width());
            EXPECT_TRUE(d.screen()->availableGeometry().width() >= d.width());
            d.reject();
        });
        EXPECT_FALSE(ChooseGameFile(open, dialog, name));
    }
}

// Both dialogs offer the player's saves folder (the working directory, hidden under the data
// folder) in their sidebar, beside Qt's own places, and start in the folder last chosen while
// it is there.
TEST_F(GameFileDialogTest, TheSidebarOffersTheSavesFolderAndTheDialogStartsWhereLastUsed) {
    const QString last = QDir(dir.path()).filePath(QStringLiteral("ailleurs"));
    ASSERT_TRUE(QDir().mkpath(last));
    const QString gone = QDir(dir.path()).filePath(QStringLiteral("parti"));
    struct Case {
        QString LastFolder;
        QString Start;
    };
    const Case cases[] = {{last, last}, {gone, dir.path()}, {QString(), dir.path()}};
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((open ? "open " : "save ") + c.LastFolder.toStdString());
            QFileDialog dialog;
            const QList<QUrl> qtPlaces = dialog.sidebarUrls();
            std::string name = "Sans_Nom.CL";
            QList<QUrl> places;
            QString start;
            WhenShown(dialog, [&](QFileDialog& d) {
                places = d.sidebarUrls();
                start = d.directory().absolutePath();
                d.reject();
            });
            EXPECT_FALSE(ChooseGameFile(open, dialog, name, c.LastFolder));
            EXPECT_EQ(start, c.Start);
            EXPECT_TRUE(places.contains(QUrl::fromLocalFile(dir.path())));
            for (const QUrl& place : qtPlaces)
                EXPECT_TRUE(places.contains(place)) << place.toString().toStdString();
            // Prepared again, the dialog does not offer the folder twice.
            PrepareGameFileDialog(open, dialog, name, c.LastFolder);
            EXPECT_EQ(dialog.sidebarUrls().count(QUrl::fromLocalFile(dir.path())), 1);
        }
    }
}
