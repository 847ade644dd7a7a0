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
#include <X11/Xutil.h>

#include <map>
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

namespace
{
int freshLooks = 0; // message thread
}

WindowVisibility::State WindowVisibility::getState(void* nativeWindow)
{
    // No round trips here: each answer is a call into the system.
    ++freshLooks;
    if (nativeWindow == nullptr)
        return {};
    const auto window = static_cast<HWND>(nativeWindow);
    if (!IsWindow(window))
        return {false, false};
    return {isViewable(nativeWindow), IsIconic(GetAncestor(window, GA_ROOT)) != 0};
}

int WindowVisibility::getFreshLookCount()
{
    return freshLooks;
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

namespace
{
// What was last seen of each window asked about. Guarded by the connection's lock (only touched
// inside a session), and valid for one connection: closing it ends every selection.
struct Watched
{
    WindowVisibility::State state;
    bool stale = true;
};
std::map<Window, Watched> watchedWindows;
void* watchedOn = nullptr;
unsigned long watchedGeneration = 0;
Atom wmStateAtom = 0;
int freshLooks = 0;

bool changesAnAnswer(const XEvent& event)
{
    switch (event.type)
    {
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case DestroyNotify:
        return true;
    case PropertyNotify:
        return event.xproperty.atom == wmStateAtom;
    default: // moves, resizes, stacking and other properties change neither answer
        return false;
    }
}

/** Selects the reports first and asks afterwards, so that whatever changes after the answers were
    given is reported. Every ancestor reports its own mapping: a host hides our window by hiding one
    of those, which tells our window nothing. */
WindowVisibility::State lookAfresh(Display* display, Window window)
{
    ++freshLooks;
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
    for (Window current = window;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        const bool watchedToo = watchedWindows.count(parent) != 0;
        XSelectInput(display, parent, StructureNotifyMask | (watchedToo ? PropertyChangeMask : NoEventMask));
        current = parent;
    }

    WindowVisibility::State state;
    XWindowAttributes attributes{};
    state.viewable =
        XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;

    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr)
    {
        if (type == wmStateAtom && format == 32 && items > 0)
            state.minimised = reinterpret_cast<const long*>(data)[0] == IconicState;
        XFree(data);
    }

    // The selections have no reply: their errors (a window gone meanwhile) arrive by this sync,
    // while the session's error filter is in place, and never in a later session's count.
    XSync(display, False);
    return state;
}
} // namespace

WindowVisibility::State WindowVisibility::getState(void* nativeWindow)
{
    const auto window = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindow));
    if (window == 0)
        return {};

    X11Connection::Session session;
    auto* display = static_cast<Display*>(session.getDisplay());
    if (display == nullptr)
        return {};

    if (display != watchedOn || session.getGeneration() != watchedGeneration)
    {
        watchedWindows.clear();
        watchedOn = display;
        watchedGeneration = session.getGeneration();
        wmStateAtom = XInternAtom(display, "WM_STATE", False);
    }

    // Reading what arrived costs no round trip; any report that may change an answer makes every
    // window look afresh (they are few, and reports are rare).
    bool changed = false;
    while (XPending(display) > 0)
    {
        XEvent event{};
        XNextEvent(display, &event);
        if (!changesAnAnswer(event))
            continue;
        changed = true;
        if (event.type == DestroyNotify)
            watchedWindows.erase(event.xdestroywindow.window);
    }
    if (changed)
        for (auto& entry : watchedWindows)
            entry.second.stale = true;

    auto& watched = watchedWindows[window];
    if (watched.stale)
    {
        watched.state = lookAfresh(display, window);
        watched.stale = false;
    }
    return watched.state;
}

int WindowVisibility::getFreshLookCount()
{
    return freshLooks;
}

#else

bool WindowVisibility::isViewable(void*)
{
    return true;
}

WindowVisibility::State WindowVisibility::getState(void*)
{
    return {};
}

int WindowVisibility::getFreshLookCount()
{
    return 0;
}

#endif

} // namespace ov::platform
