// Whole games in the real window: South played with real mouse clicks on the
// card panel and the Valider button, the computer seats by their rules, the
// round ends, the scores dialog, until the game ends; and stops at random
// moments of every phase.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <random>

#include "cards/DisplayCard_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Talon_CL.h"
#include "engine/HandList.h"
#include "statistics/GameRecorder.h"
#include "window/AnimationLayer.h"
#include "window/TableAnimator.h"
#include "window/support/WindowFixture.h"

namespace {

constexpr int kSecond = 1000;

// The scripted South and the player who closes the dialogs, run by a timer so
// that they also act inside the window's modal dialogs.
// The phases a stop may come in.
enum class Phase { Setup, TalonShow, PhaseDelay, ComputerTurn, HumanTurn, RoundEnd, Scores, Count };

class Player : public QObject {
public:
    Player(TForm_CL& window, TGameState& game) : window_(window), game_(game) {
        connect(&timer_, &QTimer::timeout, this, [this] { Act(); });
        timer_.start(2);
    }

    // Called with each scores dialog before it is closed; return false to leave it open.
    std::function<bool(TFormScore&)> OnScores = [](TFormScore&) { return true; };
    // Asked at every tick with the current phase; true: the player stops the game now.
    std::function<bool(Phase)> StopIn = [](Phase) { return false; };
    int Rounds = 0;
    int HumanTurns = 0;
    int Claims = 0;
    QString WinnerText;

private:
    void Stop() { window_.findChild<QAction*>(QStringLiteral("MenuStopPlay"))->trigger(); }

    bool StopInPhase() {
        QWidget* modal = QApplication::activeModalWidget();
        Phase phase;
        switch (window_.Sequencer().Phase()) {
            case GamePhase::Setup: phase = Phase::Setup; break;
            case GamePhase::TalonShow: phase = Phase::TalonShow; break;
            case GamePhase::PlayDelay:
            case GamePhase::RoundEndDelay: phase = Phase::PhaseDelay; break;
            case GamePhase::Play:
                phase = game_.WaitingForHuman && window_.ValidButton().isVisible()
                            ? Phase::HumanTurn
                            : Phase::ComputerTurn;
                break;
            case GamePhase::RoundEnd: phase = Phase::RoundEnd; break;
            case GamePhase::BetweenRounds:
            case GamePhase::GameEnd: phase = Phase::Scores; break;
            default: return false;
        }
        // The menu is out of reach under a dialog, but for the ones of the phase itself.
        if (modal && !qobject_cast<TFormScore*>(modal) && !qobject_cast<TFormTalon*>(modal))
            return false;
        if (!game_.GameOpen || !StopIn(phase)) return false;
        if (phase == Phase::HumanTurn) SelectOneCard();
        Stop();
        return true;
    }

    // A selection in progress when the stop comes must vanish with the reset.
    void SelectOneCard() {
        for (int slot = kHandSlots - 1; slot >= 0; --slot) {
            if (TCardImage* card = window_.CardDisplayWidget().SlotPicture(slot)) {
                QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
                return;
            }
        }
    }

    void Act() {
        if (StopInPhase()) return;
        if (auto* scores = qobject_cast<TFormScore*>(QApplication::activeModalWidget())) {
            const QString label = window_.PlayerLabel().text();
            if (label.endsWith(QStringLiteral(" gagne la partie félicitation!"))) WinnerText = label;
            if (OnScores(*scores)) {
                ++Rounds;
                scores->accept();
            }
            return;
        }
        if (QApplication::activeModalWidget()) return;  // the talon viewer closes by itself
        PlaySouth();
    }

    // South's turn by the computer's own rules, through the mouse.
    void PlaySouth() {
        if (!game_.WaitingForHuman || game_.CurrentSeat != kSouth || !game_.PanelReady) return;
        QPushButton& valider = window_.ValidButton();
        if (!valider.isVisible()) return;
        ++HumanTurns;
        int start = game_.ExpectedRank;
        bool play = true;
        if (game_.FreeStart) {
            start = ChooseOpeningRank(game_.ShownCards, game_.ShownRanks, game_.Pots);
        } else if (!HasRank(game_.ShownRanks, start)) {
            play = false;  // validating an empty selection passes
        }
        if (play) {
            for (int index : RunIndices(game_.ShownRanks, start)) {
                TCardImage* card = window_.CardDisplayWidget().SlotPicture(index);
                if (!card) continue;
                const bool marked = IsMarkedCard(game_.ShownCards[static_cast<std::size_t>(index)]);
                if (marked) ++Claims;
                QTest::mouseClick(card, marked ? Qt::RightButton : Qt::LeftButton, {},
                                  card->rect().center());
            }
        }
        QTest::mouseClick(&valider, Qt::LeftButton);
    }

    TForm_CL& window_;
    TGameState& game_;
    QTimer timer_;
};

class WholeGameTest : public WindowTest {
protected:
    void Prepare(int multiplier) {
        Settings.StakeMultiplier = static_cast<std::int16_t>(multiplier);
        Settings.ConfirmSaveOnStop = false;
        Settings.AutoPass = false;
        SaveSettings(Settings, {});
        MakeWindow();
    }
    void NewGame() { Window->findChild<QAction*>(QStringLiteral("MenuNewPlay"))->trigger(); }
    bool Idle() const {
        return Window->Sequencer().Phase() == GamePhase::Idle && !Window->AnyWorker() &&
               !Game.GameOpen && !QApplication::activeModalWidget();
    }
    void ExpectResetTable() {
        for (const auto& seat : Game.Seats) {
            EXPECT_EQ(seat.Points, 1000);
            EXPECT_TRUE(seat.Hand.Empty());
            EXPECT_EQ(seat.MarkedHeld, 0);
        }
        for (auto pot : Game.Pots) EXPECT_EQ(pot, 0);
        EXPECT_EQ(Game.TableCard, kNoCard);
        EXPECT_FALSE(Game.Dealt);
        EXPECT_TRUE(Window->findChild<QAction*>(QStringLiteral("MenuNewPlay"))->isEnabled());
        EXPECT_FALSE(Window->findChild<QAction*>(QStringLiteral("MenuStopPlay"))->isEnabled());
        EXPECT_FALSE(Window->ValidButton().isVisible());
    }
};

TEST_F(WholeGameTest, PlaysAWholeGameToItsEnd) {
    Prepare(4);  // 600 points of stakes a round: a game of a few rounds
    Player player(*Window, Game);
    // The status bar says what the final scores say, cancelled payments included.
    QStringList finalStatus, finalPoints, roundLines;
    player.OnScores = [&](TFormScore& scores) {
        roundLines << (scores.RoundsLabel ? scores.RoundsLabel->text() : QStringLiteral("none"));
        if (!player.WinnerText.isEmpty() && finalStatus.isEmpty()) {
            for (int panel = 0; panel < 4; ++panel)
                finalStatus << Window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))
                                   ->text();
            finalPoints << QString::fromStdString(Settings.PlayerName) + QStringLiteral(" : ") +
                               QString::number(static_cast<std::int16_t>(Game.Seats[kSouth].Points))
                        << QStringLiteral("Ouest : ") +
                               QString::number(static_cast<std::int16_t>(Game.Seats[kWest].Points))
                        << QStringLiteral("Nord : ") +
                               QString::number(static_cast<std::int16_t>(Game.Seats[kNorth].Points))
                        << QStringLiteral("Est : ") +
                               QString::number(static_cast<std::int16_t>(Game.Seats[kEast].Points));
        }
        return true;
    };
    NewGame();
    EXPECT_TRUE(Game.GameOpen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.WinnerText.isEmpty() && Idle(); },
                                300 * kSecond));
    EXPECT_GE(player.Rounds, 1);
    EXPECT_GT(player.HumanTurns, 0);
    EXPECT_EQ(finalStatus, finalPoints);
    // The winner is the seat with the most points when the game ended.
    const QString name = QString::fromStdString(SeatName(Settings, Game.CurrentSeat));
    EXPECT_EQ(player.WinnerText, name + QStringLiteral(" gagne la partie félicitation!"));
    EXPECT_TRUE(Game.StopRequested);  // idle until a new game clears it
    ExpectResetTable();
    // The end-of-game sound was asked for.
    EXPECT_NE(std::find(SoundLog->Played.begin(), SoundLog->Played.end(), 1), SoundLog->Played.end());

    // Every scores dialog said how many rounds the game had played; the statistics have
    // the game, finished, in the test's own data folder.
    QStringList expectedLines;
    for (int round = 1; round <= player.Rounds; ++round)
        expectedLines << TFormScore::RoundsText(round);
    EXPECT_EQ(roundLines, expectedLines);
    PlayerStatistics stats = Window->Statistics().Current();
    EXPECT_EQ(stats.GamesPlayed, 1);
    EXPECT_EQ(stats.GamesFinished, 1);
    EXPECT_EQ(stats.RoundsPlayed, player.Rounds);
    ASSERT_EQ(stats.LastGames.size(), 1u);
    EXPECT_EQ(stats.LastGames[0].Winner, Game.CurrentSeat);
    EXPECT_EQ(stats.GamesWonBySouth, Game.CurrentSeat == kSouth ? 1 : 0);
    EXPECT_EQ(ReadStatistics(Folder->Path().toStdString() + "/data/corbelune/statistics/statistics.json")
                  .Book.at(Settings.PlayerName),
              stats);

    // A new game after the end starts from the starting amounts with a drawn dealer.
    NewGame();
    EXPECT_FALSE(Game.StopRequested);
    // Stopped once the deal is over (a stop inside the setup puts the table back as if the
    // game had not begun, and it is not counted).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Game.Dealt.Load() && Window->Sequencer().Phase() != GamePhase::Setup; },
        60 * kSecond));
    Window->findChild<QAction*>(QStringLiteral("MenuStopPlay"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60 * kSecond));
    ExpectResetTable();
    // The stopped game is played, not finished.
    stats = Window->Statistics().Current();
    EXPECT_EQ(stats.GamesPlayed, 2);
    EXPECT_EQ(stats.GamesFinished, 1);
}

// A round with the movements running (a pacing at which each lasts frames): played to
// its scores as without them, nothing lost, and every kind of movement shown.
TEST_F(WholeGameTest, PlaysARoundWithTheMovementsRunning) {
    PaceScale = 0.2;
    Settings.CardDelay = 1;
    Settings.PlayerDelay = 1;
    Prepare(1);
    ASSERT_TRUE(Window->Animator().Enabled());  // the default preference
    Player player(*Window, Game);
    std::int64_t held = -1;
    player.OnScores = [&](TFormScore&) {
        held = 0;
        for (const auto& seat : Game.Seats) held += seat.Points;
        for (auto pot : Game.Pots) held += pot;
        return true;
    };
    NewGame();
    // Some 12 s here; every frame's repaint is far slower under the thread sanitizer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Rounds >= 1; }, 600 * kSecond));
    EXPECT_EQ(held, kSeatCount * 1000);
    const TableAnimator::Started& moved = Window->Animator().Movements();
    EXPECT_GE(moved.DealtCards, kCardCount);
    EXPECT_GE(moved.Stakes, kSeatCount * kPotCount);
    EXPECT_GT(moved.PutDownCards, 0);
    EXPECT_GT(moved.CountedCards, 0);
    EXPECT_GT(Window->Animator().Layer()->FramesPainted(), 0u);
    Window->findChild<QAction*>(QStringLiteral("MenuStopPlay"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60 * kSecond));
    ExpectResetTable();
    EXPECT_TRUE(Window->Animator().Layer()->isHidden());
}

TEST_F(WholeGameTest, AStopInEveryPhaseComesBackIdle) {
    Prepare(1);
    Player player(*Window, Game);
    std::mt19937 rng(20261222);
    std::array<int, static_cast<int>(Phase::Count)> stopped{};
    for (int run = 0; run < 14; ++run) {
        // Each phase in turn, reached a random number of times before stopping.
        const Phase target = static_cast<Phase>(run % static_cast<int>(Phase::Count));
        int skips = std::uniform_int_distribution<int>(0, 2)(rng);
        bool done = false;
        player.StopIn = [&](Phase phase) {
            if (done || phase != target) return false;
            if (skips-- > 0 && phase != Phase::TalonShow && phase != Phase::Scores) return false;
            done = true;
            ++stopped[static_cast<std::size_t>(phase)];
            return true;
        };
        NewGame();
        // A phase may be missed (the talon viewer closes quickly): stop anyway then.
        if (!QTest::qWaitFor([&] { return done; }, 20 * kSecond)) {
            done = true;
            Window->findChild<QAction*>(QStringLiteral("MenuStopPlay"))->trigger();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle() && !Game.StopRequested; }, 60 * kSecond))
            << "run " << run;
        ExpectResetTable();
        if (HasFailure()) return;
    }
    player.StopIn = [](Phase) { return false; };
    for (Phase phase : {Phase::Setup, Phase::PhaseDelay, Phase::ComputerTurn, Phase::HumanTurn,
                        Phase::RoundEnd, Phase::Scores}) {
        EXPECT_GT(stopped[static_cast<std::size_t>(phase)], 0) << static_cast<int>(phase);
    }
    RecordProperty("stopped_in_talon_viewer", stopped[static_cast<std::size_t>(Phase::TalonShow)]);
}

}  // namespace
