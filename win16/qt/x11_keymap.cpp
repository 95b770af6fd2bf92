// An automatic typer (xdotool type, and the tools that work as it does) types a
// character that no key of the keyboard makes by binding the character's keysym
// to a spare keycode, pressing that key and binding it back to nothing a few
// milliseconds later, character after character. A key press carries only the
// keycode; an X client hears that the map changed and must fetch it again. Qt
// answers every change by fetching and compiling the whole map (several round
// trips, milliseconds of work, twice a character), and translates a press with
// the map it holds when it comes to the press: once it falls behind the typer, a
// press meets the map of the next character or of none, and the character is
// lost or doubled ("夕夕日ab" for "夕日夕日ab").
//
// Here a change of a few spare keys' symbols (keys that made nothing before) is
// answered by one small request for just those keys, made before Qt hears of
// it, and Qt is spared its whole fetch: the presses of those keys are translated
// here with what the keys meant when the change came, and given to the focus
// widget as Qt's key events. Every other change (a layout switched, a key of the
// keyboard remapped, a modifier moved, a symbol that is no character) goes to Qt
// as before, and Qt's own map is whole again.
//
// The request is made the moment the change is told, by a thread of its own on a
// second connection (x11_key_fetcher.h): the GUI thread may be busy, or its event
// queue long, when a change comes, and the server keeps no record of what a key
// meant a moment ago. What stays is the typer's own race: a change the fetcher
// too hears of only after the typer has bound the key back (its thread kept from
// the processor for longer than the typer's few milliseconds) is read as the key
// making nothing.
#include "win16/qt/x11_keymap.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "win16/qt/key_codes.h"
#include "win16/qt/x11_key_fetcher.h"

namespace win16::qt {

namespace {

// The XKB extension's events: the second byte tells which.
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

// XkbMapNotify, 32 bytes in the client's byte order: the request's sequence
// number (bytes 2-3) and the server time (4-7) of the change, the parts of the
// map that changed (10-11) and, for the key symbols, the first key (byte 16)
// and how many (byte 17).
constexpr int kSequenceOffset = 2;
constexpr int kTimeOffset = 4;
constexpr int kDeviceOffset = 8;
constexpr int kMapChangedOffset = 10;
constexpr int kFirstKeySymOffset = 16;
constexpr int kKeySymCountOffset = 17;
// XkbMapPart bits. A core ChangeKeyboardMapping of a key changes its symbols, and
// the server fits its type, actions and explicit components to them; a change
// of the modifier map or of the virtual modifiers is one of Qt's own.
constexpr uint16_t kMapKeyTypes = 0x01, kMapKeySyms = 0x02, kMapExplicit = 0x08, kMapKeyActions = 0x10,
                   kMapKeyBehaviors = 0x20;
constexpr uint16_t kMapPartsOfKeySymbols = kMapKeyTypes | kMapKeySyms | kMapExplicit | kMapKeyActions | kMapKeyBehaviors;
// A typer rebinds one key at a time; a bigger change is a new map.
constexpr int kLargestKeySymChange = KeyFetcher::kLargestChange;

template <typename T>
T Field(const uint8_t* event, int offset) {
    T value;
    std::memcpy(&value, event + offset, sizeof value);
    return value;
}

// X key and button state bits.
constexpr uint16_t kShiftMask = 0x01, kLockMask = 0x02, kControlMask = 0x04, kMod1Mask = 0x08, kMod4Mask = 0x40;

// The character a keysym stands for (0: none): Latin-1 keysyms are their own
// code points, and 0x01000000 + U stands for any Unicode character U.
char32_t CharacterOfKeysym(uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return keysym - 0x01000000;
    return 0;
}

// The character a key makes in `state`, by the core protocol's rule for the
// first group: one symbol K stands for (lower-case K, upper-case K); Shift takes
// the second, and Lock does for a letter.
char32_t CharacterOfKey(const std::vector<uint32_t>& symbols, uint16_t state) {
    char32_t first = symbols.empty() ? 0 : CharacterOfKeysym(symbols[0]);
    char32_t second = symbols.size() > 1 ? CharacterOfKeysym(symbols[1]) : 0;
    if (second == 0 && (symbols.size() < 2 || symbols[1] == 0)) {
        second = QChar::toUpper(first);
        first = QChar::toLower(first);
    }
    bool shifted = (state & kShiftMask) != 0;
    if ((state & kLockMask) && first != second && !shifted) shifted = true;
    return shifted ? second : first;
}

Qt::KeyboardModifiers ModifiersOf(uint16_t state) {
    Qt::KeyboardModifiers modifiers;
    if (state & kShiftMask) modifiers |= Qt::ShiftModifier;
    if (state & kControlMask) modifiers |= Qt::ControlModifier;
    if (state & kMod1Mask) modifiers |= Qt::AltModifier;
    if (state & kMod4Mask) modifiers |= Qt::MetaModifier;
    return modifiers;
}

class KeyboardMapWatch : public QAbstractNativeEventFilter {
public:
    KeyboardMapWatch(xcb_connection_t* connection, uint8_t xkbFirstEvent)
        : connection_(connection),
          xkbFirstEvent_(xkbFirstEvent),
          coreKeyboard_(CoreKeyboardId(connection)),
          fetcher_(KeyFetcher::Start(connection)) {
        FindSpareKeys();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            return OnKey(reinterpret_cast<const xcb_key_press_event_t*>(event), type == XCB_KEY_PRESS);
        }
        if (type != xkbFirstEvent_) return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(event);
        if (bytes[1] == kXkbMapNotify) return OnMapNotify(bytes);
        if (bytes[1] == kXkbNewKeyboardNotify) LeaveToQt();  // Qt fetches the new keyboard's map
        return false;
    }

private:
    // The keys that make nothing in the map as it is now: the ones a typer binds
    // for a moment (xdotool takes the first of them). A change to any other key
    // is the user's own (a layout, xmodmap) and Qt's to follow.
    void FindSpareKeys() {
        spare_.clear();
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (reply == nullptr) return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        int perKey = reply->keysyms_per_keycode;
        if (perKey > 0 && xcb_get_keyboard_mapping_keysyms_length(reply) >= perKey * count) {
            for (int key = 0; key < count; ++key) {
                bool none = true;
                for (int level = 0; level < perKey; ++level) none = none && symbols[key * perKey + level] == 0;
                if (none) spare_.insert(static_cast<uint8_t>(first + key));
            }
        }
        free(reply);
    }

    // Qt fetches the whole map: the keys taken here are its again.
    void LeaveToQt() {
        keys_.clear();
        FindSpareKeys();
    }

    // True when the change was taken here (Qt does not hear of it).
    bool OnMapNotify(const uint8_t* event) {
        auto changed = Field<uint16_t>(event, kMapChangedOffset);
        int first = event[kFirstKeySymOffset];
        int count = event[kKeySymCountOffset];
        // The server tells each of its keyboards (the core one and the devices
        // behind it) of the same change: one request answers them all. A second
        // one would see the key as it is by then, not as the press will need it.
        // The core keyboard's event is the change's own (two changes may share
        // their time and sequence: the typer's binding back and its next binding);
        // where its id is unknown, a repeated time and sequence is taken for the
        // same change.
        auto sequence = Field<uint16_t>(event, kSequenceOffset);
        auto time = Field<uint32_t>(event, kTimeOffset);
        bool repeated = coreKeyboard_ >= 0 ? event[kDeviceOffset] != coreKeyboard_
                                           : lastChange_ && lastChange_->sequence == sequence && lastChange_->time == time;
        if (repeated) return lastChange_ && lastChange_->taken;
        lastChange_ = Change{sequence, time, false};
        bool spareKeys = count >= 1 && count <= kLargestKeySymChange;
        for (int key = first; spareKeys && key < first + count; ++key) {
            spareKeys = spare_.count(static_cast<uint8_t>(key)) > 0 || keys_.count(static_cast<uint8_t>(key)) > 0;
        }
        if (!(changed & kMapKeySyms) || (changed & ~kMapPartsOfKeySymbols) || !spareKeys) {
            LeaveToQt();
            return false;
        }
        std::vector<std::vector<uint32_t>> symbols;
        bool allCharacters = SymbolsOf(time, first, count, &symbols);
        std::map<uint8_t, std::vector<uint32_t>> fetched;
        for (int key = 0; allCharacters && key < count; ++key) {
            for (uint32_t symbol : symbols[key]) {
                if (symbol != 0 && CharacterOfKeysym(symbol) == 0) allCharacters = false;
            }
            fetched[static_cast<uint8_t>(first + key)] = std::move(symbols[key]);
        }
        if (!allCharacters) {
            LeaveToQt();
            return false;
        }
        for (auto& [key, list] : fetched) keys_[key] = std::move(list);
        lastChange_->taken = true;
        return true;
    }

    // The symbols of the changed keys (each the first group's levels 1 and 2) as the
    // change left them: from the fetcher, which asked the moment the change came,
    // or else asked now.
    bool SymbolsOf(uint32_t time, int first, int count, std::vector<std::vector<uint32_t>>* symbols) {
        if (fetcher_ != nullptr) {
            std::optional<FetchedKeys> early = fetcher_->Take(time, first, count);
            if (early && !early->superseded) {
                *symbols = std::move(early->symbols);
                return true;
            }
        }
        return FetchKeySymbols(connection_, first, count, symbols);
    }

    bool OnKey(const xcb_key_press_event_t* event, bool press) {
        auto known = keys_.find(event->detail);
        if (known == keys_.end()) return false;
        QString text;
        int key = 0;
        if (press) {
            char32_t character = CharacterOfKey(known->second, event->state);
            if (character != 0) {
                text = QString::fromUcs4(&character, 1);
                key = QChar::toUpper(character) <= 0xFFFF ? static_cast<int>(QChar::toUpper(character)) : 0;
            }
            pressed_[event->detail] = {key, text};
        } else {
            // The release is the press's, whatever the key means by now.
            auto down = pressed_.find(event->detail);
            if (down == pressed_.end()) return true;
            key = down->second.first;
            text = down->second.second;
            pressed_.erase(down);
        }
        if (key == 0 && text.isEmpty()) return true;  // a key that makes nothing now
        QWidget* receiver = KeyReceiver();
        if (receiver == nullptr) return true;
        QKeyEvent keyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, key, ModifiersOf(event->state),
                           event->detail, known->second.empty() ? 0 : known->second[0], event->state, text);
        QCoreApplication::sendEvent(receiver, &keyEvent);
        return true;
    }

    struct Change {
        uint16_t sequence;
        uint32_t time;
        bool taken;  // answered here, not by Qt
    };

    xcb_connection_t* connection_;
    uint8_t xkbFirstEvent_;
    int coreKeyboard_;     // the core keyboard's XKB device id, or -1
    KeyFetcher* fetcher_;
    std::optional<Change> lastChange_;
    // Keys whose symbols changed since Qt last fetched the map: keycode to its
    // symbols (first group, levels 1 and 2; 0 is NoSymbol).
    std::map<uint8_t, std::vector<uint32_t>> keys_;
    // Keys pressed through this table: the Qt key and text their release repeats.
    std::map<uint8_t, std::pair<int, QString>> pressed_;
    std::set<uint8_t> spare_;
};

}  // namespace

void WatchKeyboardMapChanges() {
    static bool installed = false;
    if (installed || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    static const char kXkb[] = "XKEYBOARD";
    xcb_query_extension_reply_t* xkb =
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kXkb - 1, kXkb), nullptr);
    if (xkb == nullptr) return;
    if (xkb->present) {
        qApp->installNativeEventFilter(new KeyboardMapWatch(connection, xkb->first_event));
        installed = true;
    }
    free(xkb);
}

}  // namespace win16::qt
