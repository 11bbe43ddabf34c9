/*
 * Shows who won the round and what the three other seats owe, on a panel that lies over the card
 * table. Becoming visible fills it from Game and Settings, which are kept by reference and must
 * outlive it; after that the caller pushes figures in through ShowCounter. ShowCharge runs a timed
 * message as a small state machine on one single-shot timer and hands control back through a
 * callback. A show, a resize, a change of surroundings and a move to another parent all end in
 * PlaceOnTable, which computes the position afresh.
 */
#include "dialogs/AttribForm_CL.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "dialogs/DialogLook.h"
#include "engine/Pacing.h"
#include "engine/RoundEnd.h"

using namespace DialogLook;

namespace {

constexpr std::array<const char*, kPotCount> kMarkedCardTexts = {
    "le dix de carreau", "le valet de trèfle", "la dame de pique", "le roi de coeur",
    "le sept de carreau"};
// Indexed by seat, so the order has to follow the seats below kSouth. The trailing spaces are part
// of what SeatText returns.
constexpr std::array<const char*, 3> kComputerSeatTexts = {"Ouest ", "Nord  ", "Est  "};

constexpr std::array<int, 3> kRowTops = {40, 64, 88};
// Counters are centred on their column, between the two raised lines.
constexpr int kCounterWidth = 60;
// A counter is 60 wide, so it starts 30 left of its centre: 150 gives 120 to 180, between the
// lines at 101 and 197.
constexpr int kCardCounterCentre = 150;
constexpr int kTotalCounterCentre = 246;

}  // namespace

QString TAttribForm::SeatText(const TSettings& settings, Seat seat) {
    if (seat < kSouth) return QString::fromUtf8(kComputerSeatTexts[seat]);
    if (seat == kSouth) return QString::fromStdString(settings.PlayerName);
    return {};
}

QString TAttribForm::MarkedCardText(PotIndex pot) {
    // An index outside the table gives an empty text instead of reading past it.
    if (pot < 0 || pot >= kPotCount) return {};
    return QString::fromUtf8(kMarkedCardTexts[static_cast<std::size_t>(pot)]);
}

TAttribForm::TAttribForm(QWidget* mainWindow, const TGameState& game, const TSettings& settings)
    : QFrame(mainWindow), Game(game), Settings(settings) {
    setObjectName("AttribForm");
    setWindowTitle(QStringLiteral("Attribution des gains"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    // Panel1: the whole form, a raised bevel.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    // At the default size the margins are (351 - 343) / 2 = 4 and (262 - 231) / 2 = 15;
    // ContentLeft remembers the first for SetPanelWidth.
    const int ox = (kWidth - kContentWidth) / 2;
    ContentLeft = ox;
    const int oy = (kHeight - kContentHeight) / 2;

    auto* panel2 = new QFrame(this);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel2->setLineWidth(1);
    panel2->setGeometry(ox + 16, oy + 16, 313, 33);
    AddLabel(panel2, QStringLiteral("Gains en cours pour :"), 64, 8, 129, Qt::AlignHCenter);
    WinnerText = AddLabel(panel2, {}, 200, 8, 313 - 200 - 4, Qt::AlignLeft, kLinePixels, true);

    GroupBox1 = AddGroupBox(this, QStringLiteral(" Gains dû par les autre joueurs "),
                            QRect(ox + 24, oy + 64, 297, 121));
    const std::array<std::pair<const char*, int>, 3> headers = {
        {{"Joueurs", 24}, {"En cours", 128}, {"Total", 232}}};
    for (const auto& [text, x] : headers) {
        QLabel* header =
            AddLabel(GroupBox1, QString::fromUtf8(text), x, 16, 0, Qt::AlignLeft, kSmallPixels);
        SetTextColor(header, kNavy);
    }
    AddRaisedLine(GroupBox1, Qt::Vertical, 101, 14, 95);
    AddRaisedLine(GroupBox1, Qt::Vertical, 197, 14, 95);
    for (std::size_t row = 0; row < 3; ++row) {
        const int y = kRowTops[row];
        RowTexts[row] = AddLabel(GroupBox1, {}, 24, y, 101 - 24 - 2);
        CardCounters[row] =
            AddLabel(GroupBox1, QStringLiteral("0"), kCardCounterCentre - kCounterWidth / 2, y,
                     kCounterWidth, Qt::AlignHCenter);
        TotalCounters[row] =
            AddLabel(GroupBox1, QStringLiteral("0"), kTotalCounterCentre - kCounterWidth / 2, y,
                     kCounterWidth, Qt::AlignHCenter);
    }

    StaticText5 = AddLabel(this, {}, ox + 27, oy + 200, 289, Qt::AlignHCenter);
    SetTextColor(StaticText5, kRed);

    ChargeTimer = new QTimer(this);
    ChargeTimer->setSingleShot(true);
    ChargeTimer->setTimerType(Qt::PreciseTimer);
    connect(ChargeTimer, &QTimer::timeout, this, &TAttribForm::ChargeStep);

    hide();
    if (mainWindow) mainWindow->installEventFilter(this);
}

void TAttribForm::FormShow() {
    StaticText5->clear();
    for (QLabel* counter : CardCounters) counter->setText(QStringLiteral("0"));
    for (QLabel* counter : TotalCounters) counter->setText(QStringLiteral("0"));

    const Seat winner = Game.RoundWinner;
    WinnerText->setText(SeatText(Settings, winner));
    SetTextColor(WinnerText, winner == kSouth ? kBlue : kBlack);

    const std::array<Seat, 3> paying = PayingSeats(winner);
    for (std::size_t row = 0; row < RowTexts.size() && row < paying.size(); ++row) {
        RowTexts[row]->setText(SeatText(Settings, paying[row]));
        SetTextColor(RowTexts[row], paying[row] == kSouth ? kBlue : kBlack);
    }
}

void TAttribForm::ShowCounter(const TGameState& game) {
    // Counter 5 is TotalCounters[1], the total of the second row; an index outside 1 to 6 changes
    // nothing.
    const int index = game.CounterIndex;
    QLabel* counter = nullptr;
    if (index >= 1 && index <= 3) counter = CardCounters[static_cast<std::size_t>(index - 1)];
    if (index >= 4 && index <= 6) counter = TotalCounters[static_cast<std::size_t>(index - 4)];
    if (counter) counter->setText(QString::number(game.CounterValue));
}

void TAttribForm::ShowCharge(const TGameState& game, const TSettings& settings,
                             std::function<void()> cleared) {
    // A message still under way is dropped and its callback is not called. Nor is `cleared` when
    // MarkedIndex finds no pot for the card.
    EndCharge();
    StaticText5->clear();
    const auto pot = MarkedIndex(game.ChargedCard);
    if (!pot) return;
    ChargeMessage = SeatText(settings, game.CountedSeat) + QStringLiteral(" double la mise sur ") +
                    MarkedCardText(*pot);
    ChargeCleared = std::move(cleared);
    // Set before the wait starts, because a wait of zero runs ChargeStep inside this very call; if
    // all the waits are zero, `cleared` has run before ShowCharge returns.
    ChargeStage = 1;
    ChargeStepAfter(250);
}

bool TAttribForm::ChargeShowing() const { return ChargeStage != 0; }

void TAttribForm::ChargeStepAfter(int ms) {
    const auto wait = Pacing{PauseScale}.Scaled(ms);
    if (wait.count() <= 0) {
        ChargeStep();
        return;
    }
    ChargeTimer->start(wait);
}

void TAttribForm::ChargeStep() {
    switch (ChargeStage) {
        case 1:
            StaticText5->setText(ChargeMessage);
            // The stage moves on before the next wait, which may call ChargeStep again directly.
            ChargeStage = 2;
            ChargeStepAfter(1000);
            break;
        case 2:
            StaticText5->clear();
            ChargeStage = 3;
            ChargeStepAfter(500);
            break;
        case 3: {
            // Taken out first because EndCharge empties ChargeCleared. The stage is back to 0 when
            // the callback runs, so it may start another message.
            std::function<void()> cleared = std::move(ChargeCleared);
            EndCharge();
            if (cleared) cleared();
            break;
        }
        default:
            break;
    }
}

void TAttribForm::EndCharge() {
    ChargeTimer->stop();
    ChargeStage = 0;
    ChargeCleared = nullptr;
}

// isHidden() is true only when the panel itself is hidden, not when just an ancestor is.
// setParent() also hides it, which is why MoveInto raises Moving.
void TAttribForm::hideEvent(QHideEvent* event) {
    // Nothing waits for a message the player no longer sees; a panel only carried along
    // with the table keeps its round end.
    if (isHidden() && !Moving) {
        Presented = false;
        EndCharge();
        StaticText5->clear();
    }
    QFrame::hideEvent(event);
}

void TAttribForm::showEvent(QShowEvent* event) {
    if (!Presented) {
        FormShow();
        Presented = true;
    }
    PlaceOnTable();
    raise();
    QFrame::showEvent(event);
}

bool TAttribForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == parentWidget() || watched == Table))
        PlaceOnTable();
    return QFrame::eventFilter(watched, event);
}

void TAttribForm::KeepClearOf(QWidget& table, const GainsSurroundings& around) {
    if (Table != &table) {
        // The parent keeps its filter even when it stops being the table, since its own resizes
        // also call for a new placement.
        if (Table && Table != parentWidget()) Table->removeEventFilter(this);
        Table = &table;
        table.installEventFilter(this);
    }
    Around = around;
    if (isVisible()) PlaceOnTable();
}

void TAttribForm::MoveInto(QWidget* parent) {
    if (!parent || parent == parentWidget()) return;
    // Read before setParent(), which hides the widget.
    const bool shown = !isHidden();
    // The table stays watched: the panel keeps to it wherever it lies.
    if (QWidget* old = parentWidget(); old && old != Table) old->removeEventFilter(this);
    Moving = true;
    setParent(parent);
    parent->installEventFilter(this);
    PlaceOnTable();
    if (shown) {
        show();
        raise();
    }
    Moving = false;
}

void TAttribForm::SetPanelWidth(int width) {
    if (width == this->width()) return;
    const int contentLeft = (width - kContentWidth) / 2;
    // For a width of 345 the content starts at 1, so from 4 the controls shift by -3. Only direct
    // children are moved; the labels inside the boxes go with them.
    const QPoint shift(contentLeft - ContentLeft, 0);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + shift);
    ContentLeft = contentLeft;
    setFixedWidth(width);
}

void TAttribForm::PlaceOnTable() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The table in the parent's coordinates: the parent itself while the table is drawn
    // larger, else one of its children.
    QRect room = parent->rect();
    QPoint shift;
    // mapTo() needs the table to be a descendant of the parent.
    if (Table && Table != parent && parent->isAncestorOf(Table)) {
        shift = Table->mapTo(parent, QPoint());
        room = QRect(shift, Table->size()) & parent->rect();
    }
    // A copy is shifted, so Around stays in the table's coordinates and repeated calls do not add
    // up.
    GainsSurroundings around = Around;
    around.CardPanel.translate(shift);
    around.Cards.translate(shift);
    for (QRect& row : around.BoardRows) row.translate(shift);
    for (QRect& piece : around.Others) piece.translate(shift);
    // The full kWidth is offered each time, not the present width, so a panel narrowed earlier is
    // not held to that. The last argument is 343 + 2 * 1 = 345, the controls plus both bevels.
    const QRect place =
        GainsPanelPlace(around, room, QSize(kWidth, height()), kContentWidth + 2 * lineWidth());
    SetPanelWidth(place.width());
    move(place.topLeft());
}
