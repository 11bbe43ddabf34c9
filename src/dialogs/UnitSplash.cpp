/*
 * Puts up a frameless window that stays on top, fills its panel with the shared about content at
 * this window's own positions, and closes it when the one-shot timer started in the constructor
 * fires.
 */
#include "dialogs/UnitSplash.h"

#include <QTimer>

#include "dialogs/DialogLook.h"

namespace {
const AboutPlaces kSplashPlaces{{20, 16},  {121, 16}, {124, 52}, {173, 52},
                                {147, 77}, {187, 96}, {80, 132}, {169, 132}};
}  // namespace

TSplatch::TSplatch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(kClientWidth, kClientHeight);
    Labels = AddAboutContent(DialogLook::AddFillingPanel(this), kSplashPlaces, "Développé avec : ");
    DialogLook::CentreOnScreen(this);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kShowMs);
    connect(Timer1, &QTimer::timeout, this, &TSplatch::Timer1Timer);
    Timer1->start();
}

// The base passed is kShowMs, not the timer's current interval.
void TSplatch::SetPauseScale(double scale) { DialogLook::ScaleTimer(Timer1, kShowMs, scale); }

void TSplatch::Timer1Timer() {
    Timer1->stop();
    close();
}
