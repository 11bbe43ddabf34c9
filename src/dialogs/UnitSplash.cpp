#include "dialogs/UnitSplash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "engine/Pacing.h"

namespace {
const AboutPlaces kSplashPlaces{{20, 16},  {121, 16}, {124, 52}, {173, 52},
                                {147, 77}, {187, 96}, {80, 132}, {169, 132}};
}  // namespace

TSplatch::TSplatch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(kClientWidth, kClientHeight);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(rect());
    Labels = AddAboutContent(panel, kSplashPlaces, "Développé avec : ");

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kShowMs);
    connect(Timer1, &QTimer::timeout, this, &TSplatch::Timer1Timer);
    Timer1->start();
}

void TSplatch::SetPauseScale(double scale) {
    Timer1->setInterval(int(Pacing{scale}.Scaled(kShowMs).count()));
    if (Timer1->isActive()) Timer1->start();
}

void TSplatch::Timer1Timer() {
    Timer1->stop();
    close();
}
