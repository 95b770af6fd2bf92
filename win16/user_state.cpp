// The layer's tables, the null presentation, and the helpers every USER file uses.
#include "win16/user_state.h"

#include <algorithm>
#include <cctype>

#include "win16/message_observer.h"
#include "win16/user_resources.h"

namespace win16 {
namespace detail {
namespace {

constexpr WORD kFirstHandle = 0x0040;

struct HandleTable {
    // One slot for each 16-bit value, so a WORD index cannot run past the end and the lookups need
    // no bounds check.
    std::vector<HandleKind> kinds = std::vector<HandleKind>(0x10000, HandleKind::kFree);
    WORD next = kFirstHandle;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// Shows nothing and never blocks: the layer's answer when no presentation is set.
class NullPresentation final : public Presentation {
public:
    void WindowCreated(HWND) override {}
    void WindowChanged(HWND, unsigned) override {}
    void WindowDestroyed(HWND) override {}
    void SurfaceChanged(HWND, const RECT&) override {}
    // Each answer is a button of its box, so MessageBox passes it through unchanged; MB_OK and
    // MB_OKCANCEL share the default.
    int ShowMessageBox(const MessageBoxRequest& request) override {
        switch (request.style & MB_TYPEMASK) {
            case MB_ABORTRETRYIGNORE: return IDABORT;
            case MB_YESNOCANCEL:
            case MB_YESNO: return IDYES;
            case MB_RETRYCANCEL: return IDRETRY;
            default: return IDOK;
        }
    }
    OpenDialogAnswer RunOpenDialog(const OpenDialogRequest&) override { return {}; }
    void Beep(UINT) override {}
    bool ShowHelp(const HelpRequest&) override { return false; }
    // GetMessage calls this when no message matches. Posting WM_QUIT lets an unfiltered call
    // return FALSE instead of waiting for input that cannot come.
    void WaitForInput() override { PostQuitMessage(0); }
    void PollInput() override {}
};

NullPresentation& NullOne() {
    static NullPresentation presentation;
    return presentation;
}

// Only the pointer is kept, so the presentation must outlive its use here; null selects NullOne().
Presentation* g_presentation = nullptr;

struct Observers {
    std::vector<std::pair<int, MessageObserver>> list;
    int nextId = 1;
};
Observers& TheObservers() {
    static Observers observers;
    return observers;
}

}  // namespace

// Searches onward from the last handle given out, so a freed 0x0040 is passed over while the
// counter moves on from 0x0041. Returns 0 when every slot is taken, which callers must check.
WORD NewHandle(HandleKind kind) {
    HandleTable& table = Handles();
    for (int tries = 0; tries < 0x10000; ++tries) {
        WORD candidate = table.next;
        table.next = static_cast<WORD>(table.next + 1);
        // After 0xFFFF the cast wraps to 0, which is lifted back to the first permitted handle.
        if (table.next < kFirstHandle) table.next = kFirstHandle;
        if (candidate >= kFirstHandle && table.kinds[candidate] == HandleKind::kFree) {
            table.kinds[candidate] = kind;
            return candidate;
        }
    }
    return 0;
}

void FreeHandle(WORD handle) { Handles().kinds[handle] = HandleKind::kFree; }

bool HandleIs(WORD handle, HandleKind kind) {
    return handle != 0 && Handles().kinds[handle] == kind;
}

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// The record is held by unique_ptr, so the pointer survives other windows being added but not this
// window's removal. Look it up again after anything that may run a window procedure.
Window* FindWindowRecord(HWND window) {
    if (!HandleIs(window, HandleKind::kWindow)) return nullptr;
    auto& windows = TheDesktop().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

// A child whose parent has no record is returned itself; null gives null.
Window* TopLevelOf(Window* window) {
    while (window != nullptr && window->IsChild()) {
        Window* parent = FindWindowRecord(window->parent);
        if (parent == nullptr) break;
        window = parent;
    }
    return window;
}

Presentation& Present() { return g_presentation != nullptr ? *g_presentation : NullOne(); }

void Notify(HWND window, unsigned what) {
    if (FindWindowRecord(window) != nullptr) Present().WindowChanged(window, what);
}

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr || record->procedure == nullptr) return 0;
    // Read before the observers run, since one of them may cause the record to be freed; `record`
    // is not touched after that point.
    WNDPROC procedure = record->procedure;
    // A dialog's own procedure hears nothing before WM_INITDIALOG; neither do observers.
    bool heard = record->kind != WindowKind::kDialog || record->dialogProcedure != nullptr ||
                 !TheDesktop().makingDialog;
    if (heard) {
        // Copied: an observer may remove itself.
        auto observers = TheObservers().list;
        for (auto& [id, observer] : observers) observer(window, message, wParam, lParam);
    }
    return procedure(window, message, wParam, lParam);
}

std::string UpperAscii(const std::string& text) {
    std::string upper = text;
    // The cast to unsigned char matters: std::toupper is undefined for the negative values that a
    // signed char gives bytes above 0x7F.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

int CopyTextOut(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // One byte is kept for the terminator. Five bytes 61 62 63 C3 A9 into size 5 start at length
    // 4; byte 4 is a continuation, so length drops to 3 and only 61 62 63 are copied.
    size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    // Step back over continuation bytes (10xxxxxx) so no character is split.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// The leading byte carries the sequence length and the top bits, each later byte six more: 0x20AC
// becomes E2 82 AC. Values from 0x110000 up give an empty string.
std::string Utf8FromCodePoint(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Right and bottom are exclusive, so equal edges enclose nothing; inverted rectangles count as
// empty too.
bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give inverted edges; callers get all zeros instead.
    if (RectEmpty(r)) return RECT{};
    return r;
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty operand is skipped, or its zeros would pull the result to the origin: RECT{} with
    // {50,50,60,60} must stay {50,50,60,60}.
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Climbs parent links only and stops at the first window that is not a child, so an owner does not
// count as an ancestor.
bool IsDescendant(HWND ancestor, HWND window) {
    Window* record = FindWindowRecord(window);
    while (record != nullptr) {
        if (record->handle == ancestor) return true;
        if (!record->IsChild()) return false;
        record = FindWindowRecord(record->parent);
    }
    return false;
}

}  // namespace detail

void SetPresentation(Presentation* presentation) { detail::g_presentation = presentation; }

Presentation& CurrentPresentation() { return detail::Present(); }

int AddMessageObserver(MessageObserver observer) {
    auto& observers = detail::TheObservers();
    // Ids are not reused after a removal, so an old id cannot remove a newer observer.
    int id = observers.nextId++;
    observers.list.emplace_back(id, std::move(observer));
    return id;
}

void RemoveMessageObserver(int id) {
    auto& list = detail::TheObservers().list;
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

// Drops the windows without sending them messages or telling the presentation, and invalidates
// every Window pointer still held. The presentation and the observer list are not cleared here.
void ResetWindowLayer() {
    using namespace detail;
    Desktop& desktop = TheDesktop();
    // Must precede windows.clear(), as the map's keys are the handles to free. The table's `next`
    // is left alone, so old handles are not given out again at once.
    for (auto& [handle, window] : desktop.windows) FreeHandle(handle);
    desktop.windows.clear();
    desktop.classes.clear();
    desktop.zOrder.clear();
    desktop.queue.clear();
    desktop.quitPosted = false;
    desktop.quitCode = 0;
    desktop.focus = 0;
    desktop.active = 0;
    std::fill(std::begin(desktop.keyState), std::end(desktop.keyState), BYTE{0});
    desktop.lastKey = MSG{};
    desktop.lastKeyCharacter = 0;
    desktop.nextDefaultPosition = 0;
    desktop.modalCalls = 0;
    desktop.menuKeyAlone = false;
    ResetMenus();
    ResetDrops();
    ResetIcons();
    ResetGdi();
    // Has to follow classes.clear(), which would throw away classes registered before it.
    RegisterSystemClasses();
}

}  // namespace win16
