#pragma once

#include <QObject>
#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPoint;

// The window's system menu as the program's own popup, since Linux window
// managers let no program add to theirs. Same eight positions as on the
// desktop the game was made for: 0 restore, 1 move, 2 size, 3 minimise,
// 4 maximise, 5 separator, 6 close, 7 "Suspendre la partie". It opens on
// Alt+Space and on a right click in the empty part of the menu bar.
class SystemMenu final : public QObject {
    Q_OBJECT

public:
    static constexpr int kItemCount = 8;
    static constexpr int kClose = 6;
    static constexpr int kSuspend = 7;

    explicit SystemMenu(QMainWindow& window);
    ~SystemMenu() override;

    // Greys or enables the item at a position, as the game's phases ask.
    void SetItemEnabled(int position, bool enabled);
    bool ItemEnabled(int position) const;
    QAction* Item(int position) const;
    QMenu* Menu() const { return menu_; }

    void Popup(const QPoint& globalPos);

signals:
    // "Suspendre la partie" was chosen.
    void SuspendChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Positions 0-4 also follow the window's state, as a system menu does.
    void UpdateWindowItems();

    QMainWindow& window_;
    QMenu* menu_;
    QMenuBar* menuBar_ = nullptr;
    std::array<QAction*, kItemCount> items_{};
    std::array<bool, kItemCount> enabled_{};
};
