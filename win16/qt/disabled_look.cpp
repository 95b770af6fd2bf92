// Palettes whose disabled colours are chosen: the window's normal ones for a
// window the layer disabled, the real disabled ones for a control.
#include "win16/qt/disabled_look.h"

#include <QApplication>
#include <QPalette>

namespace win16::qt {

void KeepLookWhenDisabled(QWidget* window) {
    QPalette palette = window->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        auto each = static_cast<QPalette::ColorRole>(role);
        if (each == QPalette::NoRole) continue;
        // Inactive: the window behind a modal dialog is not the active one.
        palette.setBrush(QPalette::Disabled, each, palette.brush(QPalette::Inactive, each));
    }
    window->setPalette(palette);
}

void ShowControlEnabled(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    if (enabled) {
        control->setPalette(QPalette());  // the window's again
        return;
    }
    // Every colour set, so that none comes from the window's palette.
    QPalette own = QApplication::palette(control);
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            auto g = static_cast<QPalette::ColorGroup>(group);
            auto r = static_cast<QPalette::ColorRole>(role);
            if (r == QPalette::NoRole) continue;
            own.setBrush(g, r, own.brush(g, r));
        }
    }
    control->setPalette(own);
}

}  // namespace win16::qt
