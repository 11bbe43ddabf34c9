#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "engine/Statistics.h"

class QLabel;
class QPushButton;

// The chart of the final points of the last games: one bar per game, oldest on the left,
// South's final points in blue when South won and in maroon otherwise, from a zero line.
// A bar's tooltip names the game (date, rounds, the four seats' points, the winner).
class TStatisticsChart : public QWidget {
public:
    TStatisticsChart(QWidget* parent, const TSettings& settings);
    void SetGames(const std::vector<FinishedGame>& games);
    // The bar of game i (oldest first), in the widget's coordinates.
    QRect BarRect(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect Plot() const;
    const TSettings& Settings;
    std::vector<FinishedGame> Games;
};

// One game of the list, as its tooltip reads: "22/12/2026 : 7 manches ; Ouest 1200, Nord
// 800, Est 300, Marie 2700 ; gagnant : Marie".
QString FinishedGameText(const FinishedGame& game, const TSettings& settings);

// "Statistiques": the figures of the player named in the settings, the chart of the last
// games, "Remettre à zéro" (after a confirmation) and OK. It only shows what it is given;
// the reset is the caller's, which answers the figures that follow it.
class TFormStatistics : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 360;
    static constexpr int kClientHeight = 400;

    TFormStatistics(QWidget* owner, const TSettings& settings, const PlayerStatistics& stats,
                    std::function<PlayerStatistics()> reset);

    // Writes the figures into the labels and the games into the chart.
    void ShowStatistics(const PlayerStatistics& stats);
    // Asks "Remettre à zéro les statistiques de <nom> ?"; tests replace it.
    std::function<bool()> Confirm;

    // The row captions and their values, top to bottom.
    std::vector<QLabel*> Captions;
    std::vector<QLabel*> Values;
    QLabel* PlayerLabel = nullptr;
    QLabel* NoGameLabel = nullptr;  // over the chart while no game is finished
    TStatisticsChart* Chart = nullptr;
    QPushButton* ButtonReset = nullptr;
    QPushButton* ButtonOk = nullptr;

private:
    void ResetClick();
    bool AskConfirmation();

    const TSettings& Settings;
    std::function<PlayerStatistics()> Reset;
};
