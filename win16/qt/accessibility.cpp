// The accessible descriptions of the layer's windows and controls. Qt would
// describe them by their Qt classes: every window a plain "filler", the radio
// buttons check boxes (they are not Qt's exclusive ones, the program checks
// them itself), an edit without a name. Here each is described by the layer's
// own kind and text, and the tree a reader walks follows what the eye sees: the
// controls a group box frames are its children.
#include "win16/qt/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <vector>

#include "win16/presentation.h"
#include "win16/qt/application_window.h"
#include "win16/qt/client_area.h"
#include "win16/qt/controls.h"
#include "win16/qt/dialog_window.h"
#include "win16/qt/qt_presentation.h"

namespace win16::qt {

namespace {

HWND HandleOf(const QObject* object) {
    QVariant value = object != nullptr ? object->property("win16_hwnd") : QVariant();
    return value.isValid() ? static_cast<HWND>(value.toInt()) : 0;
}

// A control's kind, as its widget was made for; nullopt for other widgets.
std::optional<WindowKind> KindOf(const QObject* object) {
    QVariant value = object != nullptr ? object->property("win16_kind") : QVariant();
    if (!value.isValid()) return std::nullopt;
    return static_cast<WindowKind>(value.toInt());
}

std::string LayerText(const QObject* object) {
    WindowView view;
    return GetWindowView(HandleOf(object), &view) ? view.text : std::string();
}

// "0%" to "100%": the text of a progress figure.
bool ReadsAsPercent(const std::string& text, int* value = nullptr) {
    if (text.size() < 2 || text.size() > 4 || text.back() != '%') return false;
    int number = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number > 100) return false;
    if (value != nullptr) *value = number;
    return true;
}

bool IsButton(WindowKind kind) {
    return kind == WindowKind::kPushButton || kind == WindowKind::kRadioButton || kind == WindowKind::kCheckBox;
}

// The child widgets a reader sees in a widget: not windows of their own, not a
// control whose layer window is gone (its widget is deleted later).
std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || widget->isWindow() || qobject_cast<QMenu*>(widget) != nullptr) continue;
        if (KindOf(widget) && HandleOf(widget) == 0) continue;
        children.push_back(widget);
    }
    return children;
}

// The group box whose frame holds `control` (buttons and static texts only:
// the controls whose descriptions are made here), nullptr for none.
QWidget* GroupOf(const QWidget* control) {
    std::optional<WindowKind> kind = KindOf(control);
    if (!kind || !(IsButton(*kind) || *kind == WindowKind::kStaticText) || control->parentWidget() == nullptr) {
        return nullptr;
    }
    for (QWidget* sibling : ChildWidgets(control->parentWidget())) {
        if (KindOf(sibling) == WindowKind::kGroupBox && sibling->geometry().contains(control->geometry())) {
            return sibling;
        }
    }
    return nullptr;
}

std::vector<QWidget*> MembersOf(const QWidget* group) {
    std::vector<QWidget*> members;
    if (group->parentWidget() == nullptr) return members;
    for (QWidget* sibling : ChildWidgets(group->parentWidget())) {
        if (GroupOf(sibling) == group) members.push_back(sibling);
    }
    return members;
}

// What a widget shows to readers as its children: its child widgets, less
// those a group box among them holds (they are the group box's).
std::vector<QWidget*> ReadersChildren(const QWidget* widget) {
    if (KindOf(widget) == WindowKind::kGroupBox) return MembersOf(widget);
    std::vector<QWidget*> children;
    for (QWidget* child : ChildWidgets(widget)) {
        if (GroupOf(child) == nullptr) children.push_back(child);
    }
    return children;
}

// The static text that names control `handle` of `dialog`: the nearest one
// before it in the dialog's order, looking past other edits and push buttons
// (they name nothing but themselves); 0 for none.
HWND LabelOf(HWND dialog, HWND handle) {
    HWND label = 0;
    for (HWND child : ChildWindows(dialog)) {
        if (child == handle) return label;
        WindowView view;
        if (!GetWindowView(child, &view)) continue;
        if (view.kind == WindowKind::kStaticText && !ReadsAsPercent(view.text)) {
            label = child;
        } else if (view.kind != WindowKind::kEdit && view.kind != WindowKind::kPushButton) {
            label = 0;
        }
    }
    return 0;
}

QWidget* SiblingShowing(const QWidget* control, HWND handle) {
    if (handle == 0 || control->parentWidget() == nullptr) return nullptr;
    for (QWidget* sibling : ChildWidgets(control->parentWidget())) {
        if (HandleOf(sibling) == handle) return sibling;
    }
    return nullptr;
}

// A widget that shows readers a list of children of its own choosing.
class ParentAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(ReadersChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        std::vector<QWidget*> children = ReadersChildren(widget());
        if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        std::vector<QWidget*> children = ReadersChildren(widget());
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i] == child->object()) return static_cast<int>(i);
        }
        return -1;
    }
};

// A top-level window of the layer: the main window a frame, a dialog a dialog.
class TopLevelAccessible : public ParentAccessible {
public:
    TopLevelAccessible(QWidget* window, QAccessible::Role role) : ParentAccessible(window, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return ParentAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = ParentAccessible::state();
        state.active = widget()->isActiveWindow();
        // DialogBox disables the owner while it runs: the dialog is modal.
        WindowView view, owner;
        if (role() == QAccessible::Dialog && GetWindowView(HandleOf(widget()), &view) &&
            GetWindowView(view.owner, &owner) && !owner.enabled) {
            state.modal = true;
        }
        return state;
    }
};

// A group box: a panel named by its title, holding what its frame holds.
class GroupAccessible : public ParentAccessible {
public:
    explicit GroupAccessible(QWidget* group) : ParentAccessible(group, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return WithoutMnemonic(LayerText(widget()));
        return ParentAccessible::text(t);
    }
};

// What buttons and statics share: their place in a group box.
class ControlAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessibleInterface* parent() const override {
        if (QWidget* group = GroupOf(widget())) return QAccessible::queryAccessibleInterface(group);
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Push buttons, radio buttons and check boxes: named by their text without the
// mnemonic, which is their key (Alt and the letter), pressed as a click is.
class ButtonAccessible : public ControlAccessible {
public:
    ButtonAccessible(QWidget* button, WindowKind kind)
        : ControlAccessible(button, kind == WindowKind::kRadioButton ? QAccessible::RadioButton
                                    : kind == WindowKind::kCheckBox  ? QAccessible::CheckBox
                                                                     : QAccessible::PushButton) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: return WithoutMnemonic(LayerText(widget()));
            case QAccessible::Accelerator: return Shortcut();
            default: return ControlAccessible::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = ControlAccessible::state();
        auto* button = static_cast<QAbstractButton*>(widget());
        if (role() != QAccessible::PushButton) {
            state.checkable = true;
            state.checked = button->isChecked();
        } else if (auto* push = qobject_cast<QPushButton*>(button); push != nullptr && push->isDefault()) {
            state.defaultButton = true;
        }
        // The layer, not Qt's focus policy, moves the focus here (Tab, a click).
        state.focusable = widget()->isEnabled();
        return state;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction() && widget()->isEnabled()) {
            static_cast<QAbstractButton*>(widget())->click();
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != QAccessibleActionInterface::pressAction() || Shortcut().isEmpty()) return {};
        return {Shortcut()};
    }

private:
    QString Shortcut() const {
        QChar letter = MnemonicOf(LayerText(widget()));
        return letter.isNull() ? QString() : QStringLiteral("Alt+") + letter.toUpper();
    }
};

// A static text: a label (of the fields after it), or a progress figure.
class StaticAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit StaticAccessible(QWidget* label) : ControlAccessible(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return ReadsAsPercent(LayerText(widget())) ? QAccessible::ProgressBar : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        std::string text = LayerText(widget());
        if (t == QAccessible::Name) {
            if (!ReadsAsPercent(text)) return WithoutMnemonic(text);
            // A progress bar is named by the label before it ("converting...").
            WindowView view;
            HWND label = GetWindowView(HandleOf(widget()), &view) ? LabelOf(view.parent, view.handle) : 0;
            return label != 0 ? WithoutMnemonic(LayerText(SiblingShowing(widget(), label))) : QString();
        }
        if (t == QAccessible::Value && ReadsAsPercent(text)) return QString::fromStdString(text);
        return ControlAccessible::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = ControlAccessible::relations(match);
        WindowView view;
        if (!GetWindowView(HandleOf(widget()), &view)) return found;
        if (match & QAccessible::Labelled) {
            // The field it is the label of (an edit finds its label the same way,
            // through the buddy), and the progress bars it names.
            if (QWidget* buddy = static_cast<QLabel*>(widget())->buddy()) {
                found.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled});
            }
            for (QWidget* sibling : ChildWidgets(widget()->parentWidget())) {
                if (KindOf(sibling) == WindowKind::kStaticText && ReadsAsPercent(LayerText(sibling)) &&
                    LabelOf(view.parent, HandleOf(sibling)) == view.handle) {
                    found.append({QAccessible::queryAccessibleInterface(sibling), QAccessible::Labelled});
                }
            }
        }
        if ((match & QAccessible::Label) && ReadsAsPercent(view.text)) {
            if (QWidget* label = SiblingShowing(widget(), LabelOf(view.parent, view.handle))) {
                found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
            }
        }
        return found;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && role() == QAccessible::ProgressBar) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return ControlAccessible::interface_cast(type);
    }

    QVariant currentValue() const override {
        int value = 0;
        return ReadsAsPercent(LayerText(widget()), &value) ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}  // the job's figure, not the reader's
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// The client area of a window of the program's own class: the picture the
// program paints there, named after its window ("PIXADOR - A:\PIC.SC8").
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* client) : QAccessibleWidget(client, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->window()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* DescribeLayerWidget(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* application = qobject_cast<ApplicationWindow*>(widget)) {
        return new TopLevelAccessible(application, QAccessible::Window);
    }
    if (auto* dialog = qobject_cast<DialogWindow*>(widget)) return new TopLevelAccessible(dialog, QAccessible::Dialog);
    if (qobject_cast<ClientArea*>(widget) != nullptr) return new PictureAccessible(widget);
    std::optional<WindowKind> kind = KindOf(widget);
    if (!kind) return nullptr;
    if (IsButton(*kind)) return new ButtonAccessible(widget, *kind);
    if (*kind == WindowKind::kGroupBox) return new GroupAccessible(widget);
    if (*kind == WindowKind::kStaticText) return new StaticAccessible(widget);
    return nullptr;  // edits, icons and frames: Qt's own descriptions
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    QAccessible::installFactory(DescribeLayerWidget);
    installed = true;
}

void LabelFields(QWidget* container) {
    for (QObject* child : container->children()) {
        auto* control = qobject_cast<QLineEdit*>(child);
        if (control == nullptr || KindOf(control) != WindowKind::kEdit) continue;
        WindowView view;
        if (!GetWindowView(HandleOf(control), &view)) continue;
        HWND label = LabelOf(view.parent, view.handle);
        QWidget* labelWidget = SiblingShowing(control, label);
        control->setAccessibleName(label != 0 ? WithoutMnemonic(LayerText(labelWidget)) : QString());
        // Qt's own edit description finds its Label relation through the label's
        // buddy: the field right after the label (the one its mnemonic reaches).
        // A label that shows a '&' of its own is left without one, since a buddy
        // would make that '&' a Qt shortcut.
        auto* qtLabel = qobject_cast<QLabel*>(labelWidget);
        if (qtLabel == nullptr || qtLabel->text().contains(u'&')) continue;
        if (qtLabel->buddy() == nullptr || LabelOf(view.parent, HandleOf(qtLabel->buddy())) != label) {
            qtLabel->setBuddy(control);
        }
    }
}

void TellReadersTextChanged(QWidget* control) {
    if (!QAccessible::isActive()) return;
    if (KindOf(control) == WindowKind::kStaticText) {
        int value = 0;
        if (ReadsAsPercent(LayerText(control), &value)) {
            QAccessibleValueChangeEvent event(control, value);
            QAccessible::updateAccessibility(&event);
            return;
        }
    }
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace win16::qt
