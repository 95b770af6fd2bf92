// Popups, items, separators, grey and checked items of a menu template.
#include "win16/qt/menu_bar.h"

#include <QEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "win16/qt/handed_input.h"
#include "win16/user_constants.h"

namespace win16::qt {

namespace {

// The application's style, but a selected item of a bar that has the keyboard
// is drawn as an open one (selected and sunken).
class KeyboardSelectionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) &&
            !(item->state & State_Sunken) && widget != nullptr && widget->hasFocus()) {
            QStyleOptionMenuItem selected(*item);
            selected.state |= State_Sunken;
            QProxyStyle::drawControl(element, &selected, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A popup whose item on the bar is grey only when the menu itself is: Qt's own
// QMenu greys its item whenever it is disabled, also as a child of a disabled
// window, and the bar then lays out all its items again, twice a job.
class PopupMenu : public QMenu {
public:
    PopupMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::EnabledChange &&
            menuAction()->isEnabled() == !testAttribute(Qt::WA_ForceDisabled)) {
            QWidget::changeEvent(event);  // the item already shows the menu's own state
            return;
        }
        QMenu::changeEvent(event);
    }
};

QMenu* AddPopup(QWidget* parent, const QString& title) {
    auto* popup = new PopupMenu(title, parent);
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        bar->addMenu(popup);
    } else {
        static_cast<QMenu*>(parent)->addMenu(popup);
    }
    return popup;
}

bool Enabled(const MenuItemTemplate& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0; }

void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items, HWND window) {
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.flags & MF_POPUP) {
            QMenu* popup = AddPopup(menu, QString::fromStdString(item.text));
            popup->setEnabled(Enabled(item));
            FillMenu(popup, item.children, window);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(static_cast<int>(item.id));
            action->setEnabled(Enabled(item));
            if (item.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            WORD id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [window, id] {
                UserChoseMenuCommand(window, id);
                NoteInputHandedIn();
            });
        }
    }
}

void Describe(const std::vector<MenuItemTemplate>& items, std::string* out) {
    for (const MenuItemTemplate& item : items) {
        *out += std::to_string(item.flags) + ":" + std::to_string(item.id) + ":" + item.text + "{";
        Describe(item.children, out);
        *out += "}";
    }
}

}  // namespace

void FillMenuBar(QMenuBar* bar, const MenuTemplate& menu, HWND window) {
    // The old popups are the bar's children, which clear() leaves: they go too
    // (later: one of them may be the menu whose command is being handled).
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        old->setParent(nullptr);
        old->deleteLater();
    }
    bar->clear();
    for (const MenuItemTemplate& popup : menu.items) {
        if (popup.flags & MF_POPUP) {
            QMenu* qtMenu = AddPopup(bar, QString::fromStdString(popup.text));
            qtMenu->setEnabled(Enabled(popup));
            FillMenu(qtMenu, popup.children, window);
        } else if (!(popup.flags & MF_SEPARATOR)) {
            // An item right on the bar is a command of its own.
            QAction* action = bar->addAction(QString::fromStdString(popup.text));
            action->setEnabled(Enabled(popup));
            WORD id = popup.id;
            QObject::connect(action, &QAction::triggered, bar, [window, id] {
                UserChoseMenuCommand(window, id);
                NoteInputHandedIn();
            });
        }
    }
}

void ShowKeyboardSelection(QMenuBar* bar) {
    auto* style = new KeyboardSelectionStyle;
    style->setParent(bar);  // a widget does not own its style
    bar->setStyle(style);
}

std::string MenuSignature(const MenuTemplate& menu) {
    std::string signature;
    Describe(menu.items, &signature);
    return signature;
}

}  // namespace win16::qt
