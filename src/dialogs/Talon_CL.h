#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <array>
#include <vector>

#include "cards/CardLayout.h"
#include "engine/Const_CL.h"

class QPushButton;
class QTimer;
class TCardImage;

// "Talon": the four talon cards face up on the table's felt. Shown for 1.3 s
// right after a deal (AutoClose, no button), or on demand until "Fermer".
class TFormTalon : public QDialog {
    Q_OBJECT

public:
    static constexpr int kAutoCloseMs = 1300;
    static constexpr int kCornerSize = 10;  // corner ellipse of the talon cards

    // cardList: the window's card pictures by CardNo (not owned, only read
    // here); screenWidth picks the small or large layout. cornersOnFelt: the
    // cards' corners show the felt (the viewer drawn larger than its layout);
    // otherwise they take TextureColor, as on the table.
    TFormTalon(QWidget* owner, const TGameState& game, const TSettings& settings,
               const std::vector<QImage>& cardList, bool autoClose, int screenWidth,
               bool cornersOnFelt = false);

    // Scales the auto-close delay (tests); a running timer starts again from now.
    void SetPauseScale(double scale);

    // The window's outer size of each layout, and the client area drawn here:
    // the outer size less a tool window's frame and small caption.
    static QSize OuterSize(LayoutClass layout);
    static QSize ClientSize(LayoutClass layout);
    static constexpr QSize kFrameAllowance{6, 22};

    std::array<TCardImage*, 4> CardImages{};
    QPushButton* Button1 = nullptr;  // "Fermer"
    QTimer* Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1Timer();

    QImage Work;  // each card is prepared here, at the layout's card size
};
