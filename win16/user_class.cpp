// Window classes: RegisterClass, and the predefined classes of the controls and
// of dialog boxes.
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

void AddClass(const char* name, WNDPROC procedure, WindowKind kind, UINT style, HBRUSH background = 0) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->background = background;
    windowClass->name = name;
    windowClass->procedure = procedure;
    windowClass->kind = kind;
    windowClass->style = style;
    TheDesktop().classes[UpperAscii(name)] = windowClass;
}

}  // namespace

void RegisterSystemClasses() {
    AddClass("BUTTON", ButtonProcedure, WindowKind::kPushButton, 0);
    AddClass("EDIT", EditProcedure, WindowKind::kEdit, 0);
    AddClass("STATIC", StaticProcedure, WindowKind::kStaticText, 0);
    // The dialog class's name on Windows.
    AddClass("#32770", DialogProcedure, WindowKind::kDialog, 0, COLOR_WINDOW + 1);
}

std::shared_ptr<const WindowClass> FindClass(const std::string& name) {
    Desktop& desktop = TheDesktop();
    if (desktop.classes.empty()) RegisterSystemClasses();
    auto found = desktop.classes.find(UpperAscii(name));
    return found == desktop.classes.end() ? nullptr : found->second;
}

WindowKind ControlKind(const WindowClass& windowClass, DWORD style) {
    switch (windowClass.kind) {
        case WindowKind::kPushButton:
            switch (style & BS_TYPEMASK) {
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON: return WindowKind::kRadioButton;
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX:
                case BS_3STATE:
                case BS_AUTO3STATE: return WindowKind::kCheckBox;
                case BS_GROUPBOX: return WindowKind::kGroupBox;
                default: return WindowKind::kPushButton;
            }
        case WindowKind::kStaticText:
            switch (style & SS_TYPEMASK) {
                case SS_ICON: return WindowKind::kStaticIcon;
                case SS_BLACKRECT:
                case SS_GRAYRECT:
                case SS_WHITERECT:
                case SS_BLACKFRAME:
                case SS_GRAYFRAME:
                case SS_WHITEFRAME: return WindowKind::kStaticFrame;
                default: return WindowKind::kStaticText;
            }
        default: return windowClass.kind;
    }
}

}  // namespace win16::detail

using namespace win16::detail;

BOOL RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        return FALSE;
    }
    if (FindClass(windowClass->lpszClassName) != nullptr) return FALSE;  // already there
    auto record = std::make_shared<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->instance = windowClass->hInstance;
    record->icon = windowClass->hIcon;
    record->cursor = windowClass->hCursor;
    record->background = windowClass->hbrBackground;
    if (windowClass->lpszMenuName != nullptr) {
        record->hasMenuName = true;
        uintptr_t value = reinterpret_cast<uintptr_t>(windowClass->lpszMenuName);
        if (value < 0x10000) {
            record->menuName.isNumber = true;
            record->menuName.number = static_cast<WORD>(value);
        } else {
            record->menuName.text = windowClass->lpszMenuName;
        }
    }
    record->kind = win16::WindowKind::kApplication;
    TheDesktop().classes[UpperAscii(record->name)] = record;
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (className == nullptr) return FALSE;
    Desktop& desktop = TheDesktop();
    auto found = desktop.classes.find(UpperAscii(className));
    if (found == desktop.classes.end()) return FALSE;
    for (auto& [handle, window] : desktop.windows) {
        if (window->windowClass == found->second) return FALSE;  // still in use
    }
    desktop.classes.erase(found);
    return TRUE;
}
