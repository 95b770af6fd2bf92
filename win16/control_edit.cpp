// The EDIT class, single line: typed characters replace the selection, Backspace
// and Delete remove whole UTF-8 characters, the text and selection are readable.
// Horizontal auto-scrolling is the presentation's to show; the text is not cut
// to the control's width here (ES_AUTOHSCROLL is what every edit of ours has).
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int PreviousBoundary(const std::string& text, int at) {
    if (at <= 0) return 0;
    --at;
    while (at > 0 && IsContinuation(text[at])) --at;
    return at;
}

int NextBoundary(const std::string& text, int at) {
    int size = static_cast<int>(text.size());
    if (at >= size) return size;
    ++at;
    while (at < size && IsContinuation(text[at])) ++at;
    return at;
}

int ToBoundary(const std::string& text, int at) {
    at = std::clamp(at, 0, static_cast<int>(text.size()));
    while (at > 0 && at < static_cast<int>(text.size()) && IsContinuation(text[at])) --at;
    return at;
}

void NotifyParent(Window& edit, WORD code) {
    SendMessage(edit.parent, WM_COMMAND, static_cast<WPARAM>(edit.id), MAKELONG(edit.handle, code));
}

void Select(Window& edit, int start, int end) {
    edit.selectionStart = ToBoundary(edit.text, start);
    edit.selectionEnd = ToBoundary(edit.text, end);
    Notify(edit.handle, kChangedSelection);
}

// Replaces the selection by `insert` and leaves the caret after it.
void ReplaceSelection(HWND handle, const std::string& insert) {
    Window* edit = FindWindowRecord(handle);
    if (edit == nullptr) return;
    int start = std::min(edit->selectionStart, edit->selectionEnd);
    int end = std::max(edit->selectionStart, edit->selectionEnd);
    size_t newSize = edit->text.size() - static_cast<size_t>(end - start) + insert.size();
    if (!insert.empty() && newSize > static_cast<size_t>(edit->textLimit)) {
        MessageBeep(0);
        NotifyParent(*edit, EN_MAXTEXT);
        return;
    }
    edit->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    int caret = start + static_cast<int>(insert.size());
    edit->selectionStart = edit->selectionEnd = caret;
    Notify(handle, kChangedText | kChangedSelection);
    NotifyParent(*edit, EN_CHANGE);
}

}  // namespace

void SetEditText(Window& edit, const std::string& text, bool notify) {
    edit.text = text;
    edit.selectionStart = edit.selectionEnd = 0;
    Notify(edit.handle, kChangedText | kChangedSelection);
    if (notify) NotifyParent(edit, EN_CHANGE);
}

LRESULT CALLBACK EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* edit = FindWindowRecord(handle);
    if (edit == nullptr) return 0;
    int caret = edit->selectionEnd;
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            SetFocus(handle);
            if ((edit = FindWindowRecord(handle)) != nullptr) {
                int end = static_cast<int>(edit->text.size());
                Select(*edit, end, end);
            }
            return 0;
        case WM_CHAR: {
            if (edit->style & ES_READONLY) return 0;
            char32_t c = wParam;
            if (c == '\b') {
                if (edit->selectionStart == edit->selectionEnd) {
                    edit->selectionStart = PreviousBoundary(edit->text, caret);
                }
                ReplaceSelection(handle, "");
            } else if (c >= 0x20 && c != 0x7F) {
                ReplaceSelection(handle, Utf8FromCodePoint(c));
            }
            return 0;
        }
        case WM_KEYDOWN: {
            int size = static_cast<int>(edit->text.size());
            switch (wParam) {
                case VK_LEFT: caret = PreviousBoundary(edit->text, caret); break;
                case VK_RIGHT: caret = NextBoundary(edit->text, caret); break;
                case VK_HOME: caret = 0; break;
                case VK_END: caret = size; break;
                case VK_DELETE:
                    if (!(edit->style & ES_READONLY)) {
                        if (edit->selectionStart == edit->selectionEnd) {
                            edit->selectionEnd = NextBoundary(edit->text, caret);
                        }
                        ReplaceSelection(handle, "");
                    }
                    return 0;
                default: return 0;
            }
            Select(*edit, caret, caret);
            return 0;
        }
        case EM_GETSEL: return MAKELONG(edit->selectionStart, edit->selectionEnd);
        case EM_SETSEL: {
            int start = static_cast<short>(LOWORD(lParam));
            int end = static_cast<short>(HIWORD(lParam));
            int size = static_cast<int>(edit->text.size());
            if (end < 0 || HIWORD(lParam) == 0xFFFF) end = size;
            if (start < 0) start = size;
            Select(*edit, start, end);
            return 0;
        }
        case EM_LIMITTEXT: edit->textLimit = wParam == 0 ? 30000 : wParam; return 0;
        case EM_GETLINECOUNT: return 1;
        case WM_SETFOCUS: NotifyParent(*edit, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(*edit, EN_KILLFOCUS); return 0;
        default: return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace win16::detail
