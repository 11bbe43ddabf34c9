// Files written by real games, at many moments of many games, must all be accepted by the
// loader, whatever checks it makes against crafted files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "headless/HeadlessSession.h"
#include "savedgame/SavedGame_CL.h"

namespace {

using Display = HeadlessTable::Display;

// The extremes seen over every state checked. The minimum starts at the type's highest value and
// the maxima of points and total at the lowest, so the first state replaces them; MaxPot starts at
// 0 and so never shows a negative compartment.
struct Ranges {
    std::int32_t MinPoints = std::numeric_limits<std::int32_t>::max();
    std::int32_t MaxPoints = std::numeric_limits<std::int32_t>::min();
    std::int32_t MaxPot = 0;
    std::int64_t MaxTotalOverStart = std::numeric_limits<std::int64_t>::min();
};

// Whole games played inline through the sequencer; the game is written through the
// sequencer's own save at random turns, in the middle of South's selection and between
// rounds, and captured as a stop's save would at moments of the round end.
class SavingGames {
public:
    // The callbacks capture this, so a copied or moved object would leave them pointing at the old
    // one. One seed fixes the deals, South's choices and the moments of saving, since all draw
    // from rng_.
    SavingGames(std::uint32_t seed, int startChoice, int multiplier)
        : rng_(seed),
          session_(HeadlessSession::Options{
              .Inline = true,
              .Pace = Pacing{0.0},
              .DealSeed = [this] { return static_cast<std::uint32_t>(rng_()); },
              .HumanTurn = [this] { PlaySouth(); },
              .TurnObserver = [this] { MaybeSave(0.08); },
              .Files = GameFiles{[this](const std::string&) { return Check("a save"); }, {}},
          }) {
        session_.Settings().StartPointsChoice = static_cast<std::int16_t>(startChoice);
        session_.Settings().StakeMultiplier = static_cast<std::int16_t>(multiplier);
        ResetSeatPoints(session_.Game(), session_.Settings());
        // Each of these two phases is saved, as Chance(1.0) holds for a draw below 1, which still
        // moves rng_ on.
        session_.View().OnPhase = [this](GamePhase phase) {
            if (phase == GamePhase::BetweenRounds || phase == GamePhase::GameEnd) MaybeSave(1.0);
            if (phase == GamePhase::GameEnd) gameEnded_ = true;
        };
        // These checks call Check directly, without the sequencer's save. The chance is drawn only
        // for the two displays named, so other displays leave the random sequence alone.
        session_.Table().OnDisplay = [this](Display what) {
            if (session_.Sequencer().Phase() != GamePhase::RoundEnd) return;
            if ((what == Display::Counter || what == Display::Charge) && Chance(0.3))
                Check("the round end");
        };
    }

    void PlayGames(int games) {
        // Four games in a row cover the four pairs of these settings: games 0 and 2 pass
        // automatically, games 0 and 1 show the opponents' cards.
        for (int g = 0; g < games; ++g) {
            session_.Settings().AutoPass = g % 2 == 0;
            session_.Settings().ShowOpponentCards = (g / 2) % 2 == 0;
            gameEnded_ = false;
            session_.Sequencer().NewGame();
            session_.Settings().GameFileName = "partie.CL";
            session_.RunInline();
            // A failed ASSERT leaves only PlayGames; the test body goes on to its own
            // expectations.
            ASSERT_TRUE(gameEnded_) << "game " << g << " did not reach its end";
        }
    }

    int Checked() const { return checked_; }
    const std::vector<std::string>& Refused() const { return refused_; }
    const Ranges& Seen() const { return seen_; }

private:
    // Every call advances the generator that also seeds the deals, so adding or removing one
    // changes the rest of the run for a given seed.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    void MaybeSave(double p) {
        if (Chance(p)) session_.Sequencer().Save();
    }

    void PlaySouth() {
        TGameState& game = session_.Game();
        CardPanel& panel = session_.Table().Panel();
        // A marked card now and then put down unclaimed, so that South is charged for it.
        const bool claim = !Chance(0.15);
        PlaySouthByRules(game, panel, claim);
        if (Chance(0.2)) {
            // A save in the middle of the selection gives it up; South chooses again.
            session_.Sequencer().Save();
            // The same claim is used again, so a save does not change whether South claims this
            // turn.
            PlaySouthByRules(game, panel, claim);
        }
        session_.Sequencer().Validate();
    }

    // Returns true even for a refused file, so the sequencer sees a successful save and the game
    // plays on; the refusal is kept in refused_ for the test to report.
    bool Check(const char* when) {
        const TGameState& game = session_.Game();
        const TSettings& settings = session_.Settings();
        const SavedGameBytes bytes = EncodeSavedGame(CaptureSavedGame(game, settings));
        ++checked_;
        std::int64_t total = 0;
        for (const auto& seat : game.Seats) {
            // These are the points in memory. The file keeps their low 16 bits, so 33000 is
            // recorded here but is read back as -32536.
            seen_.MinPoints = std::min(seen_.MinPoints, seat.Points);
            seen_.MaxPoints = std::max(seen_.MaxPoints, seat.Points);
            total += seat.Points;
        }
        for (auto pot : game.Pots) {
            seen_.MaxPot = std::max(seen_.MaxPot, pot);
            total += pot;
        }
        // What seats and compartments hold beyond four starting amounts: with 8000 to start and
        // 32314 in all, 32314 - 32000 = 314.
        seen_.MaxTotalOverStart =
            std::max(seen_.MaxTotalOverStart, total - 4 * std::int64_t{StartingAmount(settings)});
        if (!ParseSavedGame(bytes.data(), bytes.size())) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "%s: points %d %d %d %d, pots %d %d %d %d %d, free %d, last %d, "
                          "rank %d, setup %d",
                          when, game.Seats[0].Points, game.Seats[1].Points, game.Seats[2].Points,
                          game.Seats[3].Points, game.Pots[0], game.Pots[1], game.Pots[2],
                          game.Pots[3], game.Pots[4], game.FreeStart ? 1 : 0, game.LastPlayer,
                          game.ExpectedRank, game.SetupPending.Load() ? 1 : 0);
            refused_.push_back(line);
        }
        return true;
    }

    // Must stay declared before session_, so that it is initialised before the session whose
    // callbacks draw from it.
    std::mt19937 rng_;
    HeadlessSession session_;
    bool gameEnded_ = false;
    int checked_ = 0;
    std::vector<std::string> refused_;
    Ranges seen_;
};

// StartChoice is an index into kStartingAmounts, not an amount.
struct Config {
    std::uint32_t Seed;
    int StartChoice;
    int Multiplier;
    int Games;
};

class RealSaves : public ::testing::TestWithParam<Config> {};

TEST_P(RealSaves, EveryFileARealGameWritesLoads) {
    const Config c = GetParam();
    SavingGames games(c.Seed, c.StartChoice, c.Multiplier);
    games.PlayGames(c.Games);
    const Ranges& r = games.Seen();
    std::printf("start %d, x%d: %d files, points %d..%d, largest compartment %d, "
                "total - 4 starts at most %lld\n",
                kStartingAmounts[static_cast<std::size_t>(c.StartChoice)], c.Multiplier,
                games.Checked(), r.MinPoints, r.MaxPoints, r.MaxPot,
                static_cast<long long>(r.MaxTotalOverStart));
    // Guards against an empty success: with few or no files checked, the list of refusals would be
    // empty too.
    EXPECT_GE(games.Checked(), 200);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(games.Refused().empty())
        << games.Refused().size() << " refused, first " << games.Refused().front();
}

INSTANTIATE_TEST_SUITE_P(StartsAndStakes, RealSaves,
                         ::testing::Values(Config{11, 0, 4, 200}, Config{12, 1, 2, 30},
                                           Config{13, 0, 1, 30}, Config{14, 3, 4, 20}),
                         [](const auto& info) {
                             // Names such as Start0Times4 leave out the seed, so two
                             // configurations with the same start and multiplier would clash.
                             return "Start" + std::to_string(info.param.StartChoice) + "Times" +
                                    std::to_string(info.param.Multiplier);
                         });

}  // namespace
