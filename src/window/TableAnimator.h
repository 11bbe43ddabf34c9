#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <array>
#include <chrono>

#include "engine/CardPanel.h"
#include "engine/GameSequencer.h"
#include "engine/Table.h"

class AnimationLayer;
class QWidget;
class TCardDisplay;
class TForm_CL;

// The table's movements: a card put down glides from its slot to the talon picture and
// stays there until the talon shows it; a counted card slides from its slot to the round
// winner's seat label; a stake flies from the paying seat's label to its counter and sits
// on it until the counter shows the new value; a won compartment flies from its counter
// to the winner's label; a charge at the round end flies to its counter, which shows the
// new value as it lands; the deal sends the cards one by one from the dealer's label, the
// computer seats' face down, South's face up into the card panel. South's selected cards
// rise a few pixels.
//
// It stands between the workers and the board: it is the table the workers and the card
// panel draw on (every call goes on to the board unchanged, at once) and the card panel's
// view (every call goes on to the panel's widget). A movement starts inside the call that
// tells of the change and takes at most a share of the wait that follows it, so the game
// never waits for a drawing; a movement shorter than a frame is not shown. The widgets
// always hold the true state: only the layer above them draws the moving pictures, and
// when it is empty the table is exactly what it is without animations. Everything runs
// on the window thread.
class TableAnimator final : public ITable, public ICardPanelView {
public:
    // The share of the following wait a movement may take.
    static constexpr double kShareOfWait = 0.8;
    // How far a selected card of South rises.
    static constexpr int kLiftPixels = 5;

    // `board`: the window's table, which every call reaches.
    TableAnimator(TForm_CL& form, ITable& board);
    ~TableAnimator() override;
    TableAnimator(const TableAnimator&) = delete;
    TableAnimator& operator=(const TableAnimator&) = delete;

    // What the workers and the card panel are given as their table.
    ITable& Table() { return *this; }
    // Puts the animator in front of the panel's widget, as the panel's view, and makes
    // the layer over the table's client area.
    void AttachPanel(CardPanel& panel, TCardDisplay& display);

    // The window's preferences changed: off, every movement ends and nothing moves.
    void PreferencesChanged();
    bool Enabled() const { return enabled_; }
    // Every movement at its end (a stop, a screen change, a new phase).
    void FinishAll();
    void PhaseChanged(GamePhase phase);
    AnimationLayer* Layer() const;
    // South's selected cards during its turn, animations on.
    int LiftOf(const PanelSlot& slot) const;
    // The movements started since the window was made, by kind.
    struct Started {
        int DealtCards = 0;
        int PutDownCards = 0;  // the computer seats' and South's
        int CountedCards = 0;
        int Stakes = 0;
        int CompartmentsWon = 0;
        int Charges = 0;
    };
    const Started& Movements() const { return started_; }

    // ---- ITable ----------------------------------------------------------------
    void ShowCurrentSeat() override;
    void ShowSeatPoints() override;
    void ShowPots() override;
    void ShowTableCard() override;
    void ShowLastPlayer() override;
    void ShowDeal() override;
    void SetStatus(const std::string& utf8Text) override;
    bool ShowsTexts() const override;
    void SetCounterLook(int pot, CounterLook look) override;
    void SetCounterText(int pot, const std::string& text) override;
    std::string CounterText(int pot) const override;
    bool CounterShows(int pot, std::int32_t value) const override;
    void SetCounterValue(int pot, std::int32_t value) override;
    void SetValidVisible(bool visible) override;
    void ShowCounter() override;
    void ShowCharge(std::function<void()> cleared) override;

    // ---- ICardPanelView ----------------------------------------------------------
    void PanelRebuilt() override;
    void SlotChanged(int slot) override;
    void Announce(const std::string& utf8Text, Rgb colour) override;
    bool ShowsAnnouncements() const override;
    void HumanTurnChanged() override;

private:
    // Movements are drawn now: animations on, a layer, and no stop raised.
    bool Active() const;
    // The share of `wait` a movement takes, in ms; below a frame nothing is shown.
    qint64 Within(std::chrono::milliseconds wait) const;
    QWidget* Surface() const;
    QWidget* Named(const char* name) const;
    QRectF SlotRect(int slot) const;
    QRectF GridRect(int slot) const;  // a face-down place of the panel
    QRectF TalonRect() const;
    QRectF CounterRect(int pot) const;
    QRectF SeatRect(Seat seat) const;
    QPixmap CardPicture(CardNo picture, bool highlighted);
    static QPixmap ChipPicture(std::int32_t amount);
    // waitInPlace: the card lies at `from` until its flight starts.
    void FlyCard(CardNo picture, bool highlighted, const QRectF& from, const QRectF& to,
                 qint64 delayMs, qint64 durationMs, int holdKey, qint64 holdLimitMs,
                 bool waitInPlace = false);
    // The panel at `slot` without the card about to leave it (and the others that left):
    // drawn over the slot until the panel itself no longer shows them.
    void CoverSlot(int slot, qint64 holdLimitMs);
    void UncoverSlots();
    void FlyChip(std::int32_t amount, const QRectF& from, const QRectF& to, qint64 durationMs,
                 int holdKey, qint64 holdLimitMs);

    TForm_CL& form_;
    ITable& board_;
    CardPanel* panel_ = nullptr;
    QPointer<TCardDisplay> display_;
    QPointer<AnimationLayer> layer_;
    QPointer<QWidget> surface_;
    bool enabled_ = true;
    GamePhase phase_ = GamePhase::Idle;
    Started started_;
    // The panel's slots as last told, and which of them have left as a movement already.
    std::array<PanelSlot, kHandSlots> shown_{};
    PanelFace shownFace_ = PanelFace::Empty;
    std::array<bool, kHandSlots> moved_{};
    // The slots whose card has left while the panel still shows it, covered on the layer.
    std::array<bool, kHandSlots> covered_{};
    // Card pictures with transparent corners, plain and highlighted, made once per picture.
    struct CachedCard {
        QPixmap Picture;
        qint64 Source = 0;  // the cacheKey of the picture it was made from
    };
    static constexpr int kCardPictureSlots = 53;  // the faces and the back
    std::array<CachedCard, 2 * kCardPictureSlots> cards_{};
};
