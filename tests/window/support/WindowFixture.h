#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Const_CL.h"
#include "settings/Settings_CL.h"
#include "window/GameSound.h"
#include "window/Main_CL.h"

// A sound player that records what the window asks of it.
class RecordingSound final : public IGameSound {
public:
    struct Log {
        std::vector<std::string> Loaded;
        int Stops = 0;
        std::vector<int> Played;
        std::function<void()> OnLoad;  // runs as the collection is asked for
    };
    explicit RecordingSound(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool LoadCollection(const std::string& fileName, const ErrorSink&) override {
        log_->Loaded.push_back(fileName);
        if (log_->OnLoad) log_->OnLoad();
        return true;
    }
    void Play(std::int16_t number, PlayMode) override { log_->Played.push_back(number); }
    void Stop() override { ++log_->Stops; }

private:
    std::shared_ptr<Log> log_;
};

// A working folder of its own holding the game's data files (linked from the
// build's game folder), so that a test's "CL.CFG" never meets another's.
class GameFolder {
public:
    // withData false: an empty folder (no card picture file, no sounds).
    explicit GameFolder(bool withData = true);
    ~GameFolder();
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The window made as the program makes it, in its own folder, with a
// recording sound player and a tiny pacing; the splash screen is off unless
// a test asks for it.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window (after the test has prepared the folder) and shows it
    // when asked, returning once the first show has been handled.
    void MakeWindow(bool show = true, bool splash = false);
    void ShowAndSettle();

    template <typename T = QWidget>
    T* Find(const char* name) {
        return Window->findChild<T*>(QString::fromUtf8(name));
    }

    std::unique_ptr<GameFolder> Folder;
    TGameState Game;
    TSettings Settings;
    std::shared_ptr<RecordingSound::Log> SoundLog = std::make_shared<RecordingSound::Log>();
    std::vector<QString> MissingBoxes;
    int ScreenWidth = 0;  // when set, the width the window reads for the primary screen
    std::function<void()> TurnObserver;  // after every turn, on the play worker's thread
    CardPictureReadAhead* PicturesReadAhead = nullptr;  // handed to the window, as main does
    double PaceScale = 0.01;  // the window's pacing: tiny unless a test wants real waits
    std::unique_ptr<TForm_CL> Window;
};

// Out of the maximised state, at a given size; returns once the table follows it.
void ResizeWindow(TForm_CL& window, QSize size);

// The factors a test draws the table at on the window's screen: 1 on the design screens, 1.5
// and 2 on a screen large enough for both.
std::vector<qreal> FactorsOf(TForm_CL& window);
// The window at the size that draws its table at `factor`; at 1 the window as it is.
void ShowTableAt(TForm_CL& window, qreal factor);

// The window's picture with the table scaling on or off (the preference set, the window
// settled at its size).
QImage GrabWithScaling(TForm_CL& window, bool scaling);

QColor PixelAt(const QImage& image, int x, int y);
