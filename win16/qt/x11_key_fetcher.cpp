// A second connection to the X server whose thread waits for the keyboard map's
// changes (XKB's MapNotify) and asks at once for the symbols of the few keys a
// change touched.
#include "win16/qt/x11_key_fetcher.h"

// The header names a field "explicit", a keyword of C++.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <thread>

namespace win16::qt {

namespace {

constexpr size_t kKept = 32;  // changes fetched and not yet taken: the GUI is never that far behind

xcb_window_t RootOf(xcb_connection_t* connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : XCB_NONE;
}

bool IsKeySymChange(const xcb_generic_event_t* event, uint8_t xkbFirstEvent) {
    const auto* change = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event);
    return (event->response_type & 0x7F) == xkbFirstEvent && change->xkbType == XCB_XKB_MAP_NOTIFY &&
           (change->changed & XCB_XKB_MAP_PART_KEY_SYMS) != 0;
}

}  // namespace

int CoreKeyboardId(xcb_connection_t* connection) {
    xcb_xkb_get_device_info_reply_t* info = xcb_xkb_get_device_info_reply(
        connection, xcb_xkb_get_device_info(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0), nullptr);
    int id = info != nullptr ? info->deviceID : -1;
    free(info);
    return id;
}

bool FetchKeySymbols(xcb_connection_t* connection, int first, int count, std::vector<std::vector<uint32_t>>* symbols) {
    symbols->clear();
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)),
        nullptr);
    if (reply == nullptr) return false;
    const xcb_keysym_t* fetched = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    const bool whole = perKey > 0 && xcb_get_keyboard_mapping_keysyms_length(reply) >= perKey * count;
    for (int key = 0; whole && key < count; ++key) {
        std::vector<uint32_t>& list = symbols->emplace_back();
        for (int level = 0; level < perKey && level < 2; ++level) list.push_back(fetched[key * perKey + level]);
    }
    free(reply);
    return whole;
}

KeyFetcher* KeyFetcher::Start(xcb_connection_t* like) {
    auto* fetcher = new KeyFetcher(RootOf(like));
    // Connecting takes round trips: not on the thread that is opening the window.
    std::thread([fetcher] {
        if (fetcher->Connect()) {
            fetcher->Run();
        } else if (fetcher->connection_ != nullptr) {
            xcb_disconnect(fetcher->connection_);
        }
    }).detach();
    return fetcher;
}

bool KeyFetcher::Connect() {
    connection_ = xcb_connect(std::getenv("DISPLAY"), nullptr);
    if (xcb_connection_has_error(connection_) || RootOf(connection_) != root_) return false;
    xcb_xkb_use_extension_reply_t* version = xcb_xkb_use_extension_reply(
        connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
    bool usable = version != nullptr && version->supported && xkb != nullptr && xkb->present;
    free(version);
    if (!usable) return false;
    xkbFirstEvent_ = xkb->first_event;
    coreKeyboard_ = CoreKeyboardId(connection_);
    if (coreKeyboard_ < 0) return false;
    const xcb_xkb_select_events_details_t none{};
    xcb_xkb_select_events_aux(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, 0, 0xFFFF, 0xFFFF,
                              &none);
    // A round trip: the selection is in force before the fetcher says it listens.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    ready_ = true;
    return true;
}

std::optional<FetchedKeys> KeyFetcher::Take(uint32_t time, int first, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = fetched_.begin(); at != fetched_.end(); ++at) {
        if (at->time == time && at->first == first && at->count == count) {
            FetchedKeys found = std::move(*at);
            fetched_.erase(fetched_.begin(), at + 1);
            return found;
        }
    }
    return std::nullopt;
}

void KeyFetcher::Run() {
    // Events that came before an answer, read with it, are handled next in order.
    std::deque<xcb_generic_event_t*> later;
    for (;;) {
        xcb_generic_event_t* event = nullptr;
        if (!later.empty()) {
            event = later.front();
            later.pop_front();
        } else {
            event = xcb_wait_for_event(connection_);
        }
        if (event == nullptr) return;  // the server has gone
        if (IsKeySymChange(event, xkbFirstEvent_)) OnChange(event, &later);
        free(event);
    }
}

void KeyFetcher::OnChange(const xcb_generic_event_t* event, std::deque<xcb_generic_event_t*>* later) {
    const auto* change = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event);
    const int first = change->firstKeySym, count = change->nKeySyms;
    // Each change once: the core keyboard's event of it.
    if (change->deviceID != coreKeyboard_ || count < 1 || count > kLargestChange) return;
    FetchedKeys keys{change->time, first, count, {}, false};
    if (!FetchKeySymbols(connection_, first, count, &keys.symbols)) return;
    // Whatever came before the answer is in the queue now: a later change of the same
    // keys among it means the answer shows that change, not this one.
    while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) {
        const auto* next = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(queued);
        if (IsKeySymChange(queued, xkbFirstEvent_) && next->deviceID == coreKeyboard_ &&
            next->firstKeySym < first + count && first < next->firstKeySym + next->nKeySyms) {
            keys.superseded = true;
        }
        later->push_back(queued);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    fetched_.push_back(std::move(keys));
    if (fetched_.size() > kKept) fetched_.pop_front();
}

}  // namespace win16::qt
