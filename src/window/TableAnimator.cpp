#include "window/TableAnimator.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/DisplayCard_CL.h"
#include "engine/Distrib_CL.h"
#include "window/AnimationLayer.h"
#include "window/Main_CL.h"

namespace {

// What releases a held sprite: the talon showing its card, a counter its value.
constexpr int kTalonKey = 1;
constexpr int CounterKey(int pot) { return 100 + pot; }
// What releases the covers of the slots whose cards left: the panel no longer showing them.
constexpr int kCoverKey = 2;

constexpr std::array<const char*, kPotCount> kCounterNames = {"ScoreDC", "ScoreVT", "ScoreDP",
                                                              "ScoreRC", "ScoreSC"};
constexpr std::array<const char*, kSeatCount> kSeatNames = {"SeatWest", "SeatNorth", "SeatEast",
                                                            "SeatSouth"};
// A card on its way to or from a seat label is drawn at this share of its size.
constexpr qreal kSeatCardScale = 0.4;
constexpr int kChipSize = 30;

QRectF Centred(const QPointF& centre, const QSizeF& size) {
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

qint64 Ms(std::chrono::milliseconds d) { return static_cast<qint64>(d.count()); }

}  // namespace

TableAnimator::TableAnimator(TForm_CL& form, ITable& board) : form_(form), board_(board) {
    enabled_ = form_.Preferences().Animations;
}

TableAnimator::~TableAnimator() {
    // The layer and the panel's widget may outlive the animator for a moment: they keep
    // nothing of it.
    if (layer_) {
        layer_->FinishWhen = nullptr;
        layer_->FinishAll();
    }
    if (display_) display_->SetSelectionLift({});
}

void TableAnimator::AttachPanel(CardPanel& panel, TCardDisplay& display) {
    panel_ = &panel;
    display_ = &display;
    shown_ = panel.Slots();
    shownFace_ = panel.Face();
    panel.SetView(this);
    display.SetSelectionLift([this](const PanelSlot& slot) { return LiftOf(slot); });
    // The table's client area, the panel's parent: it keeps its own coordinates wherever
    // the window shows it (scaled, it is embedded in a view and is no child of the window).
    surface_ = display.parentWidget();
    if (QWidget* surface = Surface()) {
        layer_ = new AnimationLayer(surface);
        // A stop ends every movement at the next frame at the latest.
        layer_->FinishWhen = [this] { return form_.GameState().StopRequested.Load(); };
    }
}

AnimationLayer* TableAnimator::Layer() const { return layer_.data(); }

void TableAnimator::PreferencesChanged() {
    const bool enabled = form_.Preferences().Animations;
    if (enabled == enabled_) return;
    enabled_ = enabled;
    FinishAll();
    // South's selected cards rise or come down with the preference.
    if (display_) display_->PanelRebuilt();
}

void TableAnimator::FinishAll() {
    covered_.fill(false);
    if (layer_) layer_->FinishAll();
}

void TableAnimator::PhaseChanged(GamePhase phase) {
    phase_ = phase;
    FinishAll();
}

bool TableAnimator::Active() const {
    return enabled_ && layer_ && !form_.GameState().StopRequested;
}

qint64 TableAnimator::Within(std::chrono::milliseconds wait) const {
    const auto ms = static_cast<qint64>(static_cast<double>(wait.count()) * kShareOfWait);
    return ms < AnimationLayer::kFrameMs ? 0 : ms;
}

int TableAnimator::LiftOf(const PanelSlot& slot) const {
    if (!enabled_ || !slot.Selected || !panel_ || panel_->Face() != PanelFace::FaceUp) return 0;
    // The flag first: while it is up the play worker is suspended and the seat is South's.
    const TGameState& game = form_.GameState();
    return game.WaitingForHuman && game.CurrentSeat == kSouth ? kLiftPixels : 0;
}

// ---- Places, in the client area's coordinates ---------------------------------------

QWidget* TableAnimator::Surface() const { return surface_.data(); }

QWidget* TableAnimator::Named(const char* name) const {
    QWidget* surface = Surface();
    return surface ? surface->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
}

namespace {
QRectF MappedRect(QWidget* widget, QWidget* surface, const QRect& inside) {
    if (!widget || !surface) return {};
    return QRectF(QRect(widget->mapTo(surface, inside.topLeft()), inside.size()));
}
}  // namespace

QRectF TableAnimator::SlotRect(int slot) const {
    if (!display_) return {};
    TCardImage* picture = display_->SlotPicture(slot);
    if (!picture) return GridRect(slot);
    return MappedRect(display_, Surface(), picture->geometry());
}

QRectF TableAnimator::GridRect(int slot) const {
    if (!display_ || slot < 0 || slot >= kHandSlots) return {};
    const CardLayout& layout = form_.Layout();
    const auto k = static_cast<std::size_t>(slot);
    return MappedRect(display_, Surface(),
                      QRect(layout.SlotLeft[k], layout.SlotTop[k] + layout.StackOffset[0],
                            layout.CardWidth, layout.CardHeight));
}

QRectF TableAnimator::TalonRect() const {
    auto* talon = qobject_cast<QLabel*>(Named("ImageTalon"));
    if (!talon) return {};
    // Where the label draws the talon's card picture.
    const CardLayout& layout = form_.Layout();
    const QRect card =
        QStyle::alignedRect(talon->layoutDirection(), talon->alignment(),
                            QSize(layout.CardWidth, layout.CardHeight), talon->contentsRect());
    return MappedRect(talon, Surface(), card);
}

QRectF TableAnimator::CounterRect(int pot) const {
    if (pot < 0 || pot >= kPotCount) return {};
    QWidget* counter = Named(kCounterNames[static_cast<std::size_t>(pot)]);
    return counter ? MappedRect(counter, Surface(), counter->rect()) : QRectF();
}

QRectF TableAnimator::SeatRect(Seat seat) const {
    if (seat >= kSeatCount) return {};
    QWidget* label = Named(kSeatNames[seat]);
    return label ? MappedRect(label, Surface(), label->rect()) : QRectF();
}

// ---- Pictures -----------------------------------------------------------------------

QPixmap TableAnimator::CardPicture(CardNo picture, bool highlighted) {
    const std::vector<QImage>& pictures = form_.CardPictures();
    if (picture < 0 || picture >= kCardPictureSlots || picture >= static_cast<int>(pictures.size()))
        return {};
    const QImage& source = pictures[static_cast<std::size_t>(picture)];
    CachedCard& cached =
        cards_[static_cast<std::size_t>(picture + (highlighted ? kCardPictureSlots : 0))];
    const CardLayout& layout = form_.Layout();
    const QSize size(layout.CardWidth, layout.CardHeight);
    if (!cached.Picture.isNull() && cached.Source == source.cacheKey() &&
        cached.Picture.size() == size)
        return cached.Picture;
    // The card as the panel draws it, its corners left transparent: it passes over the felt,
    // the board and the talon alike.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        const qreal radius = layout.CornerSize / 2.0;
        rounded.addRoundedRect(QRectF(image.rect()), radius, radius);
        painter.setClipPath(rounded);
        painter.drawImage(image.rect(), source);
        if (highlighted) {
            painter.setOpacity(0.5);
            painter.fillRect(image.rect(), kHighlightColor);
        }
    }
    cached.Picture = QPixmap::fromImage(image);
    cached.Source = source.cacheKey();
    return cached.Picture;
}

QPixmap TableAnimator::ChipPicture(std::int32_t amount) {
    QPixmap chip(kChipSize, kChipSize);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 60, 0), 1.5));
    painter.setBrush(QColor(240, 196, 40));
    painter.drawEllipse(QRectF(1, 1, kChipSize - 2, kChipSize - 2));
    painter.setPen(QPen(QColor(255, 240, 170), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(4, 4, kChipSize - 8, kChipSize - 8));
    QFont font = painter.font();
    font.setPixelSize(amount >= 1000 ? 8 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(60, 30, 0));
    painter.drawText(chip.rect(), Qt::AlignCenter, QString::number(amount));
    return chip;
}

void TableAnimator::FlyCard(CardNo picture, bool highlighted, const QRectF& from, const QRectF& to,
                            qint64 delayMs, qint64 durationMs, int holdKey, qint64 holdLimitMs,
                            bool waitInPlace) {
    if (!layer_ || from.isEmpty() || to.isEmpty()) return;
    QPixmap pixmap = CardPicture(picture, highlighted);
    if (pixmap.isNull()) return;
    layer_->Add(Sprite{std::move(pixmap), from, to, layer_->Now() + delayMs, durationMs, holdKey,
                       holdLimitMs, waitInPlace});
}

void TableAnimator::CoverSlot(int slot, qint64 holdLimitMs) {
    TCardImage* leaving = display_ ? display_->SlotPicture(slot) : nullptr;
    if (!leaving || !layer_) return;
    covered_[static_cast<std::size_t>(slot)] = true;
    std::vector<QRect> gone;
    for (int i = 0; i < kHandSlots; ++i)
        if (TCardImage* card = display_->SlotPicture(i);
            card && covered_[static_cast<std::size_t>(i)])
            gone.push_back(card->geometry());
    // A pixel more each side: the cover's edges, blended with what lies beneath, show the
    // same picture there.
    const QRect area = leaving->geometry().adjusted(-1, -1, 1, 1) & display_->rect();
    // At the table's resolution, as the panel's own pictures are drawn.
    const qreal ratio = form_.TableScale() * form_.devicePixelRatioF();
    QPixmap cover(DeviceSizeOf(area.size(), ratio));
    cover.setDevicePixelRatio(ratio);
    cover.fill(Qt::transparent);
    {
        QPainter painter(&cover);
        // The panel's own ground, then every card and mark on it but those that left.
        display_->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        for (QObject* child : display_->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isHidden()) continue;
            const QRect part = widget->geometry() & area;
            if (part.isEmpty() ||
                std::find(gone.begin(), gone.end(), widget->geometry()) != gone.end())
                continue;
            widget->render(&painter, part.topLeft() - area.topLeft(),
                           QRegion(part.translated(-widget->pos())), {});
        }
    }
    const QRectF place = MappedRect(display_, Surface(), area);
    layer_->Add(Sprite{std::move(cover), place, place, layer_->Now(), 1, kCoverKey, holdLimitMs});
}

void TableAnimator::UncoverSlots() {
    covered_.fill(false);
    if (layer_) layer_->Release(kCoverKey);
}

void TableAnimator::FlyChip(std::int32_t amount, const QRectF& from, const QRectF& to,
                            qint64 durationMs, int holdKey, qint64 holdLimitMs) {
    if (!layer_ || from.isEmpty() || to.isEmpty()) return;
    const QSizeF size(kChipSize, kChipSize);
    layer_->Add(Sprite{ChipPicture(amount), Centred(from.center(), size),
                       Centred(to.center(), size), layer_->Now(), durationMs, holdKey,
                       holdLimitMs});
}

// ---- ITable: on to the board, the movements after ----------------------------------

void TableAnimator::ShowCurrentSeat() { board_.ShowCurrentSeat(); }
void TableAnimator::ShowSeatPoints() { board_.ShowSeatPoints(); }
void TableAnimator::ShowLastPlayer() { board_.ShowLastPlayer(); }
void TableAnimator::SetStatus(const std::string& utf8Text) { board_.SetStatus(utf8Text); }
bool TableAnimator::ShowsTexts() const { return board_.ShowsTexts(); }
std::string TableAnimator::CounterText(int pot) const { return board_.CounterText(pot); }
bool TableAnimator::CounterShows(int pot, std::int32_t value) const {
    return board_.CounterShows(pot, value);
}
void TableAnimator::SetValidVisible(bool visible) { board_.SetValidVisible(visible); }
void TableAnimator::ShowCounter() { board_.ShowCounter(); }
void TableAnimator::ShowCharge(std::function<void()> cleared) {
    board_.ShowCharge(std::move(cleared));
}

void TableAnimator::ShowTableCard() {
    board_.ShowTableCard();
    // The talon shows its card now: the cards that landed on it go, and the panel no longer
    // shows the run that left it.
    if (layer_) layer_->Release(kTalonKey);
    UncoverSlots();
}

void TableAnimator::SetCounterText(int pot, const std::string& text) {
    board_.SetCounterText(pot, text);
    if (layer_) layer_->Release(CounterKey(pot));
}

void TableAnimator::SetCounterValue(int pot, std::int32_t value) {
    board_.SetCounterValue(pot, value);
    if (layer_) layer_->Release(CounterKey(pot));
}

void TableAnimator::SetCounterLook(int pot, CounterLook look) {
    const std::string before = board_.CounterText(pot);
    board_.SetCounterLook(pot, look);
    if (!Active() || look != CounterLook::Highlight || pot < 0 || pot >= kPotCount) return;
    const Pacing& pace = form_.Pace();
    const qint64 flight = Within(pace.Fixed());
    if (flight == 0) return;
    const TGameState& game = form_.GameState();
    const Seat seat = game.CurrentSeat;
    if (phase_ == GamePhase::Setup) {
        // A stake, during the fixed wait that ends with the counter's new value: it sits
        // on the counter until then.
        FlyChip(StakeOf(form_.SettingsRecord(), pot), SeatRect(seat), CounterRect(pot), flight,
                CounterKey(pot), Ms(pace.Fixed()));
        ++started_.Stakes;
    } else if (phase_ == GamePhase::Play) {
        // A compartment emptied by the seat that took it.
        const std::int32_t content = game.Pots[static_cast<std::size_t>(pot)];
        bool ok = false;
        const std::int32_t shown = QString::fromStdString(before).toInt(&ok);
        if (ok && content < shown) {
            FlyChip(shown - content, CounterRect(pot), SeatRect(seat), flight, 0, 0);
            ++started_.CompartmentsWon;
        }
    }
}

void TableAnimator::ShowPots() {
    if (!Active() || phase_ != GamePhase::RoundEnd) {
        board_.ShowPots();
        return;
    }
    // A charge at the round end: the holder pays a compartment's content into it again.
    // Each counter that rises is covered with its old picture until the chip lands on it.
    const TGameState& game = form_.GameState();
    struct Rise {
        int Pot;
        std::int32_t Amount;
        QPixmap Before;
    };
    std::vector<Rise> rises;
    for (int k = 0; k < kPotCount; ++k) {
        bool ok = false;
        const std::int32_t shown = QString::fromStdString(board_.CounterText(k)).toInt(&ok);
        const std::int32_t content = game.Pots[static_cast<std::size_t>(k)];
        QWidget* counter = Named(kCounterNames[static_cast<std::size_t>(k)]);
        if (ok && content > shown && counter)
            rises.push_back({k, content - shown, counter->grab()});
    }
    board_.ShowPots();
    const qint64 flight = Within(form_.Pace().Card(form_.SettingsRecord()));
    if (flight == 0 || !layer_) return;
    for (Rise& rise : rises) {
        const QRectF counter = CounterRect(rise.Pot);
        layer_->Add(Sprite{std::move(rise.Before), counter, counter, layer_->Now(), flight, 0, 0});
        FlyChip(rise.Amount, SeatRect(game.CurrentSeat), counter, flight, 0, 0);
        ++started_.Charges;
    }
}

void TableAnimator::ShowDeal() {
    board_.ShowDeal();
    if (!Active()) return;
    const Pacing& pace = form_.Pace();
    const TSettings& settings = form_.SettingsRecord();
    // The whole deal within the two player waits that follow it.
    const qint64 total = Within(2 * pace.Player(settings));
    if (total == 0) return;
    const qint64 flight = std::clamp<qint64>(total * 3 / 10, AnimationLayer::kFrameMs, 300);
    const double step = static_cast<double>(total - flight) / (kCardCount - 1);
    const TGameState& game = form_.GameState();
    const CardLayout& layout = form_.Layout();
    const QSizeF small(layout.CardWidth * kSeatCardScale, layout.CardHeight * kSeatCardScale);
    // The dealer's side of the compass, half-way from its needle to the dealer's label.
    QPointF side = SeatRect(game.Dealer).center();
    if (QWidget* needle = Named("Boussole"))
        side = (side + MappedRect(needle, Surface(), needle->rect()).center()) / 2;
    const QRectF origin = Centred(side, small);
    const QRectF talon = TalonRect();
    // Held where they land until the talon shows its card, at the end of the waits.
    const qint64 hold = Ms(2 * pace.Player(settings));
    Seat seat = game.Dealer;
    int southCards = 0;
    std::size_t talonCards = 0;
    started_.DealtCards += kCardCount;
    for (int i = 0; i < kCardCount; ++i) {
        const auto delay = static_cast<qint64>(i * step);
        const CardNo card = game.Deck[static_cast<std::size_t>(i)];
        if (talonCards < kTalonPositions.size() && i == kTalonPositions[talonCards]) {
            ++talonCards;
            FlyCard(kNoCard, false, origin, talon, delay, flight, kTalonKey, hold);
            continue;
        }
        if (seat == kSouth) {
            FlyCard(card, false, origin, GridRect(southCards++), delay, flight, kTalonKey, hold);
        } else {
            FlyCard(kNoCard, false, origin, Centred(SeatRect(seat).center(), small), delay, flight,
                    0, 0);
        }
        seat = NextSeat(seat);
    }
}

// ---- The card panel's view: on to its widget, the movements after --------------------

bool TableAnimator::ShowsAnnouncements() const {
    return display_ ? display_->ShowsAnnouncements() : true;
}

void TableAnimator::Announce(const std::string& utf8Text, Rgb colour) {
    if (display_) display_->Announce(utf8Text, colour);
}

void TableAnimator::HumanTurnChanged() {
    if (display_) display_->HumanTurnChanged();
}

void TableAnimator::PanelRebuilt() {
    // Where the cards were drawn, before the widget places the new hand.
    std::array<QRectF, kHandSlots> before{};
    for (int i = 0; i < kHandSlots; ++i)
        if (shown_[static_cast<std::size_t>(i)].Filled())
            before[static_cast<std::size_t>(i)] = SlotRect(i);
    const std::array<PanelSlot, kHandSlots> previous = shown_;
    const PanelFace previousFace = shownFace_;
    const std::array<bool, kHandSlots> moved = moved_;
    if (display_) display_->PanelRebuilt();
    shown_ = panel_->Slots();
    shownFace_ = panel_->Face();
    moved_.fill(false);
    // The panel shows its new hand: the cards that left are no longer on it.
    UncoverSlots();
    if (!Active() || phase_ != GamePhase::Play) return;
    const TGameState& game = form_.GameState();
    // South's validated selection leaves the hand: its cards go to the talon one after
    // another within the card wait that follows.
    if (game.WaitingForHuman || game.CurrentSeat != kSouth || previousFace != PanelFace::FaceUp)
        return;
    std::vector<int> gone;
    for (int i = 0; i < kHandSlots; ++i) {
        const PanelSlot& s = previous[static_cast<std::size_t>(i)];
        if (s.Filled() && s.Selected && !moved[static_cast<std::size_t>(i)] &&
            !game.Seats[kSouth].Hand.Contains(s.Card))
            gone.push_back(i);
    }
    if (gone.empty()) return;
    const Pacing& pace = form_.Pace();
    const TSettings& settings = form_.SettingsRecord();
    const qint64 total = Within(pace.Card(settings));
    if (total == 0) return;
    const auto n = static_cast<qint64>(gone.size());
    const qint64 flight =
        n == 1 ? total : std::max<qint64>(total * 6 / 10, AnimationLayer::kFrameMs);
    const qint64 step = n == 1 ? 0 : (total - flight) / (n - 1);
    const qint64 hold = kPotCount * Ms(pace.Fixed()) + 2 * Ms(pace.Card(settings));
    const QRectF talon = TalonRect();
    started_.PutDownCards += static_cast<int>(n);
    for (qint64 k = 0; k < n; ++k) {
        const auto slot = static_cast<std::size_t>(gone[static_cast<std::size_t>(k)]);
        // Each card keeps its place in the hand until its own flight starts.
        FlyCard(previous[slot].Picture, false, before[slot], talon, k * step, flight, kTalonKey,
                hold, true);
    }
}

void TableAnimator::SlotChanged(int slot) {
    if (slot < 0 || slot >= kHandSlots) return;
    const auto at = static_cast<std::size_t>(slot);
    const PanelSlot before = shown_[at];
    const QRectF beforeRect = SlotRect(slot);
    if (display_) display_->SlotChanged(slot);
    const PanelSlot& now = panel_->Slot(slot);
    shown_[at] = now;
    if (!Active()) return;
    const TGameState& game = form_.GameState();
    const Pacing& pace = form_.Pace();
    const TSettings& settings = form_.SettingsRecord();
    if (phase_ == GamePhase::Play && !game.WaitingForHuman && game.CurrentSeat != kSouth) {
        // A computer seat puts a card down: highlighted in place, or turned up in the grid.
        const bool putDown =
            panel_->Face() == PanelFace::FaceUp
                ? !before.Selected && now.Selected
                : before.Picture == kNoCard && now.Picture >= 0 && now.Picture < kCardCount;
        if (!putDown) return;
        const qint64 flight = Within(pace.Card(settings));
        if (flight == 0) return;
        moved_[at] = true;
        ++started_.PutDownCards;
        // It stays on the talon until the talon shows it, once the run is taken off.
        const qint64 hold =
            (kHandSlots + 1) * Ms(pace.Card(settings)) + 2 * Ms(pace.Player(settings));
        // The panel keeps showing the card (highlighted, or turned up) until the run is taken
        // off; on the screen it has left its place, which is covered meanwhile.
        CoverSlot(slot, hold);
        FlyCard(now.Picture, false, SlotRect(slot), TalonRect(), 0, flight, kTalonKey, hold);
    } else if (phase_ == GamePhase::RoundEnd && !before.Hidden && now.Hidden) {
        // A counted card, to the round's winner.
        const qint64 flight = Within(pace.Card(settings));
        if (flight == 0) return;
        const CardLayout& layout = form_.Layout();
        const QSizeF small(layout.CardWidth * kSeatCardScale, layout.CardHeight * kSeatCardScale);
        ++started_.CountedCards;
        FlyCard(now.Picture, now.Highlighted, beforeRect,
                Centred(SeatRect(game.RoundWinner).center(), small), 0, flight, 0, 0);
    }
}
