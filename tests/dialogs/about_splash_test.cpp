/*
 * Drives the splash window and the about box through real timers and clicks. AboutFixture gives
 * the about box an opener that answers at once, so one click on the mail link runs through
 * address, answer and reaction before it returns. Another test uses the program opener with a
 * small shell script instead; there the answer comes later, through the event loop, and has to be
 * waited for.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialogs/AboutInfo.h"
#include "dialogs/About_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/UnitSplash.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

TEST(Splash, ClosesByItselfWithoutInput) {
    TSplatch splash;
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 2000);
    EXPECT_EQ(splash.size(), QSize(345, 159));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The factor applies to a timer that is already running: 0.01 of 2000 ms is 20 ms.
    splash.SetPauseScale(0.01);
    EXPECT_EQ(splash.Timer1->interval(), 20);
    // A zero timer fires only when events are processed, so the picture is taken while the call
    // below has the window open.
    QTimer::singleShot(0, &splash, [&] { SaveGrab(&splash, "splash"); });
    qint64 elapsed = 0;
    EXPECT_TRUE(ExecClosesByItself(splash, &elapsed));
    // The bound lies a little under the 20 ms interval because a coarse Qt timer may fire slightly
    // early.
    EXPECT_GE(elapsed, 15);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, ShowsTheCreditsAndPictures) {
    TSplatch splash;
    splash.Timer1->stop();
    EXPECT_EQ(splash.Labels.Author->text(), QString::fromUtf8(AboutInfo::kAuthor));
    EXPECT_EQ(splash.Labels.Author->pos(), QPoint(173, 52));
    EXPECT_TRUE(splash.Labels.Author->font().bold());
    EXPECT_EQ(splash.Labels.Tool->pos(), QPoint(169, 132));
    EXPECT_EQ(DialogLook::TextColor(splash.Labels.Tool), DialogLook::kMaroon);
    EXPECT_EQ(splash.Labels.ToolCaption->text(), QString("Développé avec : "));
    ASSERT_FALSE(splash.Labels.Logo->pixmap().isNull()) << "logo resource missing";
    EXPECT_EQ(splash.Labels.Logo->pixmap().size(), QSize(90, 101));
    EXPECT_EQ(splash.Labels.Title->geometry(), QRect(121, 16, 212, 37));
    EXPECT_FALSE(splash.Labels.Title->pixmap().isNull()) << "title resource missing";
    // Every line fits inside the window.
    for (QLabel* label : splash.findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), 345 - 2) << label->text().toStdString();
}

// The opener lambda captures the fixture and writes to Opened. About is declared last and so
// destroyed first, which keeps the members the lambda uses alive as long as the dialog.
struct AboutFixture : ::testing::Test {
    std::vector<QUrl> Opened;
    bool OpenerAnswer = false;
    std::unique_ptr<TFormAbout> About;

    void SetUp() override {
        About = std::make_unique<TFormAbout>(
            nullptr, [this](const QUrl& url, std::function<void(bool)> done) {
                Opened.push_back(url);
                // The answer is given inside the click. A test must therefore set OpenerAnswer and
                // any handler for the error box before it clicks.
                done(OpenerAnswer);
            });
        About->show();
    }
};

TEST_F(AboutFixture, LayoutAndTexts) {
    EXPECT_EQ(About->windowTitle(), QString("A propos du Corbelune"));
    EXPECT_EQ(About->size(), QSize(390, 226));
    EXPECT_EQ(About->Label5->text(), QString("corbelune@example.org"));
    EXPECT_EQ(About->Label5->pos(), QPoint(166, 160));
    EXPECT_EQ(DialogLook::TextColor(About->Label5), DialogLook::kBlue);
    EXPECT_EQ(About->Label5->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(About->Button1->geometry(), QRect(159, 192, 75, 25));
    EXPECT_EQ(About->Labels.Title->geometry(), QRect(120, 12, 212, 37));
    EXPECT_EQ(About->Labels.Tool->pos(), QPoint(192, 132));
    for (QLabel* label : About->findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), 390 - 2) << label->text().toStdString();
    SaveGrab(About.get(), "about");
}

TEST_F(AboutFixture, FailedMailLinkShowsTheErrorAndTheBoxStaysOpen) {
    OpenerAnswer = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // An ASSERT in this lambda leaves the lambda only, not the test. The results go into locals,
    // and the checks after the click fail on their initial values if no message box came.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        SaveGrab(box, "about_mail_error");
    });
    QTest::mouseClick(About->Label5, Qt::LeftButton);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], QUrl("mailto:corbelune@example.org"));
    EXPECT_EQ(text, QString("Problème avec vos outils Internet"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(About->isVisible());
}

TEST_F(AboutFixture, OpenedMailLinkShowsNoBox) {
    OpenerAnswer = true;
    bool boxShown = false;
    // A modal box with its own event loop would hold the click until someone closes it. The watch
    // notes such a box and closes it, so an unexpected box fails the test and does not hang it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            boxShown = true;
            QApplication::activeModalWidget()->close();
        }
    });
    watch.start(0);
    QTest::mouseClick(About->Label5, Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(Opened.size(), 1u);
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(About->isVisible());
}

// The real opener, run on a stand-in for xdg-open: a script that notes the
// address it was given and exits with the status of the case.
TEST(AboutMailProgram, TheErrorShowsWhenTheOpenerCannotOpenTheAddress) {
    struct Case {
        const char* name;
        int exitCode;  // -1: no such program
        bool opened;
    };
    const Case cases[] = {
        {"a mail program took it", 0, true},
        {"no handler for mailto", 3, false},
        {"the handler failed", 4, false},
        {"no opener installed", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString noted = dir.filePath(QStringLiteral("address"));
        const QString opener = dir.filePath(QStringLiteral("opener"));
        // For -1 no script is written, so the path names no file and the program cannot be
        // started. The check of the noted address is skipped for the same reason.
        if (c.exitCode >= 0) {
            QFile script(opener);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The script joins its arguments, writes them to the noted file and exits with the
            // status of the case. QString::arg replaces only %1 and %2; the %s stays for printf.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\nexit %2\n")
                             .arg(noted)
                             .arg(c.exitCode)
                             .toUtf8());
            // Closing flushes the text and must come before the run, as Linux refuses to execute a
            // file that is still open for writing.
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        TFormAbout about(nullptr, TFormAbout::ProgramOpener(opener));
        about.show();
        // The spy is attached before the click so that a quick answer is counted too.
        QSignalSpy answered(&about, &TFormAbout::MailLinkAnswered);
        // Every box that opens is noted and answered.
        QStringList boxes;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->close();
            }
        });
        watch.start(5);
        QTest::mouseClick(about.Label5, Qt::LeftButton);
        // Waiting here runs the event loop that both the started program's result and the watch
        // timer depend on. The 30 seconds are only a cap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, 30000));
        watch.stop();
        EXPECT_EQ(answered.at(0).at(0).toBool(), c.opened);
        // The whole list is compared: a failure must give exactly one box with this text, a
        // success none at all.
        EXPECT_EQ(boxes, c.opened
                             ? QStringList()
                             : QStringList{QStringLiteral("Problème avec vos outils Internet")});
        EXPECT_TRUE(about.isVisible());
        if (c.exitCode >= 0) {
            QFile address(noted);
            ASSERT_TRUE(address.open(QIODevice::ReadOnly));
            EXPECT_EQ(address.readAll(), QByteArray("mailto:corbelune@example.org"));
        }
    }
}

TEST_F(AboutFixture, OkCloses) {
    QTest::mouseClick(About->Button1, Qt::LeftButton);
    EXPECT_FALSE(About->isVisible());
    EXPECT_EQ(About->result(), QDialog::Accepted);
}

}  // namespace
