#pragma once

#include <array>

#include "engine/CardPanel.h"
#include "engine/PhaseWorker.h"

// "Décompte des points pour " + the seat being counted.
std::string CountStatusText(const std::string& seatName);

// The round-end worker: counts, card by card, the hands of the three seats
// that did not win, charges every marked card still held by doubling its
// compartment at the holder's expense, then pays the winner what the others owe
// (or, when a paying seat would fall to 0 or below, debits no one).
class TEndThread final : public PhaseWorker {
public:
    TEndThread(WorkerContext context, CardPanel& panel);
    ~TEndThread() override { JoinWorkerThread(); }

    // What each paying seat owes, in counting order (West, North, East, South
    // without the winner).
    const std::array<std::int32_t, 3>& Owed() const { return owed_; }
    bool PaymentsCancelled() const { return cancelled_; }
    bool Done() const { return finished_; }

protected:
    void Execute() override;

private:
    void CountHands();
    void CountHand();
    void AddCardPoints();
    void ChargeMarkedCard();
    void SettlePayments();
    void ForEachPayingSeat(const std::function<void(Seat)>& fn);

    CardPanel& panel_;
    CardNo countedCard_ = kEmptySlot;
    bool finished_ = false;
    bool cancelled_ = false;
    std::array<std::int32_t, 3> owed_{};
};
