/*
 * Shows a player's statistics as rows of captions and values above a bar chart of the last
 * finished games. The constructor lays everything out once, and ShowStatistics fills it, at first
 * and again after a reset. The chart keeps its own copy of the games, and its painting and its
 * tooltips both take the bars from BarRect, so what the mouse finds is what is drawn. The reset
 * goes through two callables: Confirm asks, then Reset returns the figures to show.
 */
#include "dialogs/Statistics_CL.h"

#include <QDateTime>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimeZone>
#include <QToolTip>
#include <algorithm>

#include "dialogs/DialogLook.h"

using namespace DialogLook;

namespace {

// "1 manche", "7 manches"; French takes the singular for 0 and 1.
QString Counted(long long n, const char* one, const char* many) {
    return QString::number(n) + u' ' + QString::fromUtf8(n > 1 || n < -1 ? many : one);
}

QString PointsText(std::int32_t points) {
    return QString::number(points) + QStringLiteral("  points");
}

// The layout of the rows of figures and of the chart, in pixels.
constexpr int kRowsTop = 12, kRowStep = 18, kCaptionLeft = 16, kValueLeft = 196;
constexpr int kChartLeftMargin = 44, kChartMargin = 6;

// The captions of the rows, top to bottom; ShowStatistics writes their values.
const char* const kCaptions[] = {
    "Joueur",
    "Parties jouées",
    "Parties terminées",
    "Parties gagnées",
    "Manches jouées",
    "Manches gagnées",
    "Compartiments gagnés",
    "Meilleur score final",
    "Plus mauvais score final",
    "Partie la plus longue",
    "Série de victoires",
};
// Sizes the panel, the label lists and the values of ShowStatistics, so a new caption needs a
// value at the same position there.
constexpr int kRowCount = int(sizeof(kCaptions) / sizeof(kCaptions[0]));

}  // namespace

QString FinishedGameText(const FinishedGame& game, const TSettings& settings) {
    // The date is stored as seconds since the epoch in UTC; the day shown is the one in the local
    // time zone.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(game.Date, QTimeZone::utc()).toLocalTime();
    QString seats;
    for (Seat s = kWest; s < kSeatCount; ++s) {
        if (s != kWest) seats += QStringLiteral(", ");
        seats +=
            QString::fromStdString(SeatName(settings, s)) + u' ' + QString::number(game.Points[s]);
    }
    return date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" : ") +
           Counted(game.Rounds, "manche", "manches") + QStringLiteral(" ; ") + seats +
           QStringLiteral(" ; gagnant : ") +
           QString::fromStdString(SeatName(settings, game.Winner));
}

// ---- The chart -----------------------------------------------------------------------------

TStatisticsChart::TStatisticsChart(QWidget* parent, const TSettings& settings)
    : QWidget(parent), Settings(settings) {
    setFont(PixelFont(kSmallPixels));
    // The plot is white on every desktop: what is written over it is written on white.
    QPalette plot = palette();
    plot.setColor(QPalette::Window, Qt::white);
    setPalette(plot);
}

// BarRect divides the plot into kLastGames slots, so a longer list would run past the right edge.
void TStatisticsChart::SetGames(const std::vector<FinishedGame>& games) {
    Games = games;
    update();
}

QRect TStatisticsChart::Plot() const {
    return rect().adjusted(kChartLeftMargin, kChartMargin, -kChartMargin, -kChartMargin);
}

namespace {
// The range the bars are drawn over: always holds zero.
std::pair<std::int64_t, std::int64_t> Range(const std::vector<FinishedGame>& games) {
    std::int64_t low = 0, high = 0;
    for (const FinishedGame& g : games) {
        low = std::min<std::int64_t>(low, g.Points[kSouth]);
        high = std::max<std::int64_t>(high, g.Points[kSouth]);
    }
    // With no games, or with only zero scores, the range would be empty and the scaling would
    // divide by zero.
    if (low == high) high = low + 1;
    return {low, high};
}
}  // namespace

// Needs a valid index into Games. The slot width depends on kLastGames and not on the games
// present, so a short list fills the plot from the left and leaves the rest empty.
QRect TStatisticsChart::BarRect(int i) const {
    const QRect plot = Plot();
    const int slot = plot.width() / int(PlayerStatistics::kLastGames);
    const auto [low, high] = Range(Games);
    // Copied in by name: clang 14 cannot capture a structured binding.
    auto yOf = [&, low = low, high = high](std::int64_t v) {
        return plot.bottom() - int((v - low) * (plot.height() - 1) / (high - low));
    };
    const std::int64_t points = Games[static_cast<std::size_t>(i)].Points[kSouth];
    const int zero = yOf(0), y = yOf(points);
    // Leaves one pixel free on each side of the slot: a 10-pixel slot holds a bar 8 wide, from its
    // pixel 1 to its pixel 8.
    const int left = plot.left() + i * slot + 1, right = left + slot - 3;
    // Bars stand on either side of the zero line, never on it, and are at least two pixels
    // high: a game ended near zero still shows.
    if (points >= 0) return QRect(QPoint(left, std::min(y, zero - 2)), QPoint(right, zero - 1));
    return QRect(QPoint(left, zero + 1), QPoint(right, std::max(y, zero + 2)));
}

void TStatisticsChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect plot = Plot();
    painter.fillRect(plot, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    // One pixel less each way, because drawRect outlines one more than the rectangle's size.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (Games.empty()) return;
    const auto [low, high] = Range(Games);
    for (int i = 0; i < int(Games.size()); ++i) {
        const bool won = Games[static_cast<std::size_t>(i)].Winner == kSouth;
        painter.fillRect(BarRect(i), won ? kBlue : kMaroon);
    }
    // The same formula as yOf in BarRect; the two must change together, or the line would leave
    // the foot of the bars.
    const int zero = plot.bottom() - int((0 - low) * (plot.height() - 1) / (high - low));
    painter.setPen(kBlack);
    painter.drawLine(plot.left(), zero, plot.right(), zero);
    // The scale: the highest and lowest values, and zero, to the left of the plot.
    const QRect labels(0, 0, kChartLeftMargin - 4, 0);
    auto label = [&](std::int64_t v, int y) {
        // Gives a box 13 pixels high centred on y, from y - 6 to y + 6.
        painter.drawText(labels.adjusted(0, y - 6, 0, y + 7), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(v));
    };
    label(high, plot.top());
    if (low != 0) label(low, plot.bottom());
    // Zero gets its label only when more than 12 pixels from both ends, so that the 13-pixel boxes
    // never overlap.
    if (zero > plot.top() + 12 && zero < plot.bottom() - 12) label(0, zero);
}

bool TStatisticsChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < int(Games.size()); ++i) {
            // The reach of 4 pixels above and below makes the smallest bar, 2 pixels high, a
            // target of 10.
            if (BarRect(i).adjusted(0, -4, 0, 4).contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   FinishedGameText(Games[static_cast<std::size_t>(i)], Settings),
                                   this);
                return true;
            }
        }
        // Away from the bars, removes a tip still showing from one of them.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// ---- The dialog ----------------------------------------------------------------------------

TFormStatistics::TFormStatistics(QWidget* owner, const TSettings& settings,
                                 const PlayerStatistics& stats,
                                 std::function<PlayerStatistics()> reset)
    : QDialog(owner, DialogFlags(DialogSize::Fixed)), Settings(settings), Reset(std::move(reset)) {
    setWindowTitle(QStringLiteral("Statistiques"));
    setFixedSize(kClientWidth, kClientHeight);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    // For the 11 rows this is 12 * 2 + 18 * 10 + 8 = 212 pixels; the chart's position below
    // follows from it.
    panel->setGeometry(4, 2, kClientWidth - 8, kRowsTop * 2 + kRowStep * (kRowCount - 1) + 8);
    AddRaisedLine(panel, Qt::Vertical, kValueLeft - 12, 8, panel->height() - 16);
    for (int row = 0; row < kRowCount; ++row) {
        const int top = kRowsTop + row * kRowStep;
        QLabel* caption = AddLabel(panel, QString::fromUtf8(kCaptions[row]), kCaptionLeft, top,
                                   kValueLeft - kCaptionLeft - 16);
        QLabel* value = AddLabel(panel, {}, kValueLeft, top, panel->width() - kValueLeft - 8);
        SetTextColor(caption, kBlack);
        // South's figures, in South's colour as in the scores.
        SetTextColor(value, kBlue);
        Captions.push_back(caption);
        Values.push_back(value);
    }
    // Relies on the player's name being the first caption.
    PlayerLabel = Values.front();

    const int chartTop = panel->geometry().bottom() + 6;
    AddGroupBox(this,
                QStringLiteral("Points des %1 dernières parties").arg(PlayerStatistics::kLastGames),
                QRect(4, chartTop, kClientWidth - 8, 136));
    // The chart is a sibling of the group box, created after it so that it lies on top. It starts
    // 16 pixels down, clear of the caption, and stays 6 pixels inside the other three sides.
    Chart = new TStatisticsChart(this, settings);
    Chart->setGeometry(10, chartTop + 16, kClientWidth - 20, 114);
    // As a child of the chart it inherits the white ground, so SetTextColor judges the navy
    // against white even on a dark desktop.
    NoGameLabel = AddLabel(Chart, QStringLiteral("Aucune partie terminée"), 0, 50, Chart->width(),
                           Qt::AlignHCenter);
    SetTextColor(NoGameLabel, kNavy);

    const int buttonsTop = kClientHeight - 33;
    ButtonReset = new QPushButton(QStringLiteral("Remettre à zéro"), this);
    ButtonReset->setGeometry(60, buttonsTop, 115, 25);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setGeometry(210, buttonsTop, 75, 25);
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonReset, &QPushButton::clicked, this, &TFormStatistics::ResetClick);
    // Held as a callable so that another answer can take the place of the message box.
    Confirm = [this] { return AskConfirmation(); };

    // Comes last, since it writes to the value labels, the chart and NoGameLabel.
    ShowStatistics(stats);
}

void TFormStatistics::ShowStatistics(const PlayerStatistics& s) {
    auto optionalPoints = [](const std::optional<std::int32_t>& p) {
        return p ? PointsText(*p) : QStringLiteral("-");
    };
    // Rounds to the nearest whole number by adding half the divisor: 2 wins in 3 games give (200 +
    // 1) / 3 = 67. With no finished game the division is skipped.
    const int percent =
        s.GamesFinished > 0 ? (s.GamesWonBySouth * 100 + s.GamesFinished / 2) / s.GamesFinished : 0;
    // In the order of kCaptions. Best and worst scores that do not exist yet, and a longest game
    // of no rounds, show as a dash. The compartment points are capped at INT32_MAX before being
    // narrowed for PointsText, so a huge total cannot wrap to a negative one.
    const QString values[kRowCount] = {
        QString::fromStdString(Settings.PlayerName),
        QString::number(s.GamesPlayed),
        QString::number(s.GamesFinished),
        s.GamesFinished > 0 ? QStringLiteral("%1 (%2 %)").arg(s.GamesWonBySouth).arg(percent)
                            : QString::number(s.GamesWonBySouth),
        QString::number(s.RoundsPlayed),
        QString::number(s.RoundsWonBySouth),
        QStringLiteral("%1 pour %2")
            .arg(s.CompartmentsWonBySouth)
            .arg(PointsText(static_cast<std::int32_t>(
                std::min<std::int64_t>(s.CompartmentPointsWonBySouth, INT32_MAX)))),
        optionalPoints(s.BestPoints),
        optionalPoints(s.WorstPoints),
        s.LongestGameRounds > 0 ? Counted(s.LongestGameRounds, "manche", "manches")
                                : QStringLiteral("-"),
        QStringLiteral("%1 (meilleure : %2)").arg(s.CurrentStreak).arg(s.BestStreak),
    };
    for (int row = 0; row < kRowCount; ++row)
        Values[static_cast<std::size_t>(row)]->setText(values[row]);
    Chart->SetGames(s.LastGames);
    NoGameLabel->setVisible(s.LastGames.empty());
}

// Blocks until answered. No is the default button, so pressing Enter at once erases nothing, and
// any result but Yes counts as a refusal.
bool TFormStatistics::AskConfirmation() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Avertissement"),
                    QStringLiteral("Remettre à zéro les statistiques de %1 ?")
                        .arg(QString::fromStdString(Settings.PlayerName).trimmed()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// An empty Confirm refuses the reset. Reset runs only after a yes, and the window then shows the
// figures it returns; without a Reset nothing changes.
void TFormStatistics::ResetClick() {
    if (!Confirm || !Confirm()) return;
    if (Reset) ShowStatistics(Reset());
}
