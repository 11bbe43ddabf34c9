#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <vector>

#include "engine/GameSequencer.h"
#include "engine/SeatDisplay.h"
#include "engine/Table.h"
#include "window/Divers_CL.h"

class QLabel;
class QPushButton;
class TAttribForm;
class TDisplayLG;
struct CardLayout;

// The board's controls, made by the window at the places of its form.
struct BoardControls {
    std::array<TDisplayLG*, kPotCount> Counters{};  // ScoreDC, ScoreVT, ScoreDP, ScoreRC, ScoreSC
    QLabel* DisplayPlayer = nullptr;                // the player label
    QLabel* Boussole = nullptr;                     // the compass
    QLabel* ImageTalon = nullptr;                   // the talon picture
    QPushButton* ButtonValid = nullptr;
    SeatLabelArray SeatLabels{};
    std::array<QLabel*, 5> StatusPanels{};
    TAttribForm* GainsDialog = nullptr;
};

// The pictures the board draws with, loaded by the window for the screen's layout.
struct BoardPictures {
    std::vector<QImage> ListCard;  // 53 card pictures of the layout
    std::vector<QImage> BousList;  // 5 compass pictures
    QImage TalonWork;              // work image of the talon picture
};

// The board and status display: compartment counters, compass, seat labels,
// talon picture, player label, status bar and the gains panel. It is the table
// the workers draw on; every call runs on the GUI thread (the workers come
// here through their synchronous calls).
class TBoardDisplay final : public ITable {
public:
    using LayoutSource = std::function<const CardLayout&()>;

    TBoardDisplay(TGameState& game, const TSettings& settings, const BoardControls& controls,
                  BoardPictures& pictures, LayoutSource layout);
    // The current seat's logic, made after the card panel that uses this table.
    void AttachSeats(SeatDisplay& seats) { seats_ = &seats; }
    // The seat labels, made once the settings have named South.
    void AttachSeatLabels(const SeatLabelArray& labels) { controls_.SeatLabels = labels; }

    void ShowCurrentSeat() override;
    void ShowSeatPoints() override;
    void ShowPots() override;
    void ShowTableCard() override;
    void ShowLastPlayer() override;
    void SetStatus(const std::string& utf8Text) override;
    void SetCounterLook(int pot, CounterLook look) override;
    void SetCounterText(int pot, const std::string& text) override;
    std::string CounterText(int pot) const override;
    void SetValidVisible(bool visible) override;
    void ShowCounter() override;
    void ShowCharge(std::function<void()> cleared) override;

    // Writes the player label: the winner's congratulation, the current seat's
    // name, or a blank.
    void ShowPlayerLabel(PlayerLabelMode mode);
    // The seat labels' looks: seat 0-3 highlighted, kNoSeatHighlighted none.
    void ShowSeatLabelsFor(int seat);
    // The seat labels again as last shown (their fonts are made at each showing).
    void RefreshSeatLabels() { ShowSeatLabelsFor(litSeat_); }
    // The counters from the compartments; force after a picture load, which
    // has replaced their texts and colours.
    void RefreshCounters(bool force);

private:
    TGameState& game_;
    const TSettings& settings_;
    BoardControls controls_;
    int litSeat_ = kNoSeatHighlighted;
    BoardPictures& pictures_;
    LayoutSource layout_;
    SeatDisplay* seats_ = nullptr;
};
