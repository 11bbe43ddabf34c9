#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/CardPanel.h"
#include "engine/SeatDisplay.h"

// The table without a window, for tests and the self-play tool: it owns a card
// panel and the current-seat logic, and records what a window would show.
// Like the window, it is used from one thread only (the "window thread").
//
// Recording (tests): every status text, announcement, counter look, gains
// update, charge and changed slot is kept in order. Without it (the self-play
// tool, a million games in a row) only the current state is kept, and the
// table says that it shows no texts, so nobody composes them.
class HeadlessTable final : public ITable, public ICardPanelView {
public:
    HeadlessTable(TGameState& game, TSettings& settings, ISoundPort& sound, bool record = true);

    CardPanel& Panel() { return panel_; }
    SeatDisplay& Seats() { return seats_; }

    // ITable.
    void ShowCurrentSeat() override;
    void ShowSeatPoints() override;
    void ShowPots() override;
    void ShowTableCard() override { ++TableCardShown; }
    void ShowLastPlayer() override;
    void SetStatus(const std::string& utf8Text) override;
    bool ShowsTexts() const override { return record_; }
    void SetCounterLook(int pot, CounterLook look) override;
    void SetCounterText(int pot, const std::string& text) override;
    std::string CounterText(int pot) const override;
    bool CounterShows(int pot, std::int32_t value) const override;
    bool CountersShow(const std::array<std::int32_t, kPotCount>& pots) const override;
    void SetCounterValue(int pot, std::int32_t value) override;
    void SetValidVisible(bool visible) override;
    void ShowCounter() override;
    void ShowCharge(std::function<void()> cleared) override;

    // ICardPanelView.
    void PanelRebuilt() override {
        ++Rebuilds;
        Notify(Display::PanelRebuilt);
    }
    void SlotChanged(int slot) override {
        if (record_) ChangedSlots.push_back(slot);
        Notify(Display::SlotChanged);
    }
    void Announce(const std::string& utf8Text, Rgb colour) override;
    bool ShowsAnnouncements() const override { return record_; }

    // What a test may watch: called on the window thread as each of these is
    // shown, while the worker that asked for it (if any) waits.
    enum class Display { PanelRebuilt, SlotChanged, Counter, Charge, Status };
    std::function<void(Display)> OnDisplay;

    // The player label: status texts in yellow, announcements in aqua.
    std::string Label = " ";
    Rgb LabelColour{255, 255, 0};
    std::vector<std::string> Statuses;
    std::vector<std::string> Announcements;

    // What the compartment counters show (set through SetCounterText/Value). Without history,
    // the counters given a number keep only the number: read them through CounterText.
    std::array<std::string, kPotCount> Counters{"0", "0", "0", "0", "0"};
    std::array<CounterLook, kPotCount> Looks{};
    std::vector<std::pair<int, CounterLook>> LookChanges;

    bool ValidVisible = false;
    int ValidShown = 0;

    // Gains dialog: counters 1-6 (index 0 unused) and every update in order.
    std::array<std::int32_t, 7> GainCounters{};
    std::vector<std::pair<int, std::int32_t>> GainUpdates;
    std::vector<std::pair<Seat, CardNo>> Charges;  // (CountedSeat, ChargedCard) for marked cards
    // While set, a doubling message stays "on screen" until ClearChargeMessage
    // (tests of what happens while it shows); otherwise it is cleared at once.
    bool HoldChargeMessages = false;
    std::function<void()> PendingChargeCleared;
    // Ends the message shown now; false when none is shown.
    bool ClearChargeMessage();

    Seat HighlightedSeat = kNoSeat;
    int Compass = 4;  // LastPlayer when known, 4 the neutral compass
    int SeatPointsShown = 0, TableCardShown = 0, CurrentSeatShown = 0, PotsShown = 0;
    std::array<std::int32_t, kSeatCount> ShownPoints{};  // what the status bar says
    int Rebuilds = 0;
    std::vector<int> ChangedSlots;

private:
    void Notify(Display what) {
        if (OnDisplay) OnDisplay(what);
    }

    // The number each counter shows, for the counters whose bit is set in numbered_ (their
    // text was given as a number).
    std::array<std::int32_t, kPotCount> counterValues_{};
    unsigned numbered_ = (1u << kPotCount) - 1;
    TGameState& game_;
    const bool record_;
    CardPanel panel_;
    SeatDisplay seats_;
};

// South's turn played by the computer seats' rules through the human's own
// operations: a click on each card of the chosen run (a right click on a marked
// card when claimMarked, so that its compartment is won; a left click puts it
// down unclaimed). Nothing is clicked when South cannot continue: validating
// then passes. Returns the number of cards selected.
int PlaySouthByRules(TGameState& game, CardPanel& panel, bool claimMarked = true);
