#include "platform/X11ErrorFilter.h"

#include <juce_core/juce_core.h>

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

// Read by the handler on whatever thread Xlib reports an error, so everything it reads is atomic.
struct Connection
{
    std::atomic<Display*> display{nullptr};
    std::atomic<unsigned long> errors{0};
};

constexpr size_t maxConnections = 8;
std::array<Connection, maxConnections> connections;
std::atomic<Handler> previousHandler{nullptr};

std::mutex stateMutex;
int numScopes = 0;

Connection* findConnection(const Display* display)
{
    for (auto& connection : connections)
        if (connection.display.load(std::memory_order_acquire) == display)
            return &connection;
    return nullptr;
}

int filterError(Display* display, XErrorEvent* event)
{
    if (display != nullptr)
        if (auto* connection = findConnection(display))
        {
            connection->errors.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }

    if (auto previous = previousHandler.load(std::memory_order_acquire))
        return previous(display, event);
    return 0;
}

// Someone installed a handler after ours and may still call ours: the code must outlive the module's
// unloading, so the module that is already loaded is marked never to be unloaded.
void keepModuleLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&filterError), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE | RTLD_NOLOAD);
}
} // namespace

X11ErrorFilter::Scope::Scope()
{
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (numScopes++ > 0)
        return;

    // XSetErrorHandler answers Xlib's default handler when none was set, so the previous one is never
    // null; errors on the host's connections keep going where they went.
    previousHandler.store(XSetErrorHandler(filterError), std::memory_order_release);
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

    const auto current = XSetErrorHandler(previousHandler.load(std::memory_order_acquire));
    if (current != filterError)
    {
        // Not ours any more: whoever replaced it stays in place and may pass errors on to us.
        XSetErrorHandler(current);
        keepModuleLoaded();
    }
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
    jassertfalse; // more connections of our own than anyone expects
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

#else

X11ErrorFilter::Scope::Scope() {}
X11ErrorFilter::Scope::~Scope() {}

void X11ErrorFilter::addConnection(void*) {}

void X11ErrorFilter::removeConnection(void*) {}

unsigned long X11ErrorFilter::getErrorCount(void*)
{
    return 0;
}

#endif

} // namespace ov::platform
