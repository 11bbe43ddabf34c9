#pragma once

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "dialogs/TextContrast.h"

// A dark desktop palette, as a dark colour scheme of the desktop's Qt settings gives one:
// light grey texts on dark grey grounds.
inline QPalette DarkPalette() {
    QPalette dark(QColor(55, 55, 55), QColor(42, 42, 42));  // button face, window
    const QColor text(221, 221, 221);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                      QPalette::BrightText, QPalette::ToolTipText})
        dark.setColor(role, text);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    return dark;
}

// What is painted under a widget's text: its own ground where it fills it, else that of the
// nearest parent that paints one (a window always does).
inline QColor GroundUnder(const QWidget& widget) {
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return QApplication::palette().color(QPalette::Window);
}

inline double TextContrast(const QWidget& widget) {
    return ContrastRatio(widget.palette().color(widget.foregroundRole()), GroundUnder(widget));
}

// Sets the application's palette for a scope, then gives back the one it had.
class ScopedAppPalette {
public:
    explicit ScopedAppPalette(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedAppPalette() { QApplication::setPalette(previous_); }
    ScopedAppPalette(const ScopedAppPalette&) = delete;
    ScopedAppPalette& operator=(const ScopedAppPalette&) = delete;

private:
    QPalette previous_;
};
