// The statistics kept over whole games played through the real sequencer, headless, with
// real saved-game files: a game counts once, whether it is finished, stopped, or continued
// from its saves any number of times.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <random>

#include "headless/HeadlessSession.h"
#include "savedgame/SavedGame_CL.h"
#include "statistics/GameRecorder.h"

namespace {

class RecordedGames {
public:
    explicit RecordedGames(const QString& folder, std::uint32_t seed = 5)
        : folder_(folder), rng_(seed) {
        Remake();
    }

    // A new program run: the recorder reads its file again.
    void Remake() {
        session_.reset();
        recorder_.reset();
        GameRecorder::Options options;
        options.Path = (folder_ + "/data/statistics.json").toStdString();
        options.OnMessage = [this](const std::string& text) { Messages.push_back(text); };
        options.Now = [this] { return ++clock_; };
        recorder_ = std::make_unique<GameRecorder>(settings_, options);
        recorder_->Open();
        session_ = std::make_unique<HeadlessSession>(HeadlessSession::Options{
            .Inline = true,
            .Pace = Pacing{0.0},
            .DealSeed = [this] { return static_cast<std::uint32_t>(rng_()); },
            .HumanTurn = [this] { PlaySouth(); },
            .Files = GameFiles{[this](const std::string& file) { return Save(file); },
                               [this](const std::string& file) { return Load(file); }},
            .Record = recorder_.get(),
        });
        session_->Settings().PlayerName = settings_.PlayerName;
        session_->View().OnPhase = [this](GamePhase phase) {
            if (phase == GamePhase::BetweenRounds) {
                ++roundsSeen_;
                // The scores between two rounds read the game's count, one more each time.
                EXPECT_TRUE(recorder_->GameInProgress());
                if (roundsSeen_ > 1) {
                    EXPECT_EQ(recorder_->CurrentRounds(), lastRounds_ + 1);
                }
                lastRounds_ = recorder_->CurrentRounds();
                if (roundsSeen_ == SaveAtRound) session_->Sequencer().Save();
                if (roundsSeen_ == StopAtRound) session_->Sequencer().Stop();
            }
            if (phase == GamePhase::GameEnd) ended_ = true;
        };
    }

    // Plays from a new game or a loaded file to the end (or the stop asked for).
    bool PlayNew() {
        Begin();
        session_->Sequencer().NewGame();
        session_->Settings().GameFileName = File();
        session_->RunInline();
        return ended_;
    }
    bool PlayLoaded() {
        Begin();
        session_->Sequencer().LoadGame(File());
        session_->RunInline();
        return ended_;
    }

    PlayerStatistics Stats() const { return recorder_->Current(); }
    void SetName(const std::string& name) {
        session_->Settings().PlayerName = name;
        settings_.PlayerName = name;
    }
    GameRecorder& Recorder() { return *recorder_; }
    std::string File() const { return (folder_ + "/partie.CL").toStdString(); }

    int SaveAtRound = 0, StopAtRound = 0;
    int Saves = 0;
    std::vector<std::string> Messages;

private:
    void Begin() {
        roundsSeen_ = 0;
        ended_ = false;
        // The recorder reads the name from the settings the sequencer plays with.
        settings_.PlayerName = session_->Settings().PlayerName;
    }
    void PlaySouth() {
        PlaySouthByRules(session_->Game(), session_->Table().Panel());
        session_->Sequencer().Validate();
    }
    bool Save(const std::string& file) {
        ++Saves;
        return SaveGame(file, session_->Game(), session_->Settings(), {});
    }
    bool Load(const std::string& file) {
        const bool ok =
            LoadGame(file, session_->Game(), session_->Settings(), {}) == LoadResult::Loaded;
        settings_.PlayerName = session_->Settings().PlayerName;
        return ok;
    }

    QString folder_;
    std::mt19937 rng_;
    std::int64_t clock_ = 1'700'000'000'000;
    TSettings settings_;  // what the recorder reads: the name of the game in play
    std::unique_ptr<GameRecorder> recorder_;
    std::unique_ptr<HeadlessSession> session_;
    int roundsSeen_ = 0;
    int lastRounds_ = 0;
    bool ended_ = false;
};

TEST(Recorder, AFinishedGameCountsItsRoundsAndItsEnd) {
    QTemporaryDir dir;
    RecordedGames games(dir.path());
    ASSERT_TRUE(games.PlayNew());
    const PlayerStatistics s = games.Stats();
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.GamesFinished, 1);
    ASSERT_EQ(s.LastGames.size(), 1u);
    EXPECT_GE(s.RoundsPlayed, 1);
    EXPECT_EQ(s.LastGames[0].Rounds, s.RoundsPlayed);
    EXPECT_EQ(s.LongestGameRounds, s.RoundsPlayed);
    EXPECT_EQ(games.Recorder().CurrentRounds(), s.RoundsPlayed);
    EXPECT_FALSE(games.Recorder().GameInProgress());
    EXPECT_LE(s.RoundsWonBySouth, s.RoundsPlayed);
    EXPECT_EQ(s.GamesWonBySouth, s.LastGames[0].Winner == kSouth ? 1 : 0);
    EXPECT_EQ(s.BestPoints, s.LastGames[0].Points[kSouth]);
    EXPECT_TRUE(games.Messages.empty());

    // The file holds it all for the next run.
    games.Remake();
    EXPECT_EQ(games.Stats(), s);
}

TEST(Recorder, CompartmentsTakenBySouthAreCountedWithTheirPoints) {
    QTemporaryDir dir;
    RecordedGames games(dir.path(), 21);
    for (int g = 0; g < 6; ++g) ASSERT_TRUE(games.PlayNew());
    const PlayerStatistics s = games.Stats();
    const int pots = s.CompartmentsWonBySouth;
    std::printf(
        "6 games: %d rounds, %d won by South, %d compartments for %lld points, "
        "South won %d games, best %d, worst %d, longest %d rounds\n",
        s.RoundsPlayed, s.RoundsWonBySouth, pots,
        static_cast<long long>(s.CompartmentPointsWonBySouth), s.GamesWonBySouth,
        s.BestPoints.value_or(0), s.WorstPoints.value_or(0), s.LongestGameRounds);
    EXPECT_EQ(s.GamesFinished, 6);
    // Over six games South claims some compartment, each worth at least its stake.
    EXPECT_GT(pots, 0);
    EXPECT_GE(s.CompartmentPointsWonBySouth, 10 * pots);
}

TEST(Recorder, ASaveFinishedByTheGameAndLoadedTwiceCountsOnce) {
    QTemporaryDir dir;
    RecordedGames games(dir.path());
    games.SaveAtRound = 1;
    ASSERT_TRUE(games.PlayNew());
    ASSERT_EQ(games.Saves, 1);
    const PlayerStatistics first = games.Stats();
    ASSERT_EQ(first.GamesFinished, 1);
    games.SaveAtRound = 0;

    // The save loaded, in this run and in the next one, and finished each time.
    ASSERT_TRUE(games.PlayLoaded());
    games.Remake();
    ASSERT_TRUE(games.PlayLoaded());
    const PlayerStatistics s = games.Stats();
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.GamesFinished, 1);
    EXPECT_EQ(s.LastGames, first.LastGames);
    // A game already counted to its end adds nothing more, rounds included.
    EXPECT_EQ(s.RoundsPlayed, first.RoundsPlayed);
    EXPECT_GE(games.Recorder().CurrentRounds(), 2);
}

TEST(Recorder, AStoppedGameLoadedAndFinishedIsOneGamePlayedAndFinished) {
    QTemporaryDir dir;
    RecordedGames games(dir.path());
    games.SaveAtRound = 1;
    games.StopAtRound = 2;
    ASSERT_FALSE(games.PlayNew());
    EXPECT_FALSE(games.Recorder().GameInProgress());
    PlayerStatistics s = games.Stats();
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.GamesFinished, 0);
    EXPECT_EQ(s.RoundsPlayed, 2);
    EXPECT_TRUE(s.LastGames.empty());

    games.SaveAtRound = games.StopAtRound = 0;
    ASSERT_TRUE(games.PlayLoaded());
    s = games.Stats();
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.GamesFinished, 1);
    ASSERT_EQ(s.LastGames.size(), 1u);
    // The loaded game went on from its first round: its rounds are those of the game.
    EXPECT_EQ(s.LastGames[0].Rounds, s.LongestGameRounds);
    EXPECT_GE(s.RoundsPlayed, 2);
}

TEST(Recorder, AFileFromElsewhereIsAGameOfItsOwnOnceForAll) {
    QTemporaryDir dir;
    {
        // Another account wrote the save; its statistics are not ours.
        QTemporaryDir elsewhere;
        RecordedGames other(elsewhere.path());
        other.SaveAtRound = 1;
        other.StopAtRound = 1;
        ASSERT_FALSE(other.PlayNew());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(other.File()), dir.path() + "/partie.CL"));
    }
    RecordedGames games(dir.path());
    ASSERT_TRUE(games.PlayLoaded());
    ASSERT_TRUE(games.PlayLoaded());
    const PlayerStatistics s = games.Stats();
    EXPECT_EQ(s.GamesPlayed, 1);
    EXPECT_EQ(s.GamesFinished, 1);
    // Its rounds before the save are unknown here: only those played from it count.
    ASSERT_EQ(s.LastGames.size(), 1u);
    EXPECT_EQ(s.LastGames[0].Rounds, s.LongestGameRounds);
}

TEST(Recorder, EachPlayerKeepsHisOwnAndAResetErasesOnlyHis) {
    QTemporaryDir dir;
    RecordedGames games(dir.path());
    games.SetName("Marie");
    ASSERT_TRUE(games.PlayNew());
    games.SetName("Paul");
    ASSERT_TRUE(games.PlayNew());
    ASSERT_TRUE(games.PlayNew());
    EXPECT_EQ(games.Stats().GamesFinished, 2);
    EXPECT_EQ(games.Recorder().Book().at("Marie").GamesFinished, 1);

    games.Recorder().ResetCurrent();
    EXPECT_EQ(games.Stats(), PlayerStatistics{});
    games.Remake();
    EXPECT_EQ(games.Stats(), PlayerStatistics{});
    EXPECT_EQ(games.Recorder().Book().at("Marie").GamesFinished, 1);
    games.SetName("Marie");
    EXPECT_EQ(games.Stats().GamesFinished, 1);
}

TEST(Recorder, ADamagedFileIsSetAsideAndTheGameGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
    {
        QFile f(dir.path() + "/data/statistics.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"format\": \"corbelune-statistics\", \"version\": 1, \"players\": [{");
    }
    RecordedGames games(dir.path());
    ASSERT_EQ(games.Messages.size(), 1u);
    EXPECT_NE(games.Messages[0].find("statistics.json.bad"), std::string::npos);
    EXPECT_TRUE(QFile::exists(dir.path() + "/data/statistics.json.bad"));
    ASSERT_TRUE(games.PlayNew());
    EXPECT_EQ(games.Stats().GamesFinished, 1);
    games.Remake();
    EXPECT_TRUE(games.Messages.size() == 1u);
    EXPECT_EQ(games.Stats().GamesFinished, 1);
}

}  // namespace

namespace {

TEST(Recorder, AFileThatCannotBeWrittenIsSaidOnceAndTheCountGoesOn) {
    QTemporaryDir dir;
    {
        // A file where the data folder should be: nothing can be written below it.
        QFile blocker(dir.path() + "/data");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    RecordedGames games(dir.path());
    EXPECT_TRUE(games.Messages.empty());
    ASSERT_TRUE(games.PlayNew());
    ASSERT_TRUE(games.PlayNew());
    const std::string path = (dir.path() + "/data/statistics.json").toStdString();
    EXPECT_EQ(games.Messages, std::vector<std::string>{StatisticsWriteError(path)});
    EXPECT_EQ(games.Messages[0],
              "Les statistiques n'ont pas pu être enregistrées dans " + path + ".");
    EXPECT_EQ(games.Stats().GamesFinished, 2);
}

}  // namespace
