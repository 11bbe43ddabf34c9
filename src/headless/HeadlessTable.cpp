/*
 * Stands in for the window's table by storing in plain fields what would be drawn, mostly copied
 * from the shared game state at the moment of each call. The card panel and the seat display are
 * given this object or a callback into it, so their output lands in the same fields. With
 * recording on, histories grow as well; with it off, counter numbers stay numbers until their text
 * is read. Some updates end by calling the observer, which therefore sees the new state.
 */
#include "headless/HeadlessTable.h"

#include "engine/HandList.h"

namespace {
constexpr Rgb kStatusColour{255, 255, 0};
}

HeadlessTable::HeadlessTable(TGameState& game, TSettings& settings, ISoundPort& sound,
                             bool record)
    : game_(game),
      record_(record),
      panel_(game, settings, *this, sound),
      seats_(game, settings, panel_, [this](Seat seat) { HighlightedSeat = seat; }) {
    // The panel reports rebuilds, slot changes and announcements back through this pointer.
    panel_.SetView(this);
}

void HeadlessTable::ShowCurrentSeat() {
    ++CurrentSeatShown;
    seats_.ShowCurrentSeat();
}

void HeadlessTable::ShowSeatPoints() {
    ++SeatPointsShown;
    for (Seat s = 0; s < kSeatCount; ++s) ShownPoints[s] = game_.Seats[s].Points;
}

void HeadlessTable::ShowPots() {
    ++PotsShown;
    for (int k = 0; k < kPotCount; ++k) SetCounterValue(k, game_.Pots[static_cast<std::size_t>(k)]);
}

void HeadlessTable::ShowLastPlayer() { Compass = game_.LastPlayerKnown ? game_.LastPlayer : 4; }

void HeadlessTable::SetStatus(const std::string& utf8Text) {
    Label = utf8Text;
    LabelColour = kStatusColour;
    if (record_) Statuses.push_back(utf8Text);
    Notify(Display::Status);
}

void HeadlessTable::SetCounterLook(int pot, CounterLook look) {
    if (pot < 0 || pot >= kPotCount) return;
    Looks[static_cast<std::size_t>(pot)] = look;
    if (record_) LookChanges.emplace_back(pot, look);
}

void HeadlessTable::SetCounterText(int pot, const std::string& text) {
    if (pot < 0 || pot >= kPotCount) return;
    Counters[static_cast<std::size_t>(pot)] = text;
    // The text now rules: with five counters, setting text on counter 3 turns mask 11111 into
    // 10111, so comparisons leave the stored number alone and go to the base class.
    numbered_ &= ~(1u << pot);
}

void HeadlessTable::SetCounterValue(int pot, std::int32_t value) {
    if (pot < 0 || pot >= kPotCount) return;
    // Without history the text is composed only when someone asks for it (CounterText).
    if (record_) Counters[static_cast<std::size_t>(pot)] = std::to_string(value);
    counterValues_[static_cast<std::size_t>(pot)] = value;
    numbered_ |= 1u << pot;
}

bool HeadlessTable::CounterShows(int pot, std::int32_t value) const {
    if (pot < 0 || pot >= kPotCount) return false;
    if ((numbered_ >> pot & 1) != 0) return counterValues_[static_cast<std::size_t>(pot)] == value;
    return ITable::CounterShows(pot, value);
}

bool HeadlessTable::CountersShow(const std::array<std::int32_t, kPotCount>& pots) const {
    // One array comparison is enough only while every counter holds a number; a single cleared bit
    // makes the stored numbers incomplete.
    if (numbered_ == (1u << kPotCount) - 1) return counterValues_ == pots;
    return ITable::CountersShow(pots);
}

std::string HeadlessTable::CounterText(int pot) const {
    if (pot < 0 || pot >= kPotCount) return {};
    // Without recording, the string may be older than the number, so it is composed here.
    if (!record_ && (numbered_ >> pot & 1) != 0)
        return std::to_string(counterValues_[static_cast<std::size_t>(pot)]);
    return Counters[static_cast<std::size_t>(pot)];
}

void HeadlessTable::SetValidVisible(bool visible) {
    ValidVisible = visible;
    if (visible) ++ValidShown;
}

void HeadlessTable::ShowCounter() {
    const int index = game_.CounterIndex;
    // Any other index is still recorded and notified, but must not reach the seven-element array.
    if (index >= 1 && index <= 6)
        GainCounters[static_cast<std::size_t>(index)] = game_.CounterValue;
    if (record_) GainUpdates.emplace_back(index, game_.CounterValue);
    Notify(Display::Counter);
}

void HeadlessTable::ShowCharge(std::function<void()> cleared) {
    // For an unmarked card, cleared is not called.
    if (!IsMarkedCard(game_.ChargedCard)) return;
    if (record_) Charges.emplace_back(game_.CountedSeat, game_.ChargedCard);
    if (HoldChargeMessages)
        PendingChargeCleared = std::move(cleared);
    else if (cleared)
        cleared();
    Notify(Display::Charge);
}

bool HeadlessTable::ClearChargeMessage() {
    // Emptied before the call, so a callback that shows another charge can store its own without
    // losing it.
    auto cleared = std::move(PendingChargeCleared);
    PendingChargeCleared = nullptr;
    if (!cleared) return false;
    cleared();
    return true;
}

void HeadlessTable::Announce(const std::string& utf8Text, Rgb colour) {
    if (!record_) return;
    Label = utf8Text;
    LabelColour = colour;
    Announcements.push_back(utf8Text);
}

int PlaySouthByRules(TGameState& game, CardPanel& panel, bool claimMarked) {
    if (game.CurrentSeat != kSouth || !game.WaitingForHuman) return 0;
    // The same choice as the hint of the window.
    return panel.SelectAsComputer(claimMarked);
}
