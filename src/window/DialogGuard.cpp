#include "window/DialogGuard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

DialogMinimiseGuard::DialogMinimiseGuard(QWidget* owner) : QObject(owner), Owner(owner) {
    qApp->installEventFilter(this);
}

bool DialogMinimiseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const bool ownDialog = widget->isWindow() && widget->windowType() == Qt::Dialog &&
                               widget->parentWidget() && widget->parentWidget()->window() == Owner;
        if (ownDialog && widget->isMinimized()) Restore(widget);
    }
    return QObject::eventFilter(watched, event);
}

void DialogMinimiseGuard::Restore(QWidget* dialog) {
    // After the state change has been delivered: the window manager may still be
    // iconifying the owner along with its dialog.
    QPointer<QWidget> guarded(dialog);
    QTimer::singleShot(0, this, [this, guarded] {
        // Only once per minimising: a later notice of the same change finds the dialog
        // back already and leaves the window as the player has it.
        if (!guarded || !guarded->isMinimized()) return;
        if (Owner->isMinimized()) Owner->setWindowState(Owner->windowState() & ~Qt::WindowMinimized);
        guarded->setWindowState(guarded->windowState() & ~Qt::WindowMinimized);
        guarded->show();
        guarded->raise();
        guarded->activateWindow();
    });
}
