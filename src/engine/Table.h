#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Const_CL.h"
#include "settings/Settings_CL.h"

// Looks of a compartment counter set by the workers.
enum class CounterLook {
    Highlight,    // yellow, black digits: the counter is about to change
    AfterStake,   // (0x6F, 0xB7, 0xFF), white digits
    AfterChange,  // (0xF8, 0xAC, 0x58), white digits: changed during play
};

struct CounterColours {
    Rgb Fill;
    Rgb Digits;
};
CounterColours ColoursOf(CounterLook look);

// What the phase workers ask of the screen. Every call runs on the window thread
// (the worker reaches it through IMainThread::RunSync); the window implements it
// with widgets, tests and the self-play tool without any.
class ITable {
public:
    virtual ~ITable() = default;

    // Display hooks.
    virtual void ShowCurrentSeat() = 0;
    virtual void ShowSeatPoints() = 0;
    virtual void ShowPots() = 0;
    virtual void ShowTableCard() = 0;
    virtual void ShowLastPlayer() = 0;
    // The pack has just been dealt (Deck, Dealer and the hands are set): a table that
    // shows the deal itself does it now, within the waits that follow.
    virtual void ShowDeal() {}

    // The player label, in yellow.
    virtual void SetStatus(const std::string& utf8Text) = 0;
    // Whether the status texts are shown (or kept) at all: when they are not,
    // the workers neither compose them nor call SetStatus.
    virtual bool ShowsTexts() const { return true; }

    // Compartment counters, by PotIndex.
    virtual void SetCounterLook(int pot, CounterLook look) = 0;
    virtual void SetCounterText(int pot, const std::string& text) = 0;
    virtual std::string CounterText(int pot) const = 0;
    // The counter shows `value` in figures / is given it. A table that keeps
    // the numbers themselves may answer without composing any text.
    virtual bool CounterShows(int pot, std::int32_t value) const {
        return CounterText(pot) == std::to_string(value);
    }
    virtual void SetCounterValue(int pot, std::int32_t value) {
        SetCounterText(pot, std::to_string(value));
    }
    // Every counter shows its compartment of `pots` (CounterShows for each).
    virtual bool CountersShow(const std::array<std::int32_t, kPotCount>& pots) const {
        for (int k = 0; k < kPotCount; ++k) {
            if (!CounterShows(k, pots[static_cast<std::size_t>(k)])) return false;
        }
        return true;
    }

    // The Valider button.
    virtual void SetValidVisible(bool visible) = 0;

    // Gains dialog: show CounterValue in counter CounterIndex; show the doubling
    // message for ChargedCard and CountedSeat. ShowCharge returns at once; for
    // a marked card it calls `cleared` on the window thread once the message
    // has been shown and cleared again (it may call it before returning). A
    // message cut short by the dialog's hiding never calls it.
    virtual void ShowCounter() = 0;
    virtual void ShowCharge(std::function<void()> cleared) = 0;
};
