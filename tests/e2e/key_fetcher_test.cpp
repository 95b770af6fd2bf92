// The fetcher of changed keys on a real X server (DISPLAY, started by
// key_fetcher_e2e.sh): a change of a spare key, as an automatic typer makes it,
// is answered with the key's symbols at that change, matched by the change's
// server time as another client hears of it; an answer that came only after a
// later change of the same key says it is that change's, not this one's.
#include "win16/qt/x11_key_fetcher.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>
// The header names a field "explicit", a keyword of C++.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

using win16::qt::FetchedKeys;
using win16::qt::KeyFetcher;

constexpr uint32_t kEvening = 0x01000000 + 0x5915;  // 夕 as a keysym
constexpr uint32_t kSun = 0x01000000 + 0x65E5;      // 日

// A client that hears of the map's changes, as Qt's connection does.
struct Listener {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    uint8_t xkbEvent = 0;
    int coreKeyboard = -1;

    Listener() {
        free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
        xkbEvent = xcb_get_extension_data(connection, &xcb_xkb_id)->first_event;
        coreKeyboard = win16::qt::CoreKeyboardId(connection);
        const xcb_xkb_select_events_details_t none{};
        xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, 0, 0xFFFF,
                                  0xFFFF, &none);
        // A round trip: the selection is in force before the test changes anything.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~Listener() { xcb_disconnect(connection); }

    // The time of the next change of the key symbols (the core keyboard's event of
    // it); none when the connection ends first.
    std::optional<uint32_t> NextChange() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
            const auto* change = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event);
            bool keySymbols = (event->response_type & 0x7F) == xkbEvent && change->xkbType == XCB_XKB_MAP_NOTIFY &&
                              (change->changed & XCB_XKB_MAP_PART_KEY_SYMS) && change->deviceID == coreKeyboard;
            uint32_t time = change->time;
            free(event);
            if (keySymbols) return time;
        }
        return std::nullopt;
    }
};

// A key with no symbols: the one a typer would take.
xcb_keycode_t SpareKey(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    xcb_keycode_t spare = 0;
    for (int key = count - 1; key >= 0 && spare == 0; --key) {
        bool none = true;
        for (int level = 0; level < reply->keysyms_per_keycode; ++level) {
            none = none && symbols[key * reply->keysyms_per_keycode + level] == 0;
        }
        if (none) spare = static_cast<xcb_keycode_t>(setup->min_keycode + key);
    }
    free(reply);
    return spare;
}

// Binds `key` to `symbol` (0: nothing) as a typer does, its two levels alike.
void Bind(xcb_connection_t* typer, xcb_keycode_t key, uint32_t symbol) {
    xcb_keysym_t symbols[2] = {symbol, symbol};
    xcb_change_keyboard_mapping(typer, 1, key, 2, symbols);
    xcb_flush(typer);
}

std::optional<FetchedKeys> Awaited(KeyFetcher* fetcher, uint32_t time, int key) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (std::optional<FetchedKeys> fetched = fetcher->Take(time, key, 1)) return fetched;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

class KeyFetcherTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        ASSERT_GE(listener.coreKeyboard, 0);
        fetcher = KeyFetcher::Start(listener.connection);
        for (int attempt = 0; attempt < 200 && !fetcher->Ready(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(fetcher->Ready());
        key = SpareKey(typer);
        ASSERT_NE(key, 0);
    }
    void TearDown() override {
        if (typer != nullptr) xcb_disconnect(typer);
    }

    Listener listener;
    xcb_connection_t* typer = xcb_connect(nullptr, nullptr);
    KeyFetcher* fetcher = nullptr;
    xcb_keycode_t key = 0;
};

TEST_F(KeyFetcherTest, AChangeIsAnsweredWithTheSymbolsItMade) {
    Bind(typer, key, kEvening);
    std::optional<uint32_t> bound = listener.NextChange();
    ASSERT_TRUE(bound);
    std::optional<FetchedKeys> fetched = Awaited(fetcher, *bound, key);
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->superseded);
    ASSERT_EQ(fetched->symbols.size(), 1u);
    EXPECT_EQ(fetched->symbols[0], (std::vector<uint32_t>{kEvening, kEvening}));
    EXPECT_FALSE(fetcher->Take(*bound, key, 1)) << "taken once";

    Bind(typer, key, 0);
    std::optional<uint32_t> unbound = listener.NextChange();
    ASSERT_TRUE(unbound);
    fetched = Awaited(fetcher, *unbound, key);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->symbols[0], (std::vector<uint32_t>{0, 0}));
}

TEST_F(KeyFetcherTest, AnAnswerAfterALaterChangeOfTheKeyIsMarkedAsThat) {
    // The server serves no other client while the typer holds it: the fetcher's
    // request for the first change is answered after the second.
    xcb_grab_server(typer);
    Bind(typer, key, kEvening);
    std::optional<uint32_t> first = listener.NextChange();
    ASSERT_TRUE(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the fetcher has asked by now
    Bind(typer, key, kSun);
    xcb_ungrab_server(typer);
    xcb_flush(typer);
    std::optional<uint32_t> second = listener.NextChange();
    ASSERT_TRUE(second);

    std::optional<FetchedKeys> early = Awaited(fetcher, *first, key);
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->superseded);
    std::optional<FetchedKeys> late = Awaited(fetcher, *second, key);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->superseded);
    EXPECT_EQ(late->symbols[0], (std::vector<uint32_t>{kSun, kSun}));

    Bind(typer, key, 0);
}

}  // namespace
