#include "platform/WindowVisibility.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include "platform/X11Connection.h"

#include <X11/Xlib.h>
#endif

namespace ov::platform
{

#if JUCE_WINDOWS

bool WindowVisibility::isViewable(void* nativeWindow)
{
    if (nativeWindow == nullptr)
        return true;
    const auto window = static_cast<HWND>(nativeWindow);
    if (!IsWindow(window))
        return false;
    return IsWindowVisible(window) && !IsIconic(GetAncestor(window, GA_ROOT));
}

#elif JUCE_LINUX || JUCE_BSD

bool WindowVisibility::isViewable(void* nativeWindow)
{
    const auto window = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindow));
    if (window == 0)
        return true;

    X11Connection::Session session;
    auto* display = static_cast<Display*>(session.getDisplay());
    if (display == nullptr)
        return true;

    // A request with a reply: a window that no longer exists makes it fail at once.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable;
}

#else

bool WindowVisibility::isViewable(void*)
{
    return true;
}

#endif

} // namespace ov::platform
