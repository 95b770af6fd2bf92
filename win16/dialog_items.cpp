// A dialog's controls by id: texts, numbers, checks, messages.
#include <cstdio>
#include <cstdlib>

#include "win16/user_state.h"

using namespace win16::detail;

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = FindWindowRecord(dialog);
    if (d == nullptr) return 0;
    for (HWND child : d->children) {
        Window* c = FindWindowRecord(child);
        // Ids compare as signed 16-bit values, so 0xFFFF and -1 are the same id. Of several
        // controls sharing one, the first child wins.
        if (c != nullptr && static_cast<short>(c->id) == static_cast<short>(id)) return child;
    }
    return 0;
}

int GetDlgCtrlID(HWND control) {
    Window* c = FindWindowRecord(control);
    return (c == nullptr || !c->IsChild()) ? 0 : c->id;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    if (control != 0) SetWindowText(control, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Set first, so that each early return below reports failure; the pointer may be null.
    if (translated) *translated = FALSE;
    Window* c = FindWindowRecord(GetDlgItem(dialog, id));
    if (c == nullptr || c->text.empty()) return 0;
    char* end = nullptr;
    long value = std::strtol(c->text.c_str(), &end, 10);
    // The whole text must be the number: "12x" fails, while leading blanks pass because strtol
    // skips them. Accepted are 0 to 65535, and down to -32768 when signed.
    if (end == nullptr || *end != '\0' || (!isSigned && value < 0) || value > 65535 || value < -32768) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    // A signed value is cut to 16 bits first: 0xFFFF is written as "-1", or as "65535" when
    // unsigned.
    std::snprintf(text, sizeof text, isSigned ? "%d" : "%u", isSigned ? static_cast<short>(value) : value);
    SetDlgItemText(dialog, id, text);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control answers 0, which IsDlgButtonChecked passes on as unchecked.
    return control == 0 ? 0 : SendMessage(control, message, wParam, lParam);
}

void CheckRadioButton(HWND dialog, int first, int last, int checked) {
    for (int id = first; id <= last; ++id) {
        // Ids in the range without a control are passed over; a `checked` outside the range clears
        // them all.
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
