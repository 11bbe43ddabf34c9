/*
 * Gives screen readers interfaces of its own for the plain widgets of marked windows and for the
 * application. ReportScreenRects installs the factory and marks a window with a property; when Qt
 * asks for an interface, the factory climbs from the widget towards a mark, through ViewShowing at
 * the top of an embedded tree, and answers null where it finds none, so that Qt looks further. Qt
 * keeps the interface it once made for an object, so a window has to be marked before its widgets
 * are first queried. The application's interface leaves out embedded trees that their view already
 * lists.
 */
#include "window/WindowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <vector>

#include "cards/ScreenRect.h"

namespace {

constexpr char kScreenRects[] = "accessibleScreenRects";

// Whether `widget` lies in a window that asked for screen rectangles: its parents, and past
// the top of a tree drawn through a view, the view's own. A dialog is a window of its own.
bool InMarkedWindow(const QWidget* widget) {
    while (widget) {
        if (widget->property(kScreenRects).toBool()) return true;
        // A label in an embedded table is followed to the table, to the view that shows it and on
        // to the main window with the mark. The parent of a window is not followed, so a dialog
        // does not take the mark of its owner.
        widget = widget->isWindow() ? ViewShowing(*widget) : widget->parentWidget();
    }
    return false;
}

// A widget's interface with the screen rectangle; the top of a tree drawn through a view
// has that view as its parent.
class TWidgetAccessible : public QAccessibleWidget {
public:
    TWidgetAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QRect rect() const override { return ScreenRectOf(*widget()); }
    QAccessibleInterface* parent() const override {
        // An embedded table has no parent widget, so the base class would place it under the
        // application; the way up has to match the view's list of children, or a reader could go
        // down but not back.
        if (widget()->isWindow())
            if (QWidget* view = ViewShowing(*widget()))
                return QAccessible::queryAccessibleInterface(view);
        return QAccessibleWidget::parent();
    }
};

// A label: its text, or its picture.
class TLabelAccessible final : public TWidgetAccessible {
public:
    explicit TLabelAccessible(QLabel* label) : TWidgetAccessible(label, QAccessible::StaticText) {}
    // Worked out again at each query, since a label may change from text to picture after its
    // interface was made; the role given to the constructor would stay.
    QAccessible::Role role() const override {
        return Label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return TWidgetAccessible::text(t);
        QString text = Label()->text();
        if (Label()->textFormat() == Qt::RichText ||
            (Label()->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        return text;
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

// A push button: pressed by the screen reader as by a click.
class TButtonAccessible final : public TWidgetAccessible {
public:
    explicit TButtonAccessible(QPushButton* button)
        : TWidgetAccessible(button, QAccessible::PushButton) {}
    QAccessible::State state() const override {
        QAccessible::State st = TWidgetAccessible::state();
        st.pressed = Button()->isDown();
        st.checkable = Button()->isCheckable();
        st.checked = Button()->isChecked();
        st.defaultButton = Button()->isDefault();
        return st;
    }
    QString text(QAccessible::Text t) const override {
        const QString caption = Button()->text();
        // Taken from the caption even when an accessible name is set: "&Abandon" gives the key of
        // A with Alt.
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(caption).toString(QKeySequence::NativeText);
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return TWidgetAccessible::text(t);
        QString name;
        // A single & marks the next letter and is dropped: "&Abandon" gives "Abandon", "A && B"
        // gives "A & B", and a & at the very end stays.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // "&&" is one ampersand
            name += caption[i];
        }
        return name;
    }
    QStringList actionNames() const override {
        QStringList names = TWidgetAccessible::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled()) {
            // The click comes later, from the event loop, so a slot that opens a modal dialog does
            // not hold up the screen reader's call.
            Button()->animateClick();
            return;
        }
        TWidgetAccessible::doAction(action);
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// The application's windows, less the trees that a view draws and already lists.
class TApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(Windows().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> windows = Windows();
        if (index < 0 || index >= static_cast<int>(windows.size())) return nullptr;
        return windows[static_cast<std::size_t>(index)];
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> windows = Windows();
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == child) return static_cast<int>(i);
        return -1;
    }

private:
    static bool ListedByItsView(QAccessibleInterface* window) {
        const auto* widget = qobject_cast<const QWidget*>(window->object());
        QWidget* view = widget ? ViewShowing(*widget) : nullptr;
        QAccessibleInterface* viewInterface =
            view ? QAccessible::queryAccessibleInterface(view) : nullptr;
        // Left out only when the view's interface really lists the tree; otherwise it would be
        // found nowhere.
        return viewInterface && viewInterface->indexOfChild(window) >= 0;
    }
    std::vector<QAccessibleInterface*> Windows() const {
        std::vector<QAccessibleInterface*> windows;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i) {
            QAccessibleInterface* window = QAccessibleApplication::child(i);
            if (window && !ListedByItsView(window)) windows.push_back(window);
        }
        return windows;
    }
};

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
    if (!object) return nullptr;
    if (object == qApp && className == QLatin1String("QApplication"))
        return new TApplicationAccessible;
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Asked class by class from the most derived: Qt's own interfaces of the widgets that
    // have one of their own (menus, views, the status bar) come first.
    const bool plain =
        className == QLatin1String("QLabel") || className == QLatin1String("QPushButton") ||
        className == QLatin1String("QFrame") || className == QLatin1String("QWidget");
    // A null answer lets Qt try its other factories and then the next base class, so a subclass of
    // QLabel that nothing else answers for gets the label interface when its turn comes to
    // "QLabel".
    if (!plain || !InMarkedWindow(widget)) return nullptr;
    if (className == QLatin1String("QLabel"))
        return new TLabelAccessible(static_cast<QLabel*>(widget));
    if (className == QLatin1String("QPushButton"))
        return new TButtonAccessible(static_cast<QPushButton*>(widget));
    return new TWidgetAccessible(
        widget, className == QLatin1String("QFrame") ? QAccessible::Border : QAccessible::Client);
}

}  // namespace

void InstallWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(WindowAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void ReportScreenRects(QWidget& window) {
    InstallWindowAccessibility();
    // Set on the window alone: its widgets, also those added later, find it by climbing.
    window.setProperty(kScreenRects, true);
}
