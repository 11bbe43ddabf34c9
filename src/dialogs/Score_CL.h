#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "engine/Const_CL.h"

class QLabel;
class QPushButton;

// One place of the ranking: who holds it and the rank number it shows.
struct ScorePlace {
    Seat SeatOf = kWest;
    int Rank = 1;
    friend bool operator==(const ScorePlace&, const ScorePlace&) = default;
};

// The four seats best first. Equal points share a rank number and the next
// different value takes its place number (1, 1, 3, 4); among equal points the
// lower seat number comes first.
std::array<ScorePlace, kSeatCount> RankScores(const std::array<std::int32_t, kSeatCount>& points);

// "Scores et classements": the four seats with their points, best first, each
// with its rank. Reads the points when it is built; closing it changes nothing.
// Given the rounds the game has played, it adds a line of its own under the table
// ("Après 7 manches") and grows by that line; without them it keeps its first layout.
class TFormScore : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 253;
    static constexpr int kClientHeight = 187;
    static constexpr std::array<int, kSeatCount> kRowTops = {24, 48, 72, 96};

    static constexpr int kRoundsLineHeight = 18;

    TFormScore(QWidget* owner, const TGameState& game, const TSettings& settings,
               int rounds = 0);

    // "Après 1 manche", "Après 7 manches".
    static QString RoundsText(int rounds);

    // Writes the names and points and moves each seat's row to its place.
    void FormShow();

    // The three labels of each seat, by Seat.
    struct ScoreRow {
        QLabel* RankLabel = nullptr;
        QLabel* NameLabel = nullptr;
        QLabel* PointsLabel = nullptr;
    };
    std::array<ScoreRow, kSeatCount> ScoreRows{};
    QPushButton* ButtonOk = nullptr;
    QLabel* RoundsLabel = nullptr;  // only with a round count

    static QString PointsText(std::int32_t points);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TSettings& Settings;
    std::array<std::int32_t, kSeatCount> Points{};
};
