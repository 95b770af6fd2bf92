// The symbols of keys just changed, fetched the moment the server tells of the
// change: on a connection and a thread of their own, so that neither the GUI
// thread's work nor its place in Qt's event queue delays the request. An
// automatic typer binds a spare key, presses it and binds it back a few
// milliseconds later; the symbols can only be read in between.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace win16::qt {

struct FetchedKeys {
    uint32_t time;  // the change's server time, as every client's event of it says
    int first;      // the keys changed: first to first + count - 1
    int count;
    // For each key, the first group's levels 1 and 2 (0 is NoSymbol).
    std::vector<std::vector<uint32_t>> symbols;
    // Another change of these keys came before the answer did: the symbols are a
    // later map's, not this change's.
    bool superseded;
};

// The XKB device id of the core keyboard on `connection` (whose XKB extension is in
// use), -1 where it cannot be had. The server tells each keyboard device of a
// change of the map, the core one among them: its event is the change's one.
int CoreKeyboardId(xcb_connection_t* connection);

// Asks `connection` for the symbols of keys `first`..`first + count - 1`: for each,
// the first group's levels 1 and 2 (groups other than the first are not looked at:
// a typer binds one symbol). False when no whole answer came.
bool FetchKeySymbols(xcb_connection_t* connection, int first, int count, std::vector<std::vector<uint32_t>>* symbols);

class KeyFetcher {
public:
    // Starts a thread that connects to the display of `like` (the same server: the
    // same root window) and listens; it gives up, fetching nothing, where that
    // cannot be done. Lives as long as the process.
    static KeyFetcher* Start(xcb_connection_t* like);

    // Whether it listens: every change from now on is fetched.
    bool Ready() const { return ready_.load(); }

    // What was fetched for the change of `first`..`first + count - 1` at `time`,
    // taken out with every older change; none when it has not been fetched (yet).
    std::optional<FetchedKeys> Take(uint32_t time, int first, int count);

    // Changes of at most this many keys are fetched: a typer rebinds one at a time.
    static constexpr int kLargestChange = 4;

private:
    explicit KeyFetcher(xcb_window_t root) : root_(root) {}
    bool Connect();
    void Run();
    void OnChange(const xcb_generic_event_t* event, std::deque<xcb_generic_event_t*>* later);

    const xcb_window_t root_;
    xcb_connection_t* connection_ = nullptr;
    uint8_t xkbFirstEvent_ = 0;
    int coreKeyboard_ = -1;
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    std::deque<FetchedKeys> fetched_;
};

}  // namespace win16::qt
