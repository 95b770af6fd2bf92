// Dialog boxes from templates: making the dialog and its controls in dialog
// units, the dialog window's procedure, DialogBox's modal loop, CreateDialog.
#include <algorithm>

#include "win16/user_resources.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

// a · b / c rounded to the nearest, as Windows' MulDiv.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits, so two large ints cannot overflow before the division
    // brings the value back into range.
    long long product = static_cast<long long>(a) * b;
    // Half the divisor is added away from zero, since integer division truncates towards it: 5
    // units at a base width of 7 give (35 + 2) / 4 = 9 for 8.75, and -5 units give -9.
    return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

// Dialog units to pixels: x · base width / 4, y · base height / 8, each of
// position and size converted by itself.
RECT ToPixels(const DialogFontMetrics& units, int x, int y, int cx, int cy) {
    int left = MulDiv(x, units.averageWidth, 4);
    int top = MulDiv(y, units.height, 8);
    // The width is rounded apart from the left edge, so controls with equal cx come out equally
    // wide wherever they stand. At base width 7, x = 3 and cx = 3 give 5 and 5 + 5 = 10, while
    // converting the sum 6 would give 11.
    return RECT{left, top, left + MulDiv(cx, units.averageWidth, 4), top + MulDiv(cy, units.height, 8)};
}

std::string ControlText(const DialogItemTemplate& item) {
    // A numeric text is a resource number, not a caption, so the control starts with an empty
    // text.
    return item.text.isNumber ? std::string() : item.text.text;
}

bool MakeControl(HWND dialog, const DialogItemTemplate& item, const DialogFontMetrics& units, HINSTANCE instance) {
    auto windowClass = FindClass(item.className);
    // An unknown class fails the control, and MakeDialog then gives up the whole dialog.
    if (windowClass == nullptr) return false;
    RECT r = ToPixels(units, item.x, item.y, item.cx, item.cy);
    // WS_CHILD is forced, whatever the template says, because the id below travels in the menu
    // argument, which holds an id only for child windows.
    DWORD style = item.style | WS_CHILD;
    // For an SS_ICON static the item's text names an icon resource. The window is therefore made
    // with no text, and the icon follows through STM_SETICON once the control exists.
    bool icon = windowClass->kind == WindowKind::kStaticText && (style & SS_TYPEMASK) == SS_ICON;
    HWND control = MakeWindow(item.exStyle, windowClass, icon ? std::string() : ControlText(item), style, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, dialog,
                              static_cast<HMENU>(static_cast<WORD>(item.id)), instance);
    if (control == 0) return false;
    if (icon) {
        const ResourceName& name = item.text;
        HICON picture = LoadIcon(instance, name.isNumber ? MAKEINTRESOURCE(name.number) : name.text.c_str());
        SendMessage(control, STM_SETICON, picture, 0);
    }
    return true;
}

// Handle 0 is no child of the dialog, so the search begins before the first control and can return
// that one too.
HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, 0, FALSE); }

}  // namespace

// The dialog window's procedure: the program's dialog procedure first, and the
// dialog manager's defaults for what it leaves (answers FALSE to).
LRESULT CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(dialog);
    if (w == nullptr) return 0;
    // The field is still null while MakeDialog creates the windows, so messages of that time go
    // straight to DefDlgProc.
    if (DLGPROC procedure = w->dialogProcedure) {
        BOOL handled = procedure(dialog, message, wParam, lParam);
        // FALSE is a real answer here: it tells MakeDialog to leave the focus alone. Passing it on
        // to DefDlgProc would replace it with another result.
        if (message == WM_INITDIALOG) return handled;
        if (handled) return handled;
    }
    return DefDlgProc(dialog, message, wParam, lParam);
}

// Makes the dialog (hidden), its controls, and sends WM_INITDIALOG; shows it when
// the template asks for WS_VISIBLE and `showIfVisible` is set.
HWND MakeDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam,
                bool showIfVisible) {
    if (templateName == nullptr || (owner != 0 && !IsWindow(owner))) return 0;
    const DialogTemplate* dialogTemplate = Resources().Dialog(ResourceNameFromApi(templateName));
    if (dialogTemplate == nullptr) return 0;
    auto dialogClass = FindClass("#32770");
    // A template without a font is measured with the same arguments as GetDialogBaseUnits, so
    // sizes a program works out from that function agree with the dialog's.
    DialogFontMetrics units = dialogTemplate->hasFont
                                  ? Present().MeasureDialogFont(dialogTemplate->faceName, dialogTemplate->pointSize)
                                  : Present().MeasureDialogFont("", 0);
    // Units of zero or less would collapse or mirror every rectangle, so the struct's default
    // values take over.
    if (units.averageWidth <= 0 || units.height <= 0) units = DialogFontMetrics{};

    // The template gives the client area; the position is from the owner's client
    // origin unless DS_ABSALIGN says the screen.
    DWORD style = dialogTemplate->style & ~WS_CHILD;
    RECT client = ToPixels(units, dialogTemplate->x, dialogTemplate->y, dialogTemplate->cx, dialogTemplate->cy);
    // A record that belongs to no window: it carries just enough for ClientInsets to tell the
    // frame's size before the dialog exists.
    Window probe;
    probe.kind = WindowKind::kDialog;
    probe.style = style;
    probe.exStyle = dialogTemplate->exStyle;
    RECT insets = ClientInsets(probe);
    POINT origin{0, 0};
    if (owner != 0 && !(style & DS_ABSALIGN)) {
        if (Window* ownerRecord = FindWindowRecord(owner)) origin = ClientOrigin(*ownerRecord);
    }
    // The frame is added outside the client area. With origin.x 100, client.left 20 and a left
    // inset of 4, the window starts at 116 and its client area at 120.
    RECT outer{origin.x + client.left - insets.left, origin.y + client.top - insets.top,
               origin.x + client.right + insets.right, origin.y + client.bottom + insets.bottom};
    TheDesktop().makingDialog = true;
    HWND dialog = MakeWindow(dialogTemplate->exStyle, dialogClass, dialogTemplate->caption,
                             style & ~WS_VISIBLE, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, owner, 0, instance);
    // Cleared before the result is tested, so a failed creation does not leave the flag set, and
    // the controls are made with it off.
    TheDesktop().makingDialog = false;
    if (dialog == 0) return 0;
    Window* w = FindWindowRecord(dialog);
    w->dialogUnits = units;
    for (const DialogItemTemplate& item : dialogTemplate->items) {
        if (!MakeControl(dialog, item, units, instance)) {
            // One control that fails takes the dialog down. The program's procedure is not
            // installed yet, so it hears nothing of this destruction either.
            DestroyWindow(dialog);
            return 0;
        }
    }
    // The dialog procedure hears nothing of the creation; its first message is
    // WM_INITDIALOG.
    w = FindWindowRecord(dialog);
    w->dialogProcedure = procedure;
    HWND first = FirstTabStop(dialog);
    // wParam carries the control about to get the focus, 0 if there is no tab stop, and lParam the
    // caller's initParam.
    LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, first, initParam);
    // The procedure may destroy the dialog while it handles WM_INITDIALOG. DialogBoxParam turns
    // this 0 into -1.
    if (!IsWindow(dialog)) return 0;
    if (wantsFocus && first != 0) {
        SetFocus(first);
        if (Window* f = FindWindowRecord(first); f != nullptr && f->kind == WindowKind::kEdit) {
            // Selects the whole text, so that typing replaces it.
            SendMessage(first, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        }
    }
    // The template's style is asked because WS_VISIBLE was stripped from the window's own.
    // IsWindow is asked again because the focus change sends messages, which can run program code.
    if (showIfVisible && (dialogTemplate->style & WS_VISIBLE) && IsWindow(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : 0;
}

}  // namespace win16::detail

using namespace win16::detail;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(dialog);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_CLOSE: {
            // The close box is Cancel, unless the dialog's Cancel is disabled.
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel != 0 && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            // This only reports a cancel and destroys nothing: the dialog closes when the
            // program's procedure acts on IDCANCEL. Without a Cancel button the command still goes
            // out, with handle 0.
            SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
            return 0;
        }
        case WM_SETFOCUS: {
            // The focus belongs on a control: the last one that had it, else the first tab stop.
            HWND target = w->lastFocus != dialog && IsChild(dialog, w->lastFocus) ? w->lastFocus : 0;
            if (target == 0) target = GetNextDlgTabItem(dialog, 0, FALSE);
            if (target != 0) SetFocus(target);
            return 0;
        }
        case DM_GETDEFID:
            for (HWND child : w->children) {
                Window* c = FindWindowRecord(child);
                if (c != nullptr && c->kind == win16::WindowKind::kPushButton && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    // The marker in the high word tells a default button whose id is 0 from the
                    // plain 0 returned when there is none.
                    return MAKELONG(c->id, DC_HASDEFID);
                }
            }
            return 0;
        case DM_SETDEFID:
            for (HWND child : w->children) {
                Window* c = FindWindowRecord(child);
                if (c == nullptr || c->kind != win16::WindowKind::kPushButton) continue;
                // One pass sets the new default and clears the old one. An id that matches no push
                // button leaves the dialog without a default.
                SendMessage(child, BM_SETSTYLE, c->id == static_cast<short>(wParam) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
            }
            return TRUE;
        case WM_NEXTDLGCTL: {
            // A nonzero low word of lParam makes wParam a window handle; otherwise wParam is a
            // direction, nonzero for the previous tab stop.
            HWND target = LOWORD(lParam) ? wParam : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
            if (target != 0) {
                SetFocus(target);
                Window* t = FindWindowRecord(target);
                if (t != nullptr && t->kind == win16::WindowKind::kEdit) SendMessage(target, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
            }
            return 0;
        }
        default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    // Passes false so that WS_VISIBLE in the template does not show the dialog before the owner is
    // disabled below.
    HWND dialog = MakeDialog(instance, templateName, owner, procedure, initParam, false);
    if (dialog == 0) return -1;
    HWND disabled = 0;
    // Only a window that was enabled is disabled and remembered. A nested dialog whose owner is
    // already disabled therefore does not enable it on leaving.
    if (Window* top = TopLevelOf(FindWindowRecord(owner)); top != nullptr && top->Enabled()) {
        disabled = top->handle;
        EnableWindow(disabled, FALSE);
    }
    Window* w = FindWindowRecord(dialog);
    // If EndDialog was called during WM_INITDIALOG, the dialog is never shown, and the loop
    // returns its result before fetching a message.
    if (w != nullptr && !w->dialogEnded) ShowWindow(dialog, SW_SHOWNORMAL);

    int result = 0;
    for (;;) {
        w = FindWindowRecord(dialog);
        if (w == nullptr) break;  // destroyed under us: no result
        // Tested before each GetMessage, which can block: an EndDialog made while the last message
        // was dispatched ends the loop without waiting for another.
        if (w->dialogEnded) {
            result = w->dialogResult;
            break;
        }
        MSG message;
        if (!GetMessage(&message, 0, 0, 0)) {
            // The program is quitting: leave the dialog and let the caller's loop see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Messages for the program's other windows are dispatched here too, so they go on painting
        // while the dialog is up.
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    // The owner first, so that it is there to take the activation back.
    if (disabled != 0 && IsWindow(disabled)) EnableWindow(disabled, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC procedure) {
    // The step through void (*)() only changes the pointer's type. The procedure is later called
    // as a DLGPROC, so it must really have that signature.
    return DialogBoxParam(instance, templateName, owner, reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(procedure)), 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    // Returns without a loop of its own, so the caller's message loop must call IsDialogMessage
    // for the dialog's keys to work.
    return MakeDialog(instance, templateName, owner, procedure, initParam, true);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return CreateDialogParam(instance, templateName, owner, procedure, 0);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC procedure) {
    return CreateDialogParam(instance, templateName, owner, reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(procedure)), 0);
}

void EndDialog(HWND dialog, int result) {
    Window* w = FindWindowRecord(dialog);
    if (w == nullptr || w->kind != win16::WindowKind::kDialog) return;
    // Only leaves a mark that DialogBoxParam's loop picks up. The window and its controls stay
    // usable for the rest of the handler, and a second call before then replaces the result.
    w->dialogEnded = true;
    w->dialogResult = result;
}

LONG GetDialogBaseUnits() {
    win16::DialogFontMetrics units = Present().MeasureDialogFont("", 0);
    return MAKELONG(units.averageWidth, units.height);
}
