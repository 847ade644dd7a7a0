#include "platform/X11Connection.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace ov::platform
{
namespace
{
std::mutex& connectionMutex()
{
    static std::mutex mutex;
    return mutex;
}

#if JUCE_LINUX || JUCE_BSD
// Guarded by connectionMutex.
Display* sharedDisplay = nullptr;
unsigned long connectionsOpened = 0;

Display* openConnection()
{
    if (sharedDisplay == nullptr)
    {
        sharedDisplay = XOpenDisplay(nullptr);
        if (sharedDisplay != nullptr)
            ++connectionsOpened;
    }
    return sharedDisplay;
}

unsigned long connectionGeneration()
{
    return connectionsOpened;
}

void closeConnection()
{
    if (sharedDisplay == nullptr)
        return;
    // Forgotten first: once closed, the address may belong to somebody else's new connection.
    X11ErrorFilter::removeConnection(sharedDisplay);
    XCloseDisplay(sharedDisplay);
    sharedDisplay = nullptr;
}

void sync(void* display)
{
    XSync(static_cast<Display*>(display), False);
}
#else
void* openConnection()
{
    return nullptr;
}

void closeConnection() {}

unsigned long connectionGeneration()
{
    return 0;
}

void sync(void*) {}
#endif
} // namespace

X11Connection::Session::Session()
    : lock(connectionMutex()), display(openConnection()), generation(connectionGeneration())
{
    if (display == nullptr)
        return;

    // Every earlier session ended with the server's answer, so its errors are all counted by now.
    X11ErrorFilter::addConnection(display);
    errorsBefore = X11ErrorFilter::getErrorCount(display);
}

// Nothing to wait for at the end: every request made here has a reply, and an error takes a reply's
// place, so it has been handled by the time the request returns.
X11Connection::Session::~Session() = default;

void X11Connection::close()
{
    const std::lock_guard<std::mutex> lock(connectionMutex());
    closeConnection();
}

bool X11Connection::Session::failed() const
{
    if (display == nullptr)
        return false;
    sync(display);
    return X11ErrorFilter::getErrorCount(display) != errorsBefore;
}

} // namespace ov::platform
