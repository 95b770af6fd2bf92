// The table of the presentation: which real widget shows which layer window, and
// the key and activation events that the widgets do not handle themselves.
#include "win16/qt/qt_presentation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "win16/qt/accessibility.h"
#include "win16/qt/application_window.h"
#include "win16/qt/controls.h"
#include "win16/qt/dialog_font.h"
#include "win16/qt/dialog_window.h"
#include "win16/qt/handed_input.h"
#include "win16/qt/key_codes.h"
#include "win16/qt/message_box.h"
#include "win16/qt/open_dialog.h"
#include "win16/qt/x11_keymap.h"
#include "win16/user.h"

namespace win16::qt {

namespace {

// The keys a dialog's manager handles even while an edit has the focus (the
// rest the edit takes itself, input methods included, and hands in as text).
bool IsDialogKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: return true;
        default: return (event.modifiers() & Qt::AltModifier) != 0;
    }
}

bool IsKindOf(const QWidget* widget, WindowKind kind) {
    QVariant value = widget->property("win16_kind");
    return value.isValid() && value.toInt() == static_cast<int>(kind);
}

// An open menu, or a menu bar that has the keyboard (after F10 or Alt), keeps
// the keys pressed meanwhile: Left and Right go to the neighbouring popup, and
// nothing reaches the window behind it.
bool MenuHasKeyboard(const QWidget* target) {
    return QApplication::activePopupWidget() != nullptr || qobject_cast<const QMenuBar*>(target) != nullptr ||
           qobject_cast<const QMenu*>(target) != nullptr;
}

}  // namespace

QtPresentation::QtPresentation() : nextDialogFont_(DialogFont("", 0)) {
    // A widget that has a window-system window of its own (the client area)
    // gives none to its siblings: every such window is made, described to the
    // window manager, synchronised and painted on its own (the menu bar's would
    // be one of them), and the parts of a window never overlap.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    systemFont_ = std::async(std::launch::async, [] { return MeasureFont(DialogFont("", 0)); });
    qApp->installEventFilter(this);
    WatchKeyboardMapChanges();
    InstallAccessibility();
}

QtPresentation::~QtPresentation() {
    qApp->removeEventFilter(this);
    for (auto& [handle, shown] : shown_) {
        if (shown.topLevel != nullptr && shown.widget) delete shown.widget.data();
    }
}

HWND QtPresentation::WindowOf(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        QVariant value = object->property("win16_hwnd");
        if (value.isValid()) return static_cast<HWND>(value.toInt());
        if (auto* widget = qobject_cast<const QWidget*>(object); widget != nullptr && widget->isWindow()) break;
    }
    return 0;
}

QWidget* QtPresentation::WidgetOf(HWND window) {
    auto found = shown_.find(window);
    if (found == shown_.end() && !pendingDialogs_.empty()) {
        BuildPendingDialogs();  // it may be one of them, or one of their controls
        found = shown_.find(window);
    }
    return found != shown_.end() ? found->second.widget.data() : nullptr;
}

TopLevelWindow* QtPresentation::TopLevelOf(HWND window) const {
    auto found = shown_.find(window);
    if (found == shown_.end() || !found->second.widget) return nullptr;
    return found->second.topLevel;
}

QWidget* QtPresentation::OwnerWidget(HWND owner) {
    QWidget* widget = WidgetOf(owner);
    return widget != nullptr ? widget->window() : nullptr;
}

void QtPresentation::WindowCreated(HWND window) {
    WindowView view;
    if (!GetWindowView(window, &view)) return;
    if (!(view.style & WS_CHILD)) {
        if (view.kind == WindowKind::kDialog) {
            // Built when Qt could first show it: a job's progress dialog that is
            // gone before Qt takes its events again was never on the screen.
            pendingDialogs_.emplace_back(window, nextDialogFont_);
            return;
        }
        ShowTopLevel(window, view, new ApplicationWindow(window));
        return;
    }
    // A control of a dialog still to be built comes with it.
    if (TopLevelWindow* parent = TopLevelOf(view.parent)) {
        if (CreateShownControl(view, parent)) LabelFields(parent->Container());
    }
}

void QtPresentation::ShowTopLevel(HWND window, const WindowView& view, TopLevelWindow* topLevel) {
    shown_[window] = Shown{topLevel, topLevel};
    if (view.owner != 0) topLevel->SetOwner(OwnerWidget(view.owner));
    Apply(window, ~0u);
}

bool QtPresentation::CreateShownControl(const WindowView& view, TopLevelWindow* parent) {
    QWidget* control = CreateControl(view, parent->Container());
    if (control == nullptr) return false;
    shown_[view.handle] = Shown{control, nullptr};
    Apply(view.handle, ~0u);
    return true;
}

void QtPresentation::BuildPendingDialogs() {
    while (!pendingDialogs_.empty()) {
        auto [window, font] = pendingDialogs_.front();
        pendingDialogs_.pop_front();
        WindowView view;
        if (!GetWindowView(window, &view)) continue;
        auto* dialog = new DialogWindow(window, view, font);
        // Its controls first, in the layer's order (the tab order), then the
        // dialog's own state: it is shown with all of them in place.
        for (HWND child : ChildWindows(window)) {
            WindowView control;
            if (GetWindowView(child, &control)) CreateShownControl(control, dialog);
        }
        LabelFields(dialog->Container());
        ShowTopLevel(window, view, dialog);
    }
}

void QtPresentation::Apply(HWND window, unsigned what) {
    auto found = shown_.find(window);
    if (found == shown_.end() || !found->second.widget) return;
    WindowView view;
    if (!GetWindowView(window, &view)) return;
    if (TopLevelWindow* topLevel = found->second.topLevel) {
        topLevel->Update(view, what);
        // A main window just shown is given the next turn of the poll to get
        // its contents: a job it starts (the View of a file named at start)
        // that ends by then shows its result as the window's first picture.
        if ((what & kChangedShown) && view.visible && view.kind != WindowKind::kDialog) lastPoll_.start();
        if ((what & kChangedFocus) && view.focused) topLevel->Container()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only a move needs the parent's client origin (a new text, the common
    // change, comes many times a second from a progress dialog).
    QPoint origin;
    if (what & kChangedGeometry) {
        WindowView parent;
        if (!GetWindowView(view.parent, &parent)) return;
        origin = QPoint(parent.clientRect.left, parent.clientRect.top);
    }
    UpdateControl(found->second.widget, view, what, origin);
    if (what & kChangedText) {
        TellReadersTextChanged(found->second.widget);
        // A label's new text names the fields after it.
        if (view.kind == WindowKind::kStaticText && !view.text.empty() && view.text.back() != '%') {
            LabelFields(found->second.widget->parentWidget());
        }
    }
}

void QtPresentation::WindowChanged(HWND window, unsigned what) {
    if (what == kChangedText) {
        auto found = shown_.find(window);
        if (found != shown_.end() && found->second.topLevel == nullptr &&
            qobject_cast<QLabel*>(found->second.widget) != nullptr) {
            // Given to Qt before its next event: the same turn of the loop that
            // would have drawn it.
            if (pendingLabelTexts_.empty()) {
                QMetaObject::invokeMethod(this, &QtPresentation::ApplyPendingLabelTexts, Qt::QueuedConnection);
            }
            pendingLabelTexts_.insert(window);
            return;
        }
    }
    Apply(window, what);
}

void QtPresentation::ApplyPendingLabelTexts() {
    std::set<HWND> labels;
    labels.swap(pendingLabelTexts_);
    for (HWND label : labels) Apply(label, kChangedText);
}

void QtPresentation::WindowDestroyed(HWND window) {
    std::erase_if(pendingDialogs_, [window](const auto& pending) { return pending.first == window; });
    auto found = shown_.find(window);
    if (found == shown_.end()) return;
    QPointer<QWidget> widget = found->second.widget;
    shown_.erase(found);
    if (!widget) return;
    // Later, not now: the widget may be the one whose event is being handled.
    widget->setProperty("win16_hwnd", QVariant());
    widget->hide();
    widget->deleteLater();
}

void QtPresentation::SurfaceChanged(HWND window, const RECT& area) {
    if (TopLevelWindow* topLevel = TopLevelOf(window)) topLevel->SurfaceChanged(area);
}

// When a modal box of Qt's own closes, the window that was active gets the
// keyboard back, as on Windows (without a window manager nobody else would give
// it): the box's owner, or the progress dialog of the job that showed it.
void QtPresentation::ActivateLayersActiveWindow() {
    for (HWND each : TopLevelWindows()) {
        WindowView view;
        if (GetWindowView(each, &view) && view.active) {
            TopLevelWindow* topLevel = TopLevelOf(each);
            if (topLevel != nullptr && topLevel->isVisible()) {
                topLevel->raise();
                topLevel->activateWindow();
            }
            return;
        }
    }
}

int QtPresentation::ShowMessageBox(const MessageBoxRequest& request) {
    BuildPendingDialogs();
    int answer = RunMessageBox(request, OwnerWidget(request.owner));
    ActivateLayersActiveWindow();
    return answer;
}

OpenDialogAnswer QtPresentation::RunOpenDialog(const OpenDialogRequest& request) {
    BuildPendingDialogs();
    OpenDialogAnswer answer = qt::RunOpenDialog(request, OwnerWidget(request.owner));
    ActivateLayersActiveWindow();
    return answer;
}

void QtPresentation::SelectMenuBar(HWND window) {
    if (auto* application = qobject_cast<ApplicationWindow*>(TopLevelOf(window))) application->SelectMenuBar();
}

void QtPresentation::Beep(UINT) { QApplication::beep(); }

bool QtPresentation::ShowHelp(const HelpRequest& request) {
    BuildPendingDialogs();
    return help_.Show(request);
}

void QtPresentation::WaitForInput() {
    BuildPendingDialogs();
    ApplyPendingLabelTexts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unsigned before = InputsHandedIn();
    ReplayDeferredInput();
    while (InputsHandedIn() == before) {
        bool anyShown = false;
        for (auto& [handle, shown] : shown_) {
            if (shown.topLevel != nullptr && shown.widget && shown.widget->isVisible()) anyShown = true;
        }
        if (!anyShown) {
            // No window is left that the user could act on: the program would wait
            // for ever.
            PostQuitMessage(0);
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void QtPresentation::PollInput() {
    // A long job polls after every step, hundreds of times a second: Qt's events,
    // and with them the repaints and their trip to the display, are taken at most
    // 50 times a second, which a person sees as smooth and answers as quickly.
    if (!MessagesWaiting()) ReplayDeferredInput();
    if (lastPoll_.isValid() && lastPoll_.elapsed() < kPollIntervalMs) return;
    lastPoll_.start();
    BuildPendingDialogs();
    ApplyPendingLabelTexts();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

DialogFontMetrics QtPresentation::MeasureDialogFont(const std::string& faceName, int pointSize) {
    nextDialogFont_ = DialogFont(faceName, pointSize);
    // Every dialog of a job measures the same font: it is looked up once.
    auto key = std::make_pair(faceName, pointSize);
    auto known = measuredFonts_.find(key);
    if (known == measuredFonts_.end()) {
        bool system = faceName.empty() && pointSize == 0 && systemFont_.valid();
        known = measuredFonts_.emplace(key, system ? systemFont_.get() : MeasureFont(nextDialogFont_)).first;
    }
    return known->second;
}

void QtPresentation::SyncModifiers(Qt::KeyboardModifiers modifiers) {
    // A Shift or Ctrl pressed while another program had the keyboard never came
    // here; the layer's GetKeyState learns of it before the key it modifies.
    bool shift = (modifiers & Qt::ShiftModifier) != 0;
    if (shift != shiftDown_) {
        shiftDown_ = shift;
        UserKey(0, VK_SHIFT, shift, 0, false);
        NoteInputHandedIn();
    }
    bool control = (modifiers & Qt::ControlModifier) != 0;
    if (control != controlDown_) {
        controlDown_ = control;
        UserKey(0, VK_CONTROL, control, 0, false);
        NoteInputHandedIn();
    }
}

bool QtPresentation::OnKey(QWidget* target, QKeyEvent* event) {
    if (WindowOf(target) == 0) return false;
    bool press = event->type() == QEvent::KeyPress;
    bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    WORD virtualKey = VirtualKeyOf(*event);
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL) {
        if (event->isAutoRepeat() && !press) return true;
        (virtualKey == VK_SHIFT ? shiftDown_ : controlDown_) = press;
        UserKey(0, virtualKey, press, 0, alt);
        NoteInputHandedIn();
        return true;
    }
    // Alt alone belongs to Qt's menu bar.
    if (virtualKey == VK_MENU) return false;
    if (press) {
        if (MenuHasKeyboard(target)) return false;
        char32_t character = CharacterOf(*event);
        if (virtualKey == 0 && character == 0) return false;
        if (IsKindOf(target, WindowKind::kEdit) && !IsDialogKey(*event)) return false;
        SyncModifiers(event->modifiers());
        keysHandedIn_.insert(event->key());
        UserKey(0, virtualKey, true, character, alt);
        NoteInputHandedIn();
        return true;
    }
    if (keysHandedIn_.count(event->key()) == 0) return false;
    if (event->isAutoRepeat()) return true;  // the repeated press follows
    keysHandedIn_.erase(event->key());
    UserKey(0, virtualKey, false, 0, alt);
    NoteInputHandedIn();
    return true;
}

void QtPresentation::OnActivated(QWidget* window) {
    HWND handle = WindowOf(window);
    WindowView view;
    if (handle == 0 || !GetWindowView(handle, &view) || view.active) return;
    bool taken = UserActivated(handle);
    NoteInputHandedIn();
    if (taken || QApplication::activeModalWidget() != nullptr) return;
    // A window the user cannot reach (its modal dialog is up): the layer's
    // active window comes back to the front, as Windows brings the dialog.
    ActivateLayersActiveWindow();
}

bool QtPresentation::DeferredBehindQueue(QObject* target, QEvent* event) {
    // Qt's own windows (a message box, the Open dialog, an open menu) take their
    // keys as they come: the program's queue is not theirs.
    if (replaying_ || WindowOf(target) == 0 || MenuHasKeyboard(qobject_cast<QWidget*>(target))) return false;
    if (deferred_.empty() && !MessagesWaiting()) return false;
    deferred_.emplace_back(event->clone());
    return true;
}

void QtPresentation::ReplayDeferredInput() {
    while (!deferred_.empty() && !MessagesWaiting()) {
        std::unique_ptr<QEvent> event = std::move(deferred_.front());
        deferred_.pop_front();
        QWidget* receiver = KeyReceiver();
        if (receiver == nullptr) continue;
        replaying_ = true;
        QCoreApplication::sendEvent(receiver, event.get());
        replaying_ = false;
        NoteInputHandedIn();
    }
}

bool QtPresentation::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                return DeferredBehindQueue(widget, event) || OnKey(widget, static_cast<QKeyEvent*>(event));
            }
            return false;
        case QEvent::InputMethod:
            return qobject_cast<QWidget*>(watched) != nullptr && DeferredBehindQueue(watched, event);
        case QEvent::MouseButtonPress:
            // A click into an edit: the layer gives it the focus (and Qt places
            // the caret where the user clicked).
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit != nullptr && edit->isEnabled()) {
                if (HWND handle = WindowOf(edit)) {
                    UserClickedControl(handle);
                    NoteInputHandedIn();
                }
            }
            return false;
        case QEvent::WindowActivate:
            if (auto* widget = qobject_cast<TopLevelWindow*>(watched)) OnActivated(widget);
            return false;
        default: return false;
    }
}

}  // namespace win16::qt
