/*
 * Turns the game state into what the board's controls show: compartment counters, compass, talon
 * picture, seat labels, player label and status panels. Each call reads the game and the settings
 * afresh and writes straight to the controls, and the texts a screen reader gets are kept in step
 * with the pictures and numbers. The counters can also be given a look or text that differs from
 * the game's compartments, until a refresh writes the real amount again. AttachSeats must come
 * before the first ShowCurrentSeat, and AttachSeatLabels supplies the labels if they are made
 * later than this object.
 */
#include "window/BoardDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/DisplayLG.h"
#include "engine/CardPanel.h"
#include "engine/Distrib_CL.h"
#include "dialogs/AttribForm_CL.h"

namespace {

// The fill for a counter at 0; the next one is for any other amount.
const QColor kEmptyPotColor{248, 172, 88};
const QColor kFilledPotColor{111, 183, 255};
// Kept for the winner's message; the player label's other texts are yellow.
const QColor kLime{0, 255, 0};
const QColor kYellow{255, 255, 0};

// What a screen reader reads for a counter: its compartment, then its amount.
void NameCounter(QWidget& counter, std::size_t pot, const QString& amount) {
    const QString name = QStringLiteral("Case du ") +
                         QString::fromStdString(CardName(kMarkedCardOfPot[pot])) +
                         QStringLiteral(" : ") + amount;
    // Setting a name notifies assistive tools even when it is the same, so an unchanged one is
    // left alone.
    if (counter.accessibleName() != name) counter.setAccessibleName(name);
}

QColor ToQColor(const Rgb& rgb) { return QColor(rgb.R, rgb.G, rgb.B); }

// Points are shown as the signed 16 bits the saved game keeps.
QString PointsText(std::int32_t points) {
    // The amount wraps beyond 32767: 40000 is shown as -25536.
    return QString::number(static_cast<std::int16_t>(points));
}

void SetTextColour(QLabel& label, const QColor& colour) {
    // Starts from the label's own palette so that its other colours stay as they are.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

}  // namespace

// The game, the settings and the pictures are held by reference and must outlive this object. The
// controls structure is copied, so pointers changed later in the caller's copy are not seen here.
// The layout comes through a function, asked at each drawing, so a change of layout is followed.
TBoardDisplay::TBoardDisplay(TGameState& game, const TSettings& settings,
                             const BoardControls& controls, BoardPictures& pictures,
                             LayoutSource layout)
    : game_(game),
      settings_(settings),
      controls_(controls),
      pictures_(pictures),
      layout_(std::move(layout)) {}

// Compares with the text on the counter, not with a remembered amount, so a text left by
// SetCounterText is replaced as soon as it differs from the compartment. A look set by
// SetCounterLook over an unchanged number stays until a forced refresh, and even that sets the
// fill but not the colour of the digits.
void TBoardDisplay::RefreshCounters(bool force) {
    for (std::size_t k = 0; k < controls_.Counters.size(); ++k) {
        const QString text = QString::number(game_.Pots[k]);
        // Touching a counter only when its number changed keeps the board
        // still while the workers refresh it at every step.
        if (!force && controls_.Counters[k]->GetText() == text) continue;
        controls_.Counters[k]->SetColor(text == QLatin1String("0") ? kEmptyPotColor : kFilledPotColor);
        controls_.Counters[k]->SetText(text);
        NameCounter(*controls_.Counters[k], k, text);
    }
}

void TBoardDisplay::ShowPots() { RefreshCounters(false); }

void TBoardDisplay::ShowSeatPoints() {
    // The panels follow the order South, West, North, East, with South under the player's own
    // name. The fifth panel is not written here.
    controls_.StatusPanels[0]->setText(QString::fromStdString(settings_.PlayerName) + QStringLiteral(" : ") +
                             PointsText(game_.Seats[kSouth].Points));
    controls_.StatusPanels[1]->setText(QStringLiteral("Ouest : ") + PointsText(game_.Seats[kWest].Points));
    controls_.StatusPanels[2]->setText(QStringLiteral("Nord : ") + PointsText(game_.Seats[kNorth].Points));
    controls_.StatusPanels[3]->setText(QStringLiteral("Est : ") + PointsText(game_.Seats[kEast].Points));
}

void TBoardDisplay::ShowLastPlayer() {
    // kSeatCount, one past the last seat, doubles as the index of the compass picture for nobody.
    std::size_t picture = game_.LastPlayerKnown ? game_.LastPlayer : kSeatCount;
    if (picture >= pictures_.BousList.size()) picture = kSeatCount;  // never a seat without a picture
    // Tested again because the list may be too short even for the fallback; the compass then keeps
    // its picture.
    if (picture < pictures_.BousList.size()) controls_.Boussole->setPixmap(QPixmap::fromImage(pictures_.BousList[picture]));
    // The needle, in words: the seat that put cards down last.
    const QString needle = picture < kSeatCount
                               ? QStringLiteral("Boussole : dernier joueur ") +
                                     QString::fromStdString(SeatName(settings_, static_cast<Seat>(picture)))
                               : QStringLiteral("Boussole : personne n'a encore posé");
    if (controls_.Boussole->accessibleName() != needle) controls_.Boussole->setAccessibleName(needle);
}

void TBoardDisplay::ShowTableCard() {
    // Before the pictures are loaded neither the talon nor its spoken name is touched.
    if (pictures_.ListCard.empty()) return;
    // Drawn into the shared work image, then turned into a pixmap of its own, so the next drawing
    // cannot alter what the label already shows.
    DrawCardWithCorners(game_.TableCard, pictures_.ListCard, ToQColor(settings_.TextureColor), layout_(),
                        pictures_.TalonWork);
    controls_.ImageTalon->setPixmap(QPixmap::fromImage(pictures_.TalonWork));
    // The talon picture is the only place that shows the last card put down; before the
    // first one of a round it shows the card the deal turned up.
    const QString card = QString::fromStdString(CardName(game_.TableCard));
    // The case of no card comes first, since the other two sentences need a card name to fill in.
    const QString talon =
        card.isEmpty() ? QCoreApplication::translate("TBoardDisplay", "Talon : aucune carte posée")
        : TableCardIsTalons(game_)
            ? QCoreApplication::translate("TBoardDisplay", "Talon : carte retournée, %1").arg(card)
            : QCoreApplication::translate("TBoardDisplay", "Talon : dernière carte posée, %1")
                  .arg(card);
    if (controls_.ImageTalon->accessibleName() != talon) controls_.ImageTalon->setAccessibleName(talon);
}

void TBoardDisplay::ShowSeatLabelsFor(int seat) {
    // Remembered so that RefreshSeatLabels can repeat the same highlight.
    litSeat_ = seat;
    ShowSeatLabels(controls_.SeatLabels, seat);
}

// seats_ is null until AttachSeats has been called.
void TBoardDisplay::ShowCurrentSeat() { seats_->ShowCurrentSeat(); }

void TBoardDisplay::ShowPlayerLabel(PlayerLabelMode mode) {
    // The name is that of the current seat in every mode, so for the congratulation the winner
    // must still be the current seat.
    const QString name = QString::fromStdString(SeatName(settings_, game_.CurrentSeat));
    switch (mode) {
        case PlayerLabelMode::Winner:
            SetTextColour(*controls_.DisplayPlayer, kLime);
            controls_.DisplayPlayer->setText(name + QStringLiteral(" gagne la partie félicitation!"));
            break;
        case PlayerLabelMode::SeatName:
            SetTextColour(*controls_.DisplayPlayer, kYellow);
            controls_.DisplayPlayer->setText(name);
            break;
        case PlayerLabelMode::Blank:
            SetTextColour(*controls_.DisplayPlayer, kYellow);
            controls_.DisplayPlayer->setText(QStringLiteral(" "));
            break;
    }
}

void TBoardDisplay::SetStatus(const std::string& utf8Text) {
    // The same label as ShowPlayerLabel, where the last writer wins; the colour is set again so
    // that a status does not inherit the winner's lime.
    SetTextColour(*controls_.DisplayPlayer, kYellow);
    controls_.DisplayPlayer->setText(QString::fromStdString(utf8Text));
}

void TBoardDisplay::SetCounterLook(int pot, CounterLook look) {
    // Checked while still signed: -1 converted to std::size_t would become a huge index.
    if (pot < 0 || pot >= kPotCount) return;
    const CounterColours colours = ColoursOf(look);
    controls_.Counters[static_cast<std::size_t>(pot)]->SetColor(ToQColor(colours.Fill));
    controls_.Counters[static_cast<std::size_t>(pot)]->SetFontColor(ToQColor(colours.Digits));
}

// Changes the display only, not game_.Pots. The spoken name is updated with it, so that both tell
// the same amount.
void TBoardDisplay::SetCounterText(int pot, const std::string& text) {
    if (pot < 0 || pot >= kPotCount) return;
    const auto k = static_cast<std::size_t>(pot);
    controls_.Counters[k]->SetText(QString::fromStdString(text));
    NameCounter(*controls_.Counters[k], k, QString::fromStdString(text));
}

// Reads the counter itself, so it gives what is displayed, which after SetCounterText may not be
// the compartment's amount. A pot out of range gives an empty text.
std::string TBoardDisplay::CounterText(int pot) const {
    if (pot < 0 || pot >= kPotCount) return {};
    return controls_.Counters[static_cast<std::size_t>(pot)]->GetText().toStdString();
}

void TBoardDisplay::SetValidVisible(bool visible) { controls_.ButtonValid->setVisible(visible); }

void TBoardDisplay::ShowCounter() { controls_.GainsDialog->ShowCounter(game_); }

void TBoardDisplay::ShowCharge(std::function<void()> cleared) {
    // The callback is moved into the panel; nothing here keeps or calls it.
    controls_.GainsDialog->ShowCharge(game_, settings_, std::move(cleared));
}
