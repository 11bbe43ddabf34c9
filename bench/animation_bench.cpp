// The movements over the table in the real window (offscreen platform): one round played
// at a pacing where every movement lasts a few frames, with the animations on and off.
// Counters: the process's CPU time per round, the frames drawn per second while the
// clock runs, and the CPU time of two seconds at rest after the round (it must be ~0).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <ctime>

#include "dialogs/Score_CL.h"
#include "engine/HandList.h"
#include "window/AnimationLayer.h"
#include "window/AppSetup.h"
#include "window/Main_CL.h"
#include "window/TableAnimator.h"

namespace {

// Accepts whatever collection it is given and returns at once from Play in either mode, so a round
// neither waits for a sound nor spends CPU time on one.
class SilentSound final : public IGameSound {
public:
    bool LoadCollection(const std::string&, const ErrorSink&) override { return true; }
    void Play(std::int16_t, PlayMode) override {}
    void Stop() override {}
};

// Sums the CPU time of all threads in the process, so the game's workers count as well as the GUI
// thread. The value means something only as the difference between two readings.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// South plays the computer seats' own choice; the scores dialog is closed.
void ActFor(TForm_CL& window, TGameState& game, int& rounds) {
    // The modal scores dialog marks the end of a round. The count goes up here, and RoundBench
    // waits for it to pass the value it noted before starting. The timer that calls this fires in
    // whichever event loop is running, so an open dialog does not hold it up.
    if (auto* scores = qobject_cast<TFormScore*>(QApplication::activeModalWidget())) {
        ++rounds;
        scores->accept();
        return;
    }
    // Called every 5 ms, so many calls come when South has nothing to decide. All four conditions
    // must hold before the panel is touched; otherwise the next tick tries again.
    if (!game.WaitingForHuman || game.CurrentSeat != kSouth || !game.PanelReady ||
        !window.ValidButton().isVisible())
        return;
    window.Panel().SelectAsComputer(true);
    window.ButtonValidClick();
}

void RoundBench(benchmark::State& state) {
    const bool animations = state.range(0) != 0;
    QTemporaryDir folder;
    // The data files are linked into a temporary folder that then becomes the current one, so
    // relative names resolve there and whatever is written under such a name disappears with the
    // folder.
    for (const char* name : {"CL_86.DAT", "CL107_60.DAT", "CL_Sound.dat"})
        QFile::link(QDir(QStringLiteral(CL_GAME_DIR)).filePath(QString::fromUtf8(name)),
                    QDir(folder.path()).filePath(QString::fromUtf8(name)));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        TGameState game;
        TSettings settings;
        settings.CardDelay = 1;
        settings.PlayerDelay = 1;
        settings.ConfirmSaveOnStop = false;
        SaveSettings(settings, {});
        TForm_CL::Environment env;
        env.ShowSplash = false;
        env.Sound = std::make_unique<SilentSound>();
        env.StatisticsPath = (folder.path() + "/statistics.json").toStdString();
        // Pacing is a factor on the game's waits: a player delay of 150 ms becomes 45 ms at 0.3.
        TForm_CL window(game, settings, Pacing{0.3}, std::move(env));
        // Read, changed and set back as a whole, so that the other preferences keep their values.
        UserPreferences preferences = window.Preferences();
        preferences.Animations = animations;
        window.SetPreferences(preferences);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was never exposed");
            return;
        }
        // Lets the event loop work off what showing the window set going, so that the first round
        // is not charged for it.
        QTest::qWait(200);
        AnimationLayer& layer = *window.Animator().Layer();
        int rounds = 0;
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] { ActFor(window, game, rounds); });
        player.start(5);
        double cpu = 0, idleCpu = 0, wall = 0;
        std::uint64_t frames = 0, idleTicks = 0;
        qint64 clockMs = 0;
        for (auto _ : state) {
            const double cpu0 = ProcessCpuSeconds();
            const std::uint64_t frames0 = layer.FramesPainted();
            const qint64 clock0 = layer.ClockMs();
            QElapsedTimer elapsed;
            elapsed.start();
            // Noted before the round is started, so that the wait below cannot miss its end.
            const int before = rounds;
            window.findChild<QAction*>(QStringLiteral("MenuNewPlay"))->trigger();
            // qWaitFor keeps processing events while it waits, which lets the player timer and the
            // game advance on this same thread. It gives up after five minutes.
            const bool played = QTest::qWaitFor([&] { return rounds > before; }, 300000);
            window.findChild<QAction*>(QStringLiteral("MenuStopPlay"))->trigger();
            // The closed dialog alone is not enough: a worker may still be running. The figures
            // are read, and the next round started, only once no worker is left and the sequencer
            // is idle.
            const bool idle = QTest::qWaitFor(
                [&] {
                    return !window.AnyWorker() && window.Sequencer().Phase() == GamePhase::Idle;
                },
                60000);
            if (!played || !idle) {
                state.SkipWithError("the round did not come to its end");
                break;
            }
            wall += static_cast<double>(elapsed.elapsed()) / 1000.0;
            cpu += ProcessCpuSeconds() - cpu0;
            frames += layer.FramesPainted() - frames0;
            clockMs += layer.ClockMs() - clock0;
            // At rest, the scripted player stopped too: nothing should run.
            player.stop();
            // Read after the player timer has stopped, so that the ticks and CPU time that follow
            // belong to the window at rest and not to the script.
            const std::uint64_t ticks0 = layer.Ticks();
            const double idle0 = ProcessCpuSeconds();
            {
                // An event loop of its own: waiting by polling would cost CPU itself.
                QEventLoop rest;
                QTimer::singleShot(2000, &rest, &QEventLoop::quit);
                rest.exec();
            }
            idleCpu += ProcessCpuSeconds() - idle0;
            idleTicks += layer.Ticks() - ticks0;
            player.start(5);
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["cpu_ms/round"] = cpu * 1000.0 / n;
        // Leaves out the two seconds of rest, which the benchmark's own time column does include
        // because its timing is not paused for them.
        state.counters["wall_s/round"] = wall / n;
        state.counters["frames/round"] = static_cast<double>(frames) / n;
        // Divides by the layer's clock and not by wall time: 120 frames over 2000 ms of clock give
        // 60. A clock that never ran gives 0 instead of a division by zero.
        state.counters["fps_while_moving"] =
            clockMs > 0 ? static_cast<double>(frames) * 1000.0 / static_cast<double>(clockMs) : 0.0;
        state.counters["clock_s/round"] = static_cast<double>(clockMs) / 1000.0 / n;
        state.counters["idle_cpu_ms/2s"] = idleCpu * 1000.0 / n;
        state.counters["idle_clock_ticks"] = static_cast<double>(idleTicks) / n;
        player.stop();
    }
    // The block above has ended, so the window and the game are already destroyed when the
    // directory changes back.
    QDir::setCurrent(previous);
}
BENCHMARK(RoundBench)
    ->ArgName("animations")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // value set by the caller is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("SDL_AUDIODRIVER").isEmpty()) qputenv("SDL_AUDIODRIVER", "dummy");
    // The player's own preferences are left alone: a config folder of the run's own.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Takes the options Qt knows out of argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    SetUpApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
