#include "platform/X11ErrorFilter.h"

// Only the platform macros: this file is also built alone, into modules that carry no JUCE.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <array>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#endif

namespace ov::platform
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
using Handler = int (*)(Display*, XErrorEvent*);

/** What one copy of the filter tells another, found by name in the module that holds a handler.
    Fields are only ever appended; version says how many there are. */
struct FilterPeer
{
    unsigned version;
    Handler handler;
    /** The handler below this copy's highest place in the chain, or null when it is in none. */
    Handler (*previous)();
    /** Makes this copy pass on to replacement instead of expected, where it passes on to expected
        now; false when it does not. */
    bool (*replacePrevious)(Handler expected, Handler replacement);
};

// Read by the handler on whatever thread Xlib reports an error, so everything it reads is atomic.
struct Connection
{
    std::atomic<Display*> display{nullptr};
    std::atomic<unsigned long> errors{0};
};

constexpr size_t maxConnections = 8;
std::array<Connection, maxConnections> connections;

/** Where our handler passes errors on, one entry per place it holds in the chain, the highest first:
    it is in the chain again only when a handler of somebody else's hid it and may still pass errors
    on to it. Changed under stateMutex, and by another copy's replacePrevious (the first entry). */
constexpr int maxPlaces = 8;
std::array<std::atomic<Handler>, maxPlaces> places{};
std::atomic<int> numPlaces{0};

std::atomic<unsigned long> entries{0};

std::mutex stateMutex;
int numScopes = 0;

/** The error this thread's handler is passing on, and from which place: an error that comes back
    (a handler above ours that passes on to us) goes on from the next place down. */
struct InProgress
{
    bool active = false;
    XErrorEvent event{};
    int place = 0;
};
thread_local InProgress inProgress;

bool sameError(const XErrorEvent& a, const XErrorEvent& b)
{
    return a.display == b.display && a.serial == b.serial && a.error_code == b.error_code &&
           a.request_code == b.request_code && a.minor_code == b.minor_code && a.resourceid == b.resourceid;
}

Connection* findConnection(const Display* display)
{
    for (auto& connection : connections)
        if (connection.display.load(std::memory_order_acquire) == display)
            return &connection;
    return nullptr;
}

int filterError(Display* display, XErrorEvent* event)
{
    entries.fetch_add(1, std::memory_order_relaxed);
    if (display != nullptr)
        if (auto* connection = findConnection(display))
        {
            connection->errors.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }

    const int place = inProgress.active && event != nullptr && sameError(inProgress.event, *event)
                          ? inProgress.place + 1
                          : 0;
    if (place >= numPlaces.load(std::memory_order_acquire))
        return 0; // every place of ours has passed it on already
    const auto next = places[static_cast<size_t>(place)].load(std::memory_order_acquire);
    if (next == nullptr)
        return 0;

    const auto outer = inProgress;
    inProgress.active = event != nullptr;
    if (event != nullptr)
        inProgress.event = *event;
    inProgress.place = place;
    const int result = next(display, event);
    inProgress = outer;
    return result;
}

Handler peerPrevious()
{
    return numPlaces.load(std::memory_order_acquire) > 0 ? places[0].load(std::memory_order_acquire)
                                                         : nullptr;
}

bool peerReplacePrevious(Handler expected, Handler replacement)
{
    if (numPlaces.load(std::memory_order_acquire) == 0)
        return false;
    return places[0].compare_exchange_strong(expected, replacement, std::memory_order_acq_rel);
}

const FilterPeer ownPeer{1, filterError, peerPrevious, peerReplacePrevious};

constexpr const char* peerEntryName = "ov_pluginCore_x11ErrorFilterPeer_v1";

/** The copy of this filter that handler belongs to, or null for anybody else's handler. */
const FilterPeer* findPeer(Handler handler)
{
    if (handler == nullptr)
        return nullptr;
    if (handler == filterError)
        return &ownPeer;

    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(handler), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // Only a module that is loaded already: this never loads one.
    void* module = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (module == nullptr)
        return nullptr;
    const FilterPeer* peer = nullptr;
    if (auto* entry = reinterpret_cast<const FilterPeer* (*)()>(dlsym(module, peerEntryName)))
        peer = entry();
    dlclose(module); // the handler in place keeps it loaded
    return peer != nullptr && peer->version >= 1 && peer->handler == handler ? peer : nullptr;
}

struct Reach
{
    bool reachable = false;
    const FilterPeer* above = nullptr; // the copy that passes on to us; null when ours is on top
};

/** Follows the chain from the handler in place through copies of this filter, as far as it can see. */
Reach findOurselves(Handler top)
{
    Reach reach;
    Handler current = top;
    for (int step = 0; step < 64 && current != nullptr; ++step)
    {
        if (current == filterError)
        {
            reach.reachable = true;
            return reach;
        }
        const auto* peer = findPeer(current);
        if (peer == nullptr)
            return {}; // somebody else's: whether it passes on is not known
        reach.above = peer;
        current = peer->previous();
    }
    return {};
}

/** The handler in place. Ours stands in for the moment it takes to read it, so that no error meets
    Xlib's default handler, which ends the process. */
Handler installedHandler()
{
    const auto current = XSetErrorHandler(filterError);
    XSetErrorHandler(current);
    return current;
}

void pushPlace(Handler below)
{
    int count = numPlaces.load(std::memory_order_relaxed);
    if (count == maxPlaces)
        --count; // the oldest place's way on is forgotten: more places than anyone makes
    for (int i = count; i > 0; --i)
        places[static_cast<size_t>(i)].store(places[static_cast<size_t>(i - 1)].load());
    places[0].store(below, std::memory_order_release);
    numPlaces.store(count + 1, std::memory_order_release);
}

void popPlace()
{
    const int count = numPlaces.load(std::memory_order_relaxed);
    if (count == 0)
        return;
    numPlaces.store(count - 1, std::memory_order_release);
    for (int i = 0; i < count - 1; ++i)
        places[static_cast<size_t>(i)].store(places[static_cast<size_t>(i + 1)].load());
}

// Guarded by stateMutex: on top unless the chain already leads to us.
void installIfUnreachable()
{
    const auto top = XSetErrorHandler(filterError);
    if (top != filterError && findOurselves(top).reachable)
    {
        XSetErrorHandler(top);
        return;
    }
    if (top != filterError)
        pushPlace(top); // XSetErrorHandler answers Xlib's default when none was set: never null
}

// A handler installed above ours may pass errors on to us at any time: the code must outlive the
// module's unloading, so the module that is already loaded is marked never to be unloaded.
void keepModuleLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&filterError), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE | RTLD_NOLOAD);
}

// Guarded by stateMutex: out of the chain where that can be done safely.
void uninstall()
{
    const auto top = installedHandler();
    if (top == filterError)
    {
        if (numPlaces.load(std::memory_order_acquire) > 0)
        {
            XSetErrorHandler(places[0].load(std::memory_order_acquire));
            popPlace();
        }
    }
    else
    {
        const auto reach = findOurselves(top);
        if (reach.reachable && reach.above != nullptr &&
            reach.above->replacePrevious(filterError, places[0].load(std::memory_order_acquire)))
            popPlace();
    }

    if (numPlaces.load(std::memory_order_acquire) > 0)
        keepModuleLoaded(); // somebody else's handler above ours: not ours to take out
}
} // namespace

X11ErrorFilter::Scope::Scope()
{
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (numScopes++ == 0)
        installIfUnreachable();
}

X11ErrorFilter::Scope::~Scope()
{
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (--numScopes > 0)
        return;

    for (auto& connection : connections)
    {
        connection.display.store(nullptr, std::memory_order_release);
        connection.errors.store(0, std::memory_order_relaxed);
    }
    uninstall();
}

void X11ErrorFilter::reinstallIfBypassed()
{
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (numScopes > 0)
        installIfUnreachable();
}

void X11ErrorFilter::addConnection(void* display)
{
    if (display == nullptr)
        return;

    const std::lock_guard<std::mutex> lock(stateMutex);
    if (numScopes == 0 || findConnection(static_cast<Display*>(display)) != nullptr)
        return;

    for (auto& connection : connections)
    {
        Display* expected = nullptr;
        if (connection.display.compare_exchange_strong(expected, static_cast<Display*>(display),
                                                       std::memory_order_acq_rel))
            return;
    }
    // More connections of our own than anyone makes: this one's errors go on down the chain.
}

void X11ErrorFilter::removeConnection(void* display)
{
    if (display == nullptr)
        return;

    const std::lock_guard<std::mutex> lock(stateMutex);
    if (auto* connection = findConnection(static_cast<Display*>(display)))
    {
        connection->display.store(nullptr, std::memory_order_release);
        connection->errors.store(0, std::memory_order_relaxed);
    }
}

unsigned long X11ErrorFilter::getErrorCount(void* display)
{
    if (display == nullptr)
        return 0;
    if (auto* connection = findConnection(static_cast<Display*>(display)))
        return connection->errors.load(std::memory_order_relaxed);
    return 0;
}

unsigned long X11ErrorFilter::getEntryCount()
{
    return entries.load(std::memory_order_relaxed);
}

const void* X11ErrorFilter::getPeer()
{
    return &ownPeer;
}

#else

X11ErrorFilter::Scope::Scope() {}
X11ErrorFilter::Scope::~Scope() {}

void X11ErrorFilter::addConnection(void*) {}

void X11ErrorFilter::removeConnection(void*) {}

unsigned long X11ErrorFilter::getErrorCount(void*)
{
    return 0;
}

void X11ErrorFilter::reinstallIfBypassed() {}

unsigned long X11ErrorFilter::getEntryCount()
{
    return 0;
}

const void* X11ErrorFilter::getPeer()
{
    return nullptr;
}

#endif

} // namespace ov::platform
