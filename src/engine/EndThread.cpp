#include "engine/EndThread.h"

#include "engine/RoundEnd.h"

namespace {
constexpr std::int16_t kRoundEndSound = 10;
constexpr std::int16_t kChargeSound = 2;
}  // namespace

std::string CountStatusText(const std::string& seatName) {
    return "Décompte des points pour " + seatName;
}

TEndThread::TEndThread(WorkerContext context, CardPanel& panel)
    : PhaseWorker(context), panel_(panel) {}

void TEndThread::Execute() {
    owed_.fill(0);
    PlaySound(kRoundEndSound, PlayMode::PlayWait);
    while (!Stopping() && !finished_) {
        CountHands();
        SettlePayments();
    }
    WaitCard();
    WaitCard();
    WaitCard();
}

// Visits the paying seats in order, with LoserNumber 1-3, until a stop.
void TEndThread::ForEachPayingSeat(const std::function<void(Seat)>& fn) {
    TGameState& game = Game();
    game.LoserNumber = 1;
    for (Seat seat : PayingSeats(game.RoundWinner)) {
        if (game.StopRequested) break;
        fn(seat);
        ++game.LoserNumber;
    }
}

void TEndThread::CountHands() {
    TGameState& game = Game();
    ForEachPayingSeat([this, &game](Seat seat) {
        game.CurrentSeat = seat;
        Sync([this] {
            if (Table().ShowsTexts())
                Table().SetStatus(CountStatusText(SeatName(Settings(), Game().CurrentSeat)));
        });
        WaitCard();
        CountHand();
        Sync([this] { Table().ShowTableCard(); });
    });
    // South's marked cards still on record: those it put down without claiming.
    WaitCard();
    game.CurrentSeat = kSouth;
    game.CountedSeat = kSouth;
    for (int k = 0; k < kPotCount; ++k) {
        if ((game.Seats[kSouth].MarkedHeld & (1u << k)) == 0) continue;
        countedCard_ = kMarkedCardOfPot[static_cast<std::size_t>(k)];
        ChargeMarkedCard();
        WaitCard();
    }
    WaitCard();
}

void TEndThread::CountHand() {
    TGameState& game = Game();
    Sync([this] { panel_.ShowHandFaceUp(); });
    int n = 0;
    while (n < kHandSlots && game.ShownRanks[static_cast<std::size_t>(n)] != -1) ++n;
    std::array<bool, kHandSlots> counted{};
    while (!game.StopRequested) {
        int first = 0;
        while (first < n && counted[static_cast<std::size_t>(first)]) ++first;
        if (first == n) break;
        // The last uncounted card of the lowest uncounted rank: rising ranks, and
        // within a rank from the end of the list (a marked card first).
        const auto rank = game.ShownRanks[static_cast<std::size_t>(first)];
        int index = first;
        for (int j = first; j < n; ++j) {
            if (!counted[static_cast<std::size_t>(j)] &&
                game.ShownRanks[static_cast<std::size_t>(j)] == rank)
                index = j;
        }
        game.PlayIndex = static_cast<std::int16_t>(index);
        counted[static_cast<std::size_t>(index)] = true;
        WaitCard();
        Sync([this] { panel_.MarkCounted(); });
        AddCardPoints();
        game.CountedSeat = game.CurrentSeat;
        countedCard_ = game.ShownCards[static_cast<std::size_t>(index)];
        ChargeMarkedCard();
        WaitCard();
        Sync([this, index] { panel_.HideSlot(index); });
        game.TableCard = countedCard_;
    }
    Sync([this] { panel_.TakeOffPlayedFaceUp(); });
}

void TEndThread::AddCardPoints() {
    TGameState& game = Game();
    const auto rank = game.ShownRanks[static_cast<std::size_t>(game.PlayIndex)];
    const std::int32_t value = CardPoints(rank) * Settings().StakeMultiplier;
    const auto loser = static_cast<std::size_t>(game.LoserNumber - 1);
    game.CounterValue = value;
    game.CounterIndex = game.LoserNumber;
    Sync([this] { Table().ShowCounter(); });
    owed_[loser] += value;
    game.CounterValue = owed_[loser];
    game.CounterIndex = static_cast<std::int16_t>(game.LoserNumber + 3);
    Sync([this] { Table().ShowCounter(); });
}

void TEndThread::ChargeMarkedCard() {
    TGameState& game = Game();
    game.ChargedCard = countedCard_;
    const auto pot = MarkedIndex(countedCard_);
    ResetSignal();
    Sync([this] { Table().ShowCharge([this] { Signal(); }); });
    if (!pot) return;
    // The doubling comes once the player has read the message; the worker
    // waits for it here, never the window thread.
    AwaitSignal();
    if (Stopping()) return;
    PlaySound(kChargeSound, PlayMode::PlayWait);
    // On the window thread, which reads the compartments and points whenever it draws.
    Sync([this, &game, k = *pot] {
        // The holder pays the compartment's content into it again, whatever the multiplier.
        // Held at the 32-bit limit, the holder pays only what went in.
        auto& content = game.Pots[static_cast<std::size_t>(k)];
        const std::int32_t before = content;
        content = AddClamped(before, before);
        TSeatState& holder = game.Seats[game.CurrentSeat % kSeatCount];
        holder.MarkedHeld &= static_cast<MarkedSet>(~(1u << k));
        holder.Points = AddClamped(holder.Points, -(std::int64_t{content} - before));
        Table().ShowPots();
        Table().ShowSeatPoints();
    });
}

void TEndThread::SettlePayments() {
    TGameState& game = Game();
    TSeatState& winner = game.Seats[game.RoundWinner % kSeatCount];
    winner.Points = AddClamped(winner.Points, std::int64_t{owed_[0]} + owed_[1] + owed_[2]);
    // No one pays when a paying seat would be left with nothing.
    ForEachPayingSeat([this, &game](Seat seat) {
        game.CurrentSeat = seat;
        const auto loser = static_cast<std::size_t>(game.LoserNumber - 1);
        if (std::int64_t{game.Seats[seat].Points} - owed_[loser] <= 0) {
            game.GameOver = true;
            finished_ = true;
            cancelled_ = true;
        }
    });
    if (cancelled_) return;
    ForEachPayingSeat([this, &game](Seat seat) {
        game.CurrentSeat = seat;
        const std::int32_t owed = owed_[static_cast<std::size_t>(game.LoserNumber - 1)];
        game.Seats[seat].Points = AddClamped(game.Seats[seat].Points, -std::int64_t{owed});
    });
    Sync([this] { Table().ShowSeatPoints(); });
    finished_ = true;
}
