/*
 * Adds games to a player's record without counting the same rounds or the same end twice.
 * CountRound builds the tally during play; CountStoppedGame and CountFinishedGame look up its
 * identity through CountedFor and add only what is new. RememberSave and TallyForLoadedGame carry
 * identity and tally across a save, matched by GameKey. The lists run oldest first and are trimmed
 * from the front.
 */
#include "engine/Statistics.h"

#include <algorithm>

namespace {

// FNV-1a over the bytes given, 64 bits.
class KeyHash {
public:
    void Byte(std::uint8_t b) {
        value_ ^= b;
        value_ *= 0x100000001B3ull;
    }
    // Feeds the low byte first whatever the machine's byte order: -2 in two bytes gives FE, then
    // FF.
    void Int(std::int64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            Byte(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Erases from the front: 23 entries with 20 kept lose the first 3.
template <typename T>
void DropOldest(std::vector<T>& list, std::size_t kept) {
    if (list.size() > kept)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kept));
}

CountedGame& CountedFor(PlayerStatistics& stats, std::uint64_t id) {
    auto it = std::find_if(stats.Counted.begin(), stats.Counted.end(),
                           [id](const CountedGame& c) { return c.Id == id; });
    if (it != stats.Counted.end()) return *it;
    stats.Counted.push_back({id, GameTally{id}, false});
    ++stats.GamesPlayed;
    DropOldest(stats.Counted, PlayerStatistics::kCountedKept);
    // Taken after the trimming, because erasing shifts the entries. The reference holds only until
    // Counted changes again.
    return stats.Counted.back();
}

// Adds what the tally holds beyond what was counted for its identity. Two continuations of
// one save add the rounds of the longer only.
void AddRounds(PlayerStatistics& stats, CountedGame& counted, const GameTally& tally) {
    GameTally& done = counted.Counted;
    // With 5 already counted, a tally of 8 adds 3 and stores 8; a tally of 4 adds 0 and leaves 5.
    auto more = [](auto now, auto& before) {
        const auto added = now > before ? now - before : decltype(now){0};
        before = std::max(before, now);
        return added;
    };
    stats.RoundsPlayed += more(tally.Rounds, done.Rounds);
    stats.RoundsWonBySouth += more(tally.RoundsWonBySouth, done.RoundsWonBySouth);
    stats.CompartmentsWonBySouth += more(tally.CompartmentsWonBySouth, done.CompartmentsWonBySouth);
    stats.CompartmentPointsWonBySouth +=
        more(tally.CompartmentPointsWonBySouth, done.CompartmentPointsWonBySouth);
}

}  // namespace

std::uint64_t GameKey(const TGameState& game) {
    // The order and width of the fields are part of the key: change either and remembered keys no
    // longer match.
    KeyHash h;
    for (const TSeatState& seat : game.Seats) {
        for (std::uint8_t b : seat.Hand.Bytes()) h.Byte(b);
        // A save keeps the low 16 bits of the points; loading gives them back sign-extended.
        h.Int(static_cast<std::int16_t>(seat.Points), 2);
        h.Byte(seat.MarkedHeld);
    }
    for (CardNo card : game.Talon) h.Int(card, 2);
    for (std::int32_t pot : game.Pots) h.Int(pot, 4);
    h.Int(game.TableCard, 2);
    h.Byte(game.CurrentSeat);
    h.Byte(game.Dealer);
    h.Int(game.ExpectedRank, 2);
    h.Byte(game.LastPlayer);
    h.Byte(game.FreeStart ? 1 : 0);
    h.Byte(game.SetupPending ? 1 : 0);
    h.Byte(game.NewGame ? 1 : 0);
    h.Byte(game.GameOver ? 1 : 0);
    return h.Value();
}

std::uint64_t NewGameIdentity(const TGameState& dealt, std::int64_t startedAt) {
    KeyHash h;
    h.Int(static_cast<std::int64_t>(GameKey(dealt)), 8);
    h.Int(startedAt, 8);
    return h.Value();
}

void CountRound(GameTally& tally, Seat roundWinner, int compartmentsWonBySouth,
                std::int64_t compartmentPointsWonBySouth) {
    ++tally.Rounds;
    if (roundWinner == kSouth) ++tally.RoundsWonBySouth;
    tally.CompartmentsWonBySouth += std::max(0, compartmentsWonBySouth);
    tally.CompartmentPointsWonBySouth += std::max<std::int64_t>(0, compartmentPointsWonBySouth);
}

void CountStoppedGame(PlayerStatistics& stats, const GameTally& tally) {
    CountedGame& counted = CountedFor(stats, tally.Id);
    AddRounds(stats, counted, tally);
}

bool CountFinishedGame(PlayerStatistics& stats, const GameTally& tally, const GameEndState& end) {
    CountedGame& counted = CountedFor(stats, tally.Id);
    // Tested before anything is added, so reaching the end again from an old save changes neither
    // the rounds nor the streak.
    if (counted.Finished) return false;
    counted.Finished = true;
    AddRounds(stats, counted, tally);

    ++stats.GamesFinished;
    const std::int32_t south = end.Points[kSouth];
    // The optional tells "no finished game yet" from a real score of 0, which a plain zero start
    // could not.
    stats.BestPoints = stats.BestPoints ? std::max(*stats.BestPoints, south) : south;
    stats.WorstPoints = stats.WorstPoints ? std::min(*stats.WorstPoints, south) : south;
    stats.LongestGameRounds = std::max(stats.LongestGameRounds, tally.Rounds);
    if (end.Winner == kSouth) {
        ++stats.GamesWonBySouth;
        ++stats.CurrentStreak;
        stats.BestStreak = std::max(stats.BestStreak, stats.CurrentStreak);
    } else {
        stats.CurrentStreak = 0;
    }
    stats.LastGames.push_back({end.Date, tally.Rounds, end.Points, end.Winner});
    DropOldest(stats.LastGames, PlayerStatistics::kLastGames);
    return true;
}

void RememberSave(PlayerStatistics& stats, std::uint64_t key, const GameTally& tally) {
    // Saving the same state again replaces its link and moves it to the newest place, so it is
    // dropped later.
    std::erase_if(stats.Saves, [key](const SaveLink& s) { return s.Key == key; });
    stats.Saves.push_back({key, tally});
    DropOldest(stats.Saves, PlayerStatistics::kSavesKept);
}

GameTally TallyForLoadedGame(const PlayerStatistics& stats, std::uint64_t key) {
    for (auto it = stats.Saves.rbegin(); it != stats.Saves.rend(); ++it)
        if (it->Key == key) return it->Tally;
    // An unknown key becomes the identity itself, with all counts at zero.
    return GameTally{key};
}
