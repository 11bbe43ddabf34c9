// The board and status display: compartment counters, compass, seat labels,
// talon picture, player label and status bar. Everything runs on the GUI
// thread; the workers come here through their synchronous calls.
#include <QLabel>
#include <QPushButton>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/DisplayLG.h"
#include "dialogs/AttribForm_CL.h"
#include "window/Main_CL.h"

namespace {

// Chosen by RefreshCounters: this fill for the amount 0, the next for anything else.
const QColor kEmptyPotColor{248, 172, 88};
const QColor kFilledPotColor{111, 183, 255};
const QColor kLime{0, 255, 0};
const QColor kYellow{255, 255, 0};

QColor ToQColor(const Rgb& rgb) { return QColor(rgb.R, rgb.G, rgb.B); }

// Points are shown as the signed 16 bits the saved game keeps.
QString PointsText(std::int32_t points) {
    // Past the 16-bit range the number wraps, so 32768 reads -32768.
    return QString::number(static_cast<std::int16_t>(points));
}

void SetTextColour(QLabel& label, const QColor& colour) {
    // Only the text role is replaced in a copy of the label's palette; the rest of its colours
    // survive.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

}  // namespace

// Without force, a counter whose text already matches keeps its colours too, including a look
// given by SetCounterLook. With force every counter gets its fill and text again.
void TForm_CL::RefreshCounters(bool force) {
    for (std::size_t k = 0; k < Counters.size(); ++k) {
        const QString text = QString::number(Game.Pots[k]);
        // Touching a counter only when its number changed keeps the board
        // still while the workers refresh it at every step.
        if (!force && Counters[k]->GetText() == text) continue;
        Counters[k]->SetColor(text == QLatin1String("0") ? kEmptyPotColor : kFilledPotColor);
        Counters[k]->SetText(text);
    }
}

void TForm_CL::ShowPots() { RefreshCounters(false); }

void TForm_CL::ShowSeatPoints() {
    // South appears under the name from the settings; the other seats have fixed names.
    StatusPanels[0]->setText(QString::fromStdString(Settings.PlayerName) + QStringLiteral(" : ") +
                             PointsText(Game.Seats[kSouth].Points));
    StatusPanels[1]->setText(QStringLiteral("Ouest : ") + PointsText(Game.Seats[kWest].Points));
    StatusPanels[2]->setText(QStringLiteral("Nord : ") + PointsText(Game.Seats[kNorth].Points));
    StatusPanels[3]->setText(QStringLiteral("Est : ") + PointsText(Game.Seats[kEast].Points));
}

void TForm_CL::ShowLastPlayer() {
    // With no last player known, the index kSeatCount picks the picture that points to no seat.
    std::size_t picture = Game.LastPlayerKnown ? Game.LastPlayer : kSeatCount;
    if (picture >= BousList.size()) picture = kSeatCount;  // never a seat without a picture
    // Guards the fallback as well: with too few pictures loaded the compass is left as it is.
    if (picture < BousList.size()) Boussole->setPixmap(QPixmap::fromImage(BousList[picture]));
}

void TForm_CL::ShowTableCard() {
    // Can be called before the card pictures are loaded; the talon then stays unchanged.
    if (ListCard.empty()) return;
    // TalonWork is a reused drawing surface. The label receives a pixmap made from it, so drawing
    // the next card does not disturb the one shown.
    DrawCardWithCorners(Game.TableCard, ListCard, ToQColor(Settings.TextureColor), Layout(),
                        TalonWork);
    ImageTalon->setPixmap(QPixmap::fromImage(TalonWork));
}

void TForm_CL::ShowSeatLabelsFor(int seat) { ShowSeatLabels(SeatLabels, seat, Game); }

void TForm_CL::ShowCurrentSeat() { SeatDisplay_->ShowCurrentSeat(); }

void TForm_CL::ShowPlayerLabel(PlayerLabelMode mode) {
    // Read from the current seat at the time of the call: for Winner, the turn must not have
    // passed on yet.
    const QString name = QString::fromStdString(SeatName(Settings, Game.CurrentSeat));
    switch (mode) {
        case PlayerLabelMode::Winner:
            SetTextColour(*Display_Player, kLime);
            Display_Player->setText(name + QStringLiteral(" gagne la partie félicitation!"));
            break;
        case PlayerLabelMode::SeatName:
            SetTextColour(*Display_Player, kYellow);
            Display_Player->setText(name);
            break;
        case PlayerLabelMode::Blank:
            SetTextColour(*Display_Player, kYellow);
            Display_Player->setText(QStringLiteral(" "));
            break;
    }
}

void TForm_CL::SetStatus(const std::string& utf8Text) {
    // Display_Player also carries the winner's message in lime, so the colour is put back with
    // each status.
    SetTextColour(*Display_Player, kYellow);
    Display_Player->setText(QString::fromStdString(utf8Text));
}

void TForm_CL::SetCounterLook(int pot, CounterLook look) {
    // A pot outside 0 to kPotCount - 1 is ignored, and the test comes before the cast because a
    // negative number would turn into a very large index.
    if (pot < 0 || pot >= kPotCount) return;
    const CounterColours colours = ColoursOf(look);
    Counters[static_cast<std::size_t>(pot)]->SetColor(ToQColor(colours.Fill));
    Counters[static_cast<std::size_t>(pot)]->SetFontColor(ToQColor(colours.Digits));
}

// Writes the display without touching Game.Pots; the next RefreshCounters puts the real amount
// back if the two differ.
void TForm_CL::SetCounterText(int pot, const std::string& text) {
    if (pot < 0 || pot >= kPotCount) return;
    Counters[static_cast<std::size_t>(pot)]->SetText(QString::fromStdString(text));
}

// Returns the text on the counter, not the compartment's amount, and an empty string for a pot out
// of range.
std::string TForm_CL::CounterText(int pot) const {
    if (pot < 0 || pot >= kPotCount) return {};
    return Counters[static_cast<std::size_t>(pot)]->GetText().toStdString();
}

void TForm_CL::SetValidVisible(bool visible) { ButtonValid->setVisible(visible); }

void TForm_CL::ShowCounter() { GainsDialog_->ShowCounter(Game); }

void TForm_CL::ShowCharge(std::function<void()> cleared) {
    // Ownership of the callback passes to the dialog, so it is not usable here after this call.
    GainsDialog_->ShowCharge(Game, Settings, std::move(cleared));
}
