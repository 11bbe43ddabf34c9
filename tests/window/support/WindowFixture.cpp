/*
 * Gives each window test a private current folder, a window built from the fixture's fields, and
 * helpers that size and photograph it. SetUp enters the folder, the test may then prepare files
 * and fields, and MakeWindow hands those to the window's environment. TearDown undoes this in
 * reverse, so fields such as TurnObserver must be set before MakeWindow.
 */
#include "window/support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "window/Main_CL.h"

GameFolder::GameFolder(bool withData) : previous_(QDir::currentPath()) {
    if (withData) {
        for (const char* name : {"CL_86.DAT", "CL107_60.DAT", "CL_Sound.dat"}) {
            const QString source =
                QDir(QStringLiteral(CL_GAME_DIR)).filePath(QString::fromUtf8(name));
            QFile::link(source, QDir(dir_.path()).filePath(QString::fromUtf8(name)));
        }
    }
    QDir::setCurrent(dir_.path());
}

// Leaves the folder before the member QTemporaryDir, destroyed after this body, removes it.
GameFolder::~GameFolder() { QDir::setCurrent(previous_); }

void WindowTest::SetUp() {
    // A folder set before this runs is kept.
    if (!Folder) Folder = std::make_unique<GameFolder>();
    // Each test starts from the default preferences, whatever the one before chose.
    QFile::remove(PreferencesPath());
}

void WindowTest::TearDown() {
    // The window goes first, while its folder still exists.
    Window.reset();
    Folder.reset();
}

void WindowTest::MakeWindow(bool show, bool splash) {
    TForm_CL::Environment env;
    env.PicturesMissingBox = [this](const QString& file) { MissingBoxes.push_back(file); };
    env.ShowSplash = splash;
    env.Sound = std::make_unique<RecordingSound>(SoundLog);
    // The lambda reads the field at each call, so a later change of ScreenWidth reaches the
    // window.
    if (ScreenWidth > 0) env.ScreenWidth = [this] { return ScreenWidth; };
    env.TurnObserver = TurnObserver;
    env.PicturesReadAhead = PicturesReadAhead;
    // Each test's statistics in its own folder, never in the user's data folder.
    if (Folder) env.StatisticsPath = (Folder->Path() + "/data/corbelune/statistics/statistics.json").toStdString();
    Window = std::make_unique<TForm_CL>(Game, Settings, Pacing{PaceScale}, std::move(env));
    if (show) ShowAndSettle();
}

void WindowTest::ShowAndSettle() {
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // The first show's work runs once the window is on screen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !SoundLog->Loaded.empty(); }, 5000));
}

void ResizeWindow(TForm_CL& window, QSize size) {
    window.setWindowState(Qt::WindowNoState);
    window.resize(size);
    QTest::qWait(20);
    QApplication::processEvents();
}

std::vector<qreal> FactorsOf(TForm_CL& window) {
    // The limit is 2064 pixels, the table's width at factor 2: a 1024 screen gets only 1.0, a 3840
    // one both larger factors.
    if (window.CurrentScreenWidth() < 2 * 1032) return {1.0};
    return {1.5, 2.0};
}

void ShowTableAt(TForm_CL& window, qreal factor) {
    if (factor == 1.0) return;
    // At 1.5 this asks for 1548 x 1242, the 90 extra pixels of height staying unscaled.
    ResizeWindow(window, QSize(qRound(1032 * factor), qRound(768 * factor) + 90));
}

QImage GrabWithScaling(TForm_CL& window, bool scaling) {
    UserPreferences preferences = window.Preferences();
    preferences.ScaleTable = scaling;
    window.SetPreferences(preferences);
    // Maximised each time, so that two grabs compare at the same size.
    window.setWindowState(Qt::WindowMaximized);
    QTest::qWait(20);
    return window.grab().toImage();
}

QColor PixelAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }
