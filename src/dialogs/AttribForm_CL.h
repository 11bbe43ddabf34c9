#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

#include "dialogs/GainsPlace.h"
#include "engine/Const_CL.h"

class QLabel;
class QTimer;

// "Attribution des gains": the borderless panel shown inside the main window
// while the round end counts the hands. It names the winner, lists the three
// paying seats with the points of the card just counted and the running total
// each owes, and announces in red every doubling of a compartment.
//
// It is a child of the main window (or of the table while the table is drawn larger),
// 351 x 262 pixels, placed beside the cards it counts; the controls are laid out on a
// 343 x 231 area centred in it.
class TAttribForm : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 351;
    static constexpr int kHeight = 262;
    static constexpr int kContentWidth = 343;
    static constexpr int kContentHeight = 231;

    // Created hidden; show() resets and fills it from the state (FormShow).
    TAttribForm(QWidget* mainWindow, const TGameState& game, const TSettings& settings);

    // Zeroes the counters, clears the message line and fills the winner and the
    // three paying rows from RoundWinner and the player name.
    void FormShow();
    // CounterValue into counter CounterIndex: 1-3 CC1-CC3, 4-6 CT1-CT3.
    void ShowCounter(const TGameState& game);
    // The doubling message for ChargedCard and CountedSeat: it appears after
    // 250 ms, stays 1000 ms, and `cleared` is called 500 ms after it went
    // (times PauseScale). Returns at once; the window's loop runs the pauses.
    // Hiding the panel ends a message under way without calling `cleared`.
    void ShowCharge(const TGameState& game, const TSettings& settings,
                    std::function<void()> cleared);
    // A doubling message is under way.
    bool ChargeShowing() const;

    void SetPauseScale(double scale) { PauseScale = scale; }

    // What the panel leaves in sight, in the coordinates of `table` (the widget that holds
    // the board and the card panel, this panel's parent or a child of it); the panel lies on
    // the table's area, placed by GainsPanelPlace.
    void KeepClearOf(QWidget& table, const GainsSurroundings& around);
    // Lies over another widget of the window from now on (the table drawn larger holds it,
    // so that it scales with the table), shown again if it was.
    void MoveInto(QWidget* parent);

    // The controls, by their form names.
    QLabel* StaticText5 = nullptr;  // message line
    QLabel* WinnerText = nullptr;
    std::array<QLabel*, 3> RowTexts{};       // Text2, Text3, Text4
    std::array<QLabel*, 3> CardCounters{};   // CC1-CC3
    std::array<QLabel*, 3> TotalCounters{};  // CT1-CT3
    QWidget* GroupBox1 = nullptr;

    // The name of a seat as this panel writes it ("Nord  " ...), or the player name.
    static QString SeatText(const TSettings& settings, Seat seat);
    // "le dix de carreau" ... by PotIndex.
    static QString MarkedCardText(PotIndex pot);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Beside the cards it counts, over whole rows of the board only, on the table.
    void PlaceOnTable();
    // Width `width`, the controls kept centred in it.
    void SetPanelWidth(int width);
    // The next step of the doubling message, after ms (times PauseScale).
    void ChargeStepAfter(int ms);
    void ChargeStep();
    void EndCharge();

    const TGameState& Game;
    const TSettings& Settings;
    double PauseScale = 1.0;
    QTimer* ChargeTimer = nullptr;
    int ChargeStage = 0;  // 0 none, 1 before the message, 2 shown, 3 after it
    // Shown to the player since its last hide of its own: an ancestor hidden and shown again
    // (the table moved into or out of the scaling view), or a move into another widget, leaves
    // the round end as it stands (its counters, a charge the worker waits for).
    bool Presented = false;
    bool Moving = false;
    QString ChargeMessage;
    std::function<void()> ChargeCleared;
    QPointer<QWidget> Table;   // null until the window says
    GainsSurroundings Around;  // in the table's coordinates
    int ContentLeft = 0;  // left edge of the controls' area
};
