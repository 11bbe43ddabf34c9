#pragma once

#include <QDialog>

#include "dialogs/AboutContent.h"

class QTimer;

// The splash screen of the first showing: logo, title and credits on a raised
// panel, above every other window, closing itself after two seconds.
class TSplatch : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 345;
    static constexpr int kClientHeight = 159;
    static constexpr int kShowMs = 2000;

    // Centred on the desktop; the two seconds start now.
    explicit TSplatch(QWidget* parent = nullptr);

    // Scales the two seconds (tests); the running timer starts again from now.
    void SetPauseScale(double scale);

    AboutLabels Labels;
    QTimer* Timer1 = nullptr;

private:
    void Timer1Timer();
};
