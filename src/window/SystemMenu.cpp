/*
 * Builds a popup of window commands and opens it from filtered events. The filter sits on the menu
 * bar for right clicks and on the application for Alt+Space, whichever widget of the window has
 * the focus. Items act on the window directly, except the last, which only emits a signal. What
 * SetItemEnabled asked is kept in enabled_, apart from the window's state, and the two are
 * combined each time Popup opens the menu.
 */
#include "window/SystemMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

SystemMenu::SystemMenu(QMainWindow& window)
    : QObject(&window), window_(window), menu_(new QMenu(&window)) {
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    // Actions are appended in call order, so the calls must run in the order of their positions.
    auto add = [this](int position, const char* caption, auto slot) {
        QAction* action = menu_->addAction(QString::fromUtf8(caption));
        connect(action, &QAction::triggered, this, slot);
        items_[static_cast<std::size_t>(position)] = action;
    };
    // Each item its own access letter, as the desktop's own window menu has them.
    add(0, "&Restaurer", [this] { window_.showNormal(); });
    add(1, "&Déplacer", [this] {
        // The handle is null until the window has a native window.
        if (window_.windowHandle()) window_.windowHandle()->startSystemMove();
    });
    add(2, "&Taille", [this] {
        if (window_.windowHandle())
            window_.windowHandle()->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
    });
    add(3, "Réd&uire", [this] { window_.showMinimized(); });
    add(4, "Agra&ndir", [this] { window_.showMaximized(); });
    items_[5] = menu_->addSeparator();
    add(6, "&Fermer", [this] { window_.close(); });
    add(7, "&Suspendre la partie", [this] { emit SuspendChosen(); });
    items_[kClose]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    items_[kClose]->setShortcutVisibleInContextMenu(true);
    // Filled before the call below, which then turns off the one item that starts greyed.
    enabled_.fill(true);
    SetItemEnabled(kSuspend, false);

    menuBar_ = window_.menuBar();
    menuBar_->installEventFilter(this);
    qApp->installEventFilter(this);
}

SystemMenu::~SystemMenu() { qApp->removeEventFilter(this); }

void SystemMenu::SetItemEnabled(int position, bool enabled) {
    if (position < 0 || position >= kItemCount) return;
    enabled_[static_cast<std::size_t>(position)] = enabled;
    // For positions 0 to 4 this holds until the next Popup, which weighs the window's state in
    // again.
    items_[static_cast<std::size_t>(position)]->setEnabled(enabled);
}

bool SystemMenu::ItemEnabled(int position) const {
    if (position < 0 || position >= kItemCount) return false;
    return enabled_[static_cast<std::size_t>(position)];
}

QAction* SystemMenu::Item(int position) const {
    if (position < 0 || position >= kItemCount) return nullptr;
    return items_[static_cast<std::size_t>(position)];
}

void SystemMenu::UpdateWindowItems() {
    const bool maximised = window_.isMaximized();
    const bool minimised = window_.isMinimized();
    const bool normal = !maximised && !minimised;
    // Same order as positions 0 to 4. A maximised window gives true, false, false, true, false:
    // only restore and minimise can be chosen.
    const std::array<bool, 5> byState = {!normal, normal, normal, !minimised, !maximised};
    for (std::size_t i = 0; i < byState.size(); ++i)
        items_[i]->setEnabled(enabled_[i] && byState[i]);
}

void SystemMenu::Popup(const QPoint& globalPos) {
    UpdateWindowItems();
    menu_->popup(globalPos);
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == menuBar_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A click on a menu's title has an action under it and goes on to the bar.
        if (mouse->button() == Qt::RightButton &&
            !menuBar_->actionAt(mouse->position().toPoint())) {
            Popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any further modifier, such as Shift or Ctrl, fails the comparison; the keypad flag is
        // ignored.
        const bool altSpace = key->key() == Qt::Key_Space &&
                              (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The application's filter also sees objects that are no widgets and the widgets of
        // dialogs, which are windows of their own; both pass through.
        if (altSpace && widget && widget->window() == &window_ && window_.isActiveWindow()) {
            // One stroke can arrive twice, first as ShortcutOverride. Accepting that claims the
            // key from the shortcuts so that it comes back as KeyPress, and only then does the
            // menu open.
            if (event->type() == QEvent::KeyPress)
                Popup(window_.mapToGlobal(window_.rect().topLeft()));
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
