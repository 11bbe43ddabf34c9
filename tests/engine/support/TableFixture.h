/*
 * Sets up a complete card table without a window, for tests that drive the panel or run a worker
 * on it. The fixture owns the game, settings, main thread and sound recorder, and both the table
 * and the worker context are built over them. A test usually deals with Give or SouthTurn, clicks
 * cards by their number, then reads the game, the selected slots or the recorded sounds. Clicks
 * look cards up among those shown, so the hand must be on display first.
 */
#pragma once

#include <initializer_list>
#include <mutex>
#include <utility>
#include <vector>

#include "headless/HeadlessMainThread.h"
#include "headless/HeadlessTable.h"
#include "engine/PhaseWorker.h"

// Cards by suit and rank (0 ace .. 12 king).
constexpr CardNo Clubs(int rank) { return MakeCard(0, rank); }
constexpr CardNo Diamonds(int rank) { return MakeCard(1, rank); }
constexpr CardNo Spades(int rank) { return MakeCard(2, rank); }
constexpr CardNo Hearts(int rank) { return MakeCard(3, rank); }
inline constexpr int kAce = 0, kTwo = 1, kThree = 2, kFour = 3, kFive = 4, kSix = 5, kSeven = 6,
                     kEight = 7, kNine = 8, kTen = 9, kJack = 10, kQueen = 11;

// Records every sound asked for.
class RecordingSound final : public ISoundPort {
public:
    void Play(std::int16_t number, PlayMode mode) override {
        std::lock_guard lock(mutex_);
        played_.emplace_back(number, mode);
    }
    void Stop() override {}
    // Hands out a copy made under the lock, so a test can walk through it while another thread is
    // still adding sounds.
    std::vector<std::pair<std::int16_t, PlayMode>> Played() const {
        std::lock_guard lock(mutex_);
        return played_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::int16_t, PlayMode>> played_;
};

// A game, its settings and a headless table, run inline at zero pacing.
struct TableFixture {
    explicit TableFixture(HeadlessMainThread::Mode mode = HeadlessMainThread::Mode::Inline)
        : main(mode) {}

    TGameState game;
    TSettings settings;
    HeadlessMainThread main;
    RecordingSound sound;
    // Declared last because members are built in order, and the table takes the game, settings and
    // sound above.
    HeadlessTable table{game, settings, sound};

    CardPanel& Panel() { return table.Panel(); }
    WorkerContext Context(double scale = 0.0) {
        return {game, settings, main, table, sound, Pacing{scale}};
    }

    void Give(Seat seat, const std::vector<CardNo>& cards) {
        game.Seats[seat].Hand.Clear();
        for (CardNo c : cards) game.Seats[seat].Hand.Add(c);
        // Comes after the last card, so it works on the complete new hand.
        RecomputeMarkedHeld(game);
    }
    // South's turn waiting for the human, its hand shown face up.
    void SouthTurn(const std::vector<CardNo>& cards, int expectedRank, bool freeStart) {
        Give(kSouth, cards);
        game.CurrentSeat = kSouth;
        game.ExpectedRank = static_cast<std::int16_t>(expectedRank);
        game.FreeStart = freeStart;
        game.FreeStartTaken = false;
        game.WaitingForHuman = true;
        // Shown only once the hand and the turn's state are in place.
        Panel().ShowHandFaceUp();
    }
    int SlotOf(CardNo card) {
        for (int i = 0; i < kHandSlots; ++i) {
            if (game.ShownCards[static_cast<std::size_t>(i)] == card) return i;
        }
        // Not among the shown cards, even if a seat holds it.
        return -1;
    }
    void Left(CardNo card) { Panel().CardMouseDown(SlotOf(card), true, false); }
    void Right(CardNo card) { Panel().CardMouseDown(SlotOf(card), false, true); }
    // Lists cards in slot order, not in the order they were clicked.
    std::vector<CardNo> Selected() {
        std::vector<CardNo> cards;
        for (const PanelSlot& s : Panel().Slots()) {
            if (s.Selected) cards.push_back(s.Card);
        }
        return cards;
    }
};
