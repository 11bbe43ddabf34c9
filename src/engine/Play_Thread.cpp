/*
 * Plays one round on a worker thread: Execute hands each turn to the human or computer routine
 * until RoundOver is raised or a stop comes. Both routines work on the shared TGameState and reach
 * the panel and table through Sync. A computer turn chooses a rank, puts the run down card by
 * card, then takes it off, with putDown_ bridging the two steps. South's turn suspends the worker
 * until ResumeHuman wakes it, and the selection is read only after that. passesInARow_ lives
 * across turns, so both routines report to CountPass.
 */
#include "engine/Play_Thread.h"

#include "engine/HandList.h"

std::string PlayStatusText(PlayStatus kind, const std::string& seatName) {
    switch (kind) {
        case PlayStatus::SeatName:
            return seatName;
        case PlayStatus::Turn:
            return "Le tour de " + seatName;
        case PlayStatus::WinsRound:
            return seatName + " remporte la manche!";
        case PlayStatus::FreeSelection:
            return "Selection libre pour " + seatName;
        case PlayStatus::CannotPlay:
            return seatName + " ne peut pas jouer";
    }
    // Reached only by a value outside the enumerators, which gives an empty text.
    return {};
}

TPlayThread::TPlayThread(WorkerContext context, CardPanel& panel)
    : PhaseWorker(context), panel_(panel) {
    // Execute tests this before the first turn; left raised from an earlier round, it would end
    // the loop at once.
    Game().RoundOver = false;
}

bool TPlayThread::ResumeHuman() {
    // A second validation finds the flag already lowered and resumes nothing.
    if (!Game().WaitingForHuman) return false;
    Game().WaitingForHuman = false;
    Resume();
    return true;
}

void TPlayThread::HideValidButton() {
    buttonWanted_ = false;
    Table().SetValidVisible(false);
}

void TPlayThread::SetStatus(PlayStatus kind) {
    // The name is looked up when the callable runs, so CurrentSeat must be moved on before
    // PlayStatus::Turn is asked for.
    SetStatusText(
        [this, kind] { return PlayStatusText(kind, SeatName(Settings(), Game().CurrentSeat)); });
}

void TPlayThread::Execute() {
    TGameState& game = Game();
    while (!Stopping() && !game.RoundOver) {
        if (game.CurrentSeat == kSouth) {
            PlayHumanTurn();
            if (game.StopRequested) break;
        } else {
            buttonWanted_ = false;
            game.WaitingForHuman = false;
            if (!game.StopRequested && !game.RoundOver) PlayComputerTurn();
        }
        if (turnObserver_) turnObserver_();
    }
    // Both ways out of the loop, its condition and the break, pass here, so the button is taken
    // down after a stop as after a win.
    buttonWanted_ = false;
    Sync([this] { Table().SetValidVisible(buttonWanted_); });
}

// ---- Computer seats ----------------------------------------------------------------

bool TPlayThread::HasExpectedRank() {
    const TGameState& game = Game();
    return HasRank(game.ShownRanks, game.ExpectedRank);
}

bool TPlayThread::HandEmpty() {
    // The shown list keeps the cards put down in this turn until they are taken
    // off; a hand whose last card has just gone down is empty already.
    const TGameState& game = Game();
    // With 3 filled entries, putDown_ at 2 leaves a card to play (3 <= 2 fails), while putDown_ at
    // 3 means the hand is empty.
    return FilledEntries(game.ShownRanks) <= putDown_;
}

void TPlayThread::PlayComputerTurn() {
    if (Stopping()) return;
    TGameState& game = Game();
    faceUp_ = Settings().ShowOpponentCards;
    FlashChangedPots();
    if (game.CurrentSeat == game.LastPlayer) game.FreeStart = true;
    canPlay_ = game.FreeStart || HasExpectedRank();
    // This may raise FreeStart, but canPlay_ is already fixed: the current seat still passes and
    // the free start goes to the next one.
    CountPass(!canPlay_);
    if (canPlay_) {
        // A run that ends on a king lets the same seat open again, so one turn may hold several
        // runs.
        do {
            game.RoundOver = HandEmpty();
            if (game.RoundOver) break;
            if (game.FreeStart) {
                SetStatus(PlayStatus::FreeSelection);
                WaitPlayer();
            }
            {
                // From the opening to the take-off, a save would catch cards put
                // down but still in the hand and a compartment won but not paid.
                IndivisibleSteps wholeRun(*this);
                if (game.FreeStart) {
                    ChooseOpening();
                    PlayRun();
                    game.FreeStart = false;
                } else {
                    PlayRun();
                }
                Sync([this] {
                    if (FaceUp()) {
                        panel_.TakeOffPlayedFaceUp();
                    } else {
                        panel_.TakeOffPlayedFaceDown();
                    }
                    Table().ShowTableCard();
                });
                // Reset only once the cards are off. With 4 cards and a run of 2, a putDown_ still
                // at 2 would meet 2 remaining entries, and HandEmpty would report a win too early.
                putDown_ = 0;
            }
            WaitPlayer();
            FlashChangedPots();
            if (game.SequenceClosed) game.FreeStart = true;
            WaitCard();
        } while (game.SequenceClosed && !Stopping() && !game.RoundOver);
    } else {
        WaitCard();
        PassAnnouncement();
        WaitCard();
    }
    if (HandEmpty()) {
        WinRound();
    } else {
        game.CurrentSeat = NextSeat(game.CurrentSeat);
        SetStatus(PlayStatus::Turn);
        WaitPlayer();
        // The hand on display changes after the pause, so the status names the next seat first.
        Sync([this] { Table().ShowCurrentSeat(); });
    }
}

void TPlayThread::ChooseOpening() {
    TGameState& game = Game();
    const int rank = ChooseOpeningRank(game.ShownCards, game.ShownRanks, game.Pots);
    // A negative answer leaves ExpectedRank as it stood.
    if (rank >= 0) game.ExpectedRank = static_cast<std::int16_t>(rank);
}

void TPlayThread::PlayRun() {
    if (Stopping()) return;
    TGameState& game = Game();
    WaitCard();
    // RunIndices is called once, before the first card goes down; the positions hold because
    // put-down cards keep their entries until the take-off.
    for (int index : RunIndices(game.ShownRanks, game.ExpectedRank)) {
        // A stop may cut the run short; PlayComputerTurn still goes on to the take-off step.
        if (Stopping()) break;
        game.PlayIndex = static_cast<std::int16_t>(index);
        Sync([this] {
            if (FaceUp()) {
                panel_.PutDownCardFaceUp();
            } else {
                panel_.PutDownCardFaceDown();
            }
        });
        ++putDown_;
        game.RoundOver = HandEmpty();
        if (!game.RoundOver) WaitCard();
        // Rewritten after each card, so the last one decides: jack, queen, king gives false,
        // false, true.
        game.SequenceClosed = game.ShownRanks[static_cast<std::size_t>(index)] == kKing;
    }
}

void TPlayThread::PassAnnouncement() {
    Sync([this] {
        Game().AnnouncementChained = false;
        // The run ended one rank below the one now expected: with 8 expected, 7 is announced.
        panel_.AnnounceRunEnd(Game().ExpectedRank - 1);
    });
}

void TPlayThread::WinRound() {
    // The winner is read from CurrentSeat, so this must run before the turn moves on.
    Game().RoundWinner = Game().CurrentSeat;
    SetStatus(PlayStatus::WinsRound);
    WaitPlayer();
    WaitPlayer();
    Game().RoundOver = true;
}

void TPlayThread::CountPass(bool passed) {
    if (!passed) {
        passesInARow_ = 0;
        return;
    }
    // Every seat passed in turn and nobody's turn gave a free start (no last player
    // to come back to): the seat after this one opens freely, or the round would
    // go round for ever.
    if (++passesInARow_ >= kSeatCount) {
        Game().FreeStart = true;
        // Counting starts afresh, so another free start by this route needs a whole new circle of
        // passes.
        passesInARow_ = 0;
    }
}

void TPlayThread::FlashChangedPots() {
    // Most turns change no compartment: one look at all the counters settles it.
    bool unchanged = false;
    // Sync returns after the callable has run, which is what lets it write to a local by
    // reference.
    Sync([this, &unchanged] { unchanged = Table().CountersShow(Game().Pots); });
    if (unchanged) return;
    for (int k = 0; k < kPotCount; ++k) {
        bool changed = false;
        // The highlight goes on while the old figure still stands; the new value follows after the
        // pause, so the player sees which compartment is changing.
        Sync([this, k, &changed] {
            changed = !Table().CounterShows(k, Game().Pots[static_cast<std::size_t>(k)]);
            if (changed) Table().SetCounterLook(k, CounterLook::Highlight);
        });
        if (!changed) continue;
        WaitFixed();
        Sync([this, k] {
            Table().SetCounterValue(k, Game().Pots[static_cast<std::size_t>(k)]);
            Table().SetCounterLook(k, CounterLook::AfterChange);
        });
    }
}

// ---- The human -----------------------------------------------------------------------

void TPlayThread::PlayHumanTurn() {
    TGameState& game = Game();
    if (game.LastPlayer == kSouth) {
        game.FreeStart = true;
        SetStatus(PlayStatus::FreeSelection);
        WaitForValider();
    } else if (!Settings().AutoPass || game.FreeStart || HasExpectedRank()) {
        // With AutoPass off the worker waits here even when South holds no expected rank;
        // validating without a selection is then the pass.
        WaitForValider();
    } else {
        // Nothing to put down: the turn passes without a click.
        CountPass(true);
        SetStatus(PlayStatus::CannotPlay);
        WaitCard();
        WaitCard();
        game.CurrentSeat = kWest;
        Sync([this] { Table().ShowCurrentSeat(); });
        SetStatus(PlayStatus::Turn);
        WaitPlayer();
    }
}

void TPlayThread::WaitForValider() {
    // ResumeHuman refuses while this is low, so it goes up before the button appears.
    Game().WaitingForHuman = true;
    buttonWanted_ = true;
    Sync([this] {
        Table().SetValidVisible(buttonWanted_);
        panel_.PlaceTurnFocus();
        if (humanTurnObserver_) humanTurnObserver_();
    });
    SuspendSelf();
    // A stop resumes the worker too; the reset that follows discards the turn.
    if (!Stopping()) ValidateHumanTurn();
}

void TPlayThread::ValidateHumanTurn() {
    TGameState& game = Game();
    game.FreeStartTaken = false;
    bool nothing = true;
    Sync([this, &nothing] { nothing = panel_.NoCardSelected(); });
    passed_ = nothing;
    CountPass(passed_);
    if (passed_) {
        PassAnnouncement();
        WaitCard();
        game.CurrentSeat = kWest;
        Sync([this] { Table().ShowCurrentSeat(); });
        SetStatus(PlayStatus::Turn);
        return;
    }
    // Also what gives South the free start after a king: CurrentSeat stays South, and
    // PlayHumanTurn finds LastPlayer equal to it.
    game.LastPlayer = kSouth;
    game.LastPlayerShown = kSouth;
    game.LastPlayerKnown = true;
    Sync([this] { Table().ShowLastPlayer(); });
    Sync([this] { panel_.PlaySelection(); });
    FlashChangedPots();
    Sync([this] { Table().ShowTableCard(); });
    WaitCard();
    // Tested before the king, so a king played as the last card wins the round instead of opening
    // again.
    if (HandEmpty()) {
        WinRound();
    } else if (game.HumanKingPlayed) {
        // After a king South opens again: the main loop gives it a free start.
        game.HumanKingPlayed = false;
        SetStatus(PlayStatus::Turn);
    } else {
        game.CurrentSeat = kWest;
        Sync([this] { Table().ShowCurrentSeat(); });
        SetStatus(PlayStatus::Turn);
    }
}
