/*
 * Ranks the four seats and shows them as rows of three labels. The constructor copies the points
 * and creates the rows in seat order with provisional ranks; each time the window is shown,
 * showEvent calls FormShow, which writes the points and moves the rows into the order RankScores
 * gives. The rows keep their index by seat, so only their position on screen tells the ranking.
 */
#include "dialogs/Score_CL.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "dialogs/DialogLook.h"

using namespace DialogLook;

// Sorts the values alone, then finds a seat for each. Points of 50, 80, 80 and 10 in seat order
// sort to 80, 80, 50, 10; the places go to the second, third, first and fourth seats with ranks 1,
// 1, 3 and 4.
std::array<ScorePlace, kSeatCount> RankScores(const std::array<std::int32_t, kSeatCount>& points) {
    std::array<std::int32_t, kSeatCount> sorted = points;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::array<ScorePlace, kSeatCount> places{};
    std::array<bool, kSeatCount> placed{};
    for (std::size_t i = 0; i < kSeatCount; ++i) {
        Seat seat = kWest;
        while (placed[seat] || points[seat] != sorted[i]) ++seat;  // always found: same values
        // Without this mark, equal points would find the same seat twice.
        placed[seat] = true;
        const int rank = (i == 0 || sorted[i] != sorted[i - 1]) ? int(i) + 1 : places[i - 1].Rank;
        places[i] = {seat, rank};
    }
    return places;
}

QString TFormScore::PointsText(std::int32_t points) {
    return QString::number(points) + QStringLiteral("  points");
}

namespace {
// Column lefts inside the sunken panel, and the two raised lines between them.
constexpr int kRankLeft = 27, kNameLeft = 63, kPointsLeft = 157;
constexpr int kFirstLine = 47, kSecondLine = 141;
constexpr std::array<const char*, kSeatCount> kDesignRanks = {"1", "2", "3", "4"};
}  // namespace

QString TFormScore::RoundsText(int rounds) {
    return QStringLiteral("Après %1 %2")
        .arg(rounds)
        .arg(rounds > 1 ? QStringLiteral("manches") : QStringLiteral("manche"));
}

TFormScore::TFormScore(QWidget* owner, const TGameState& game, const TSettings& settings,
                       int rounds)
    : QDialog(owner, DialogFlags(DialogSize::Fixed)),
      Settings(settings) {
    // A copy, so later changes in the game do not reach this window; the settings are held by
    // reference and must outlive it.
    for (std::size_t s = 0; s < kSeatCount; ++s) Points[s] = game.Seats[s].Points;

    setWindowTitle(QStringLiteral("Scores et classements"));
    setFixedSize(kClientWidth, kClientHeight);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(4, 2, 247, 141);
    AddRaisedLine(panel, Qt::Vertical, kFirstLine, 12, 117);
    AddRaisedLine(panel, Qt::Vertical, kSecondLine, 12, 117);

    for (Seat seat = kWest; seat < kSeatCount; ++seat) {
        const int top = kRowTops[seat];
        ScoreRow& row = ScoreRows[seat];
        row.RankLabel = AddLabel(panel, QString::fromUtf8(kDesignRanks[seat]), kRankLeft, top,
                                 kFirstLine - kRankLeft - 2);
        row.NameLabel = AddLabel(panel, QString::fromStdString(SeatName(settings, seat)), kNameLeft,
                                 top, kSecondLine - kNameLeft - 2);
        row.PointsLabel = AddLabel(panel, {}, kPointsLeft, top, 247 - kPointsLeft - 4);
        const QColor color = seat == kSouth ? kBlue : kBlack;
        for (QLabel* label : {row.RankLabel, row.NameLabel, row.PointsLabel})
            SetTextColor(label, color);
    }

    // The rounds line pushes the button down by as much as the window grows: with rounds, the
    // height is 187 + 18 = 205 and the button's top 156 + 18 = 174.
    const int extra = rounds > 0 ? kRoundsLineHeight : 0;
    if (rounds > 0) {
        setFixedSize(kClientWidth, kClientHeight + extra);
        RoundsLabel = AddLabel(this, RoundsText(rounds), 4, 148, 247, Qt::AlignHCenter);
        SetTextColor(RoundsLabel, kBlack);
    }

    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setGeometry(90, 156 + extra, 75, 25);
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Can run again at will, since each row is placed from its rank and not from where it was. Only
// South's name is read afresh; the other names stay as the constructor wrote them.
void TFormScore::FormShow() {
    ScoreRows[kSouth].NameLabel->setText(QString::fromStdString(Settings.PlayerName));
    for (Seat seat = kWest; seat < kSeatCount; ++seat)
        ScoreRows[seat].PointsLabel->setText(PointsText(Points[seat]));
    const auto places = RankScores(Points);
    for (std::size_t i = 0; i < kSeatCount; ++i) {
        const ScoreRow& row = ScoreRows[places[i].SeatOf];
        row.RankLabel->setText(QString::number(places[i].Rank));
        for (QLabel* label : {row.RankLabel, row.NameLabel, row.PointsLabel})
            label->move(label->x(), kRowTops[i]);
    }
}

void TFormScore::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}
