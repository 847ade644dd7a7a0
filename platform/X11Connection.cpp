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
Display* openConnection()
{
    static Display* const display = XOpenDisplay(nullptr);
    return display;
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

void sync(void*) {}
#endif
} // namespace

X11Connection::Session::Session() : lock(connectionMutex()), display(openConnection())
{
    if (display == nullptr)
        return;

    // Every earlier session ended with the server's answer, so its errors are all counted by now.
    X11ErrorFilter::addConnection(display);
    errorsBefore = X11ErrorFilter::getErrorCount(display);
}

X11Connection::Session::~Session()
{
    // Every reply is in before the filter may go: no late error of ours can reach another handler.
    if (display != nullptr)
        sync(display);
}

bool X11Connection::Session::failed() const
{
    if (display == nullptr)
        return false;
    sync(display);
    return X11ErrorFilter::getErrorCount(display) != errorsBefore;
}

} // namespace ov::platform
