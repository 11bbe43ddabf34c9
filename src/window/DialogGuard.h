#pragma once

#include <QObject>

// Keeps the game's dialogs from being minimised. They carry no minimise button, but some
// window managers offer the action anyway and then iconify the main window with its
// dialog, leaving nothing on the screen to bring the game back by. A dialog of `owner`
// that is minimised is shown again at once, and so is `owner` if it went with it.
class DialogMinimiseGuard final : public QObject {
    Q_OBJECT

public:
    // Watches every window of the application for as long as `owner` lives.
    explicit DialogMinimiseGuard(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restore(QWidget* dialog);

    QWidget* Owner;
};
