#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "cards/CardImage_CL.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "engine/CardPanel.h"

// The card panel: draws the CardPanel model (its background, up to twelve card
// pictures at the layout's places, later slots above earlier ones, highlighted
// cards blended with RGB 164, 164, 255, corners painted green) and forwards the
// mouse to it. It writes the panel's announcements into the player label. The
// rules all live in CardPanel; this widget decides nothing.
class TCardDisplay final : public QWidget, public ICardPanelView {
    Q_OBJECT

public:
    // `cardPictures` is the window's ListCard (faces 0-51, back 52), kept by
    // reference and read at each drawing; call PicturesChanged() after it changes.
    TCardDisplay(QWidget* parent, CardPanel& panel, const std::vector<QImage>& cardPictures,
                 QLabel* announceLabel, int screenWidth);
    ~TCardDisplay() override;

    // The layout follows the screen width; the slots are placed again.
    void SetScreenWidth(int screenWidth);
    // The panel's background, its size; one of a device pixel ratio above 1 (drawn from
    // vectors at that ratio) is laid over the panel's size, each of its pixels a device one
    // under a painter of that ratio.
    void SetPanelBackground(const QImage& background);
    // How many pixels a slot's card is drawn above its place (a selected card rising);
    // without it every card lies at its place.
    void SetSelectionLift(std::function<int(const PanelSlot&)> lift) { lift_ = std::move(lift); }
    // The card pictures were replaced (another layout, pictures at another device pixel
    // ratio): compose them again. Composed cards keep the pictures' ratio.
    void PicturesChanged();

    // The picture of a slot, or null when the slot shows no card.
    TCardImage* SlotPicture(int slot) const;

    // ICardPanelView.
    void PanelRebuilt() override;
    void SlotChanged(int slot) override;
    void Announce(const std::string& utf8Text, Rgb colour) override;
    void HumanTurnChanged() override;

    // The frame drawn over the card that has the keyboard focus (hidden when none).
    QWidget* FocusMark() const { return focusMark_; }

signals:
    // The focus, the selection or the rank to play changed during the human's turn.
    void TurnChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Brings the picture of `slot` in line with the model; repaints it at once
    // when `now` is set (highlights and turned cards), otherwise on the next paint.
    void DrawSlot(int slot, bool now);
    const QImage& Composed(CardNo picture, bool highlighted);

    CardPanel& panel_;
    const std::vector<QImage>& cardPictures_;
    QLabel* announceLabel_;
    const CardLayout* layout_;
    QImage panelBackground_;
    // The rows of the panel between its rounded corners, drawn once per
    // background and size: each paint copies them.
    QImage panelMiddle_;
    QImage workBitmap_;
    // Composed pictures (corners painted, highlighted or not), made once per layout.
    std::array<QImage, kCardPictureCount> normal_{};
    std::array<QImage, kCardPictureCount> highlighted_{};
    std::array<TCardImage*, kHandSlots> slots_{};
    QWidget* focusMark_ = nullptr;
    int markedSlot_ = -1;  // where the focus mark was last placed
    std::function<int(const PanelSlot&)> lift_;
};
