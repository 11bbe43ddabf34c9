/*
 * Prepares a round on a worker: each seat pays its stakes into the pots, then a dealer is settled
 * and the cards are dealt. Game state is changed directly here, while calls on the table go
 * through Sync, and waits between steps pace what the player sees. Stop tests between steps let
 * the work end early.
 */
#include "engine/BeginPlay_Thread_CL.h"

std::string SetupStatusText(SetupStatus kind, const std::string& seatName) {
    switch (kind) {
        case SetupStatus::Deals: return seatName + " distribue les cartes";
        case SetupStatus::WillStart: return seatName + " va commencer";
        case SetupStatus::Stakes: return seatName + " mise";
        case SetupStatus::NewGame: return "Nouvelle partie";
        case SetupStatus::NewRound: return "Nouvelle manche";
    }
    return {};
}

TBeginThread::TBeginThread(WorkerContext context, SeedSource seed)
    : PhaseWorker(context), seed_(std::move(seed)) {}

void TBeginThread::SetStatus(SetupStatus kind) {
    SetStatusText([this, kind] { return SetupStatusText(kind, SeatName(Settings(), Game().CurrentSeat)); });
}

void TBeginThread::Execute() {
    // The body runs once; the loop form keeps the stop test in one place.
    if (!Stopping()) {
        // Stakes must come first: they read NewGame to choose the opening status, and DealRound
        // clears it.
        if (Game().SetupPending) CollectStakes();
        if (!dealDone_ && Game().SetupPending) {
            DealRound();
            Game().SetupPending = false;
        }
    }
    Game().Dealt = true;
}

void TBeginThread::CollectStakes() {
    TGameState& game = Game();
    // CurrentSeat is borrowed below because SetStatus takes the seat's name from it; it is put
    // back at the end, after a stop too.
    const Seat remembered = game.CurrentSeat;
    SetStatus(game.NewGame ? SetupStatus::NewGame : SetupStatus::NewRound);
    WaitPlayer();
    WaitPlayer();
    for (Seat seat = kWest; seat <= kSouth && !Stopping(); ++seat) {
        game.CurrentSeat = seat;
        SetStatus(SetupStatus::Stakes);
        WaitPlayer();
        for (int k = 0; k < kPotCount && !Stopping(); ++k) {
            const int amount = StakeOf(Settings(), k);
            // The same amount enters the pot and leaves the seat, so their total is unchanged: a
            // stake of 5 gives +5 and -5.
            game.Pots[static_cast<std::size_t>(k)] += amount;
            game.Seats[seat].Points -= amount;
            Sync([this, k] { Table().SetCounterLook(k, CounterLook::Highlight); });
            WaitFixed();
            Sync([this, k] {
                Table().SetCounterLook(k, CounterLook::AfterStake);
                Table().SetCounterValue(k, Game().Pots[static_cast<std::size_t>(k)]);
            });
        }
        Sync([this] { Table().ShowSeatPoints(); });
    }
    game.CurrentSeat = remembered;
}

void TBeginThread::DealRound() {
    if (Stopping()) return;
    TGameState& game = Game();
    if (game.NewGame) {
        // A new game calls seed_ twice, here for the dealer and below for the shuffle; a later
        // round calls it once.
        RandomGenerator rng;
        rng.Seed(seed_());
        game.Dealer = static_cast<Seat>(rng.Random(4));
        game.CurrentSeat = game.Dealer;
        game.NewGame = false;
    } else {
        game.Dealer = NextSeat(game.Dealer);
        game.CurrentSeat = game.Dealer;
    }
    SetStatus(SetupStatus::Deals);
    ShuffleAndDeal(game, seed_());
    Sync([this] {
        if (!Stopping()) Table().ShowDeal();
    });
    WaitPlayer();
    WaitPlayer();
    Sync([this] {
        if (Stopping()) return;
        // The last of the four talon cards becomes the table card, set in the same Sync that shows
        // it.
        Game().TableCard = Game().Talon[3];
        Table().ShowTableCard();
    });
    SetStatus(SetupStatus::WillStart);
    dealDone_ = true;
}
