/*
 * Gives the dialog tests card pictures that can be told apart by colour, and drives modal dialogs
 * from timers set before exec() blocks the test.
 */
#include "DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

// Card 0 gives (0, 255, 100) and card 52 gives (208, 47, 100), so every channel stays within 0-255
// for all 53.
QColor CardPictureColor(int card) { return QColor(card * 4, 255 - card * 4, 100); }

std::vector<QImage> FlatCardPictures(int width, int height) {
    std::vector<QImage> pictures;
    for (int card = 0; card < 53; ++card) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(CardPictureColor(card));
        pictures.push_back(image);
    }
    return pictures;
}

void OnNextModal(std::function<void(QWidget*)> check) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // Stopped before the check, because a check that runs an event loop of its own would let
        // the timer fire again on the same modal.
        poll->stop();
        poll->deleteLater();
        check(modal);
        modal->close();
    });
    poll->start();
}

bool ExecClosesByItself(QDialog& dialog, qint64* elapsedMs) {
    bool guardFired = false;
    QTimer::singleShot(10000, &dialog, [&] {
        guardFired = true;
        dialog.close();
    });
    QElapsedTimer clock;
    clock.start();
    dialog.exec();
    if (elapsedMs) *elapsedMs = clock.elapsed();
    return !guardFired;
}

void SaveGrab(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral("grabs"));
    widget->grab().save(QStringLiteral("grabs/%1.png").arg(name));
}
