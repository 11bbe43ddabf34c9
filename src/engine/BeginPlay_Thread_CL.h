#pragma once

#include "engine/Distrib_CL.h"
#include "engine/PhaseWorker.h"

// Status kinds of the round-setup worker.
enum class SetupStatus { Deals = 1, WillStart = 2, Stakes = 3, NewGame = 4, NewRound = 5 };
std::string SetupStatusText(SetupStatus kind, const std::string& seatName);

// The round-setup worker: collects every seat's five stakes, chooses the dealer,
// shuffles, deals and names the seat that starts. A loaded game (SetupPending
// clear) does nothing. Sets Dealt when it ends, even after a stop.
class TBeginThread final : public PhaseWorker {
public:
    explicit TBeginThread(WorkerContext context, SeedSource seed = ClockSeed);
    ~TBeginThread() override { JoinWorkerThread(); }

    bool DealDone() const { return dealDone_; }

protected:
    void Execute() override;

private:
    void CollectStakes();
    void DealRound();
    void SetStatus(SetupStatus kind);

    SeedSource seed_;
    bool dealDone_ = false;
};
