#include "platform/WindowVisibility.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include "platform/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <vector>
#endif

namespace ov::platform
{

#if JUCE_WINDOWS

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
    // In a host our window is a child, never minimised itself: the top-level window around it is.
    const bool minimised = IsIconic(GetAncestor(window, GA_ROOT)) != 0;
    return {IsWindowVisible(window) != 0 && !minimised, minimised};
}

int WindowVisibility::getFreshLookCount()
{
    return freshLooks;
}

#elif JUCE_LINUX || JUCE_BSD

namespace
{
// What was last seen of each window asked about. Guarded by the connection's lock (only touched
// inside a session), and valid for one connection: closing it ends every selection.
struct Watched
{
    WindowVisibility::State state;
    Window managed = 0; // the top-level window the window manager manages, 0 while none is
    bool stale = true;
};
std::map<Window, Watched> watchedWindows;
void* watchedOn = nullptr;
unsigned long watchedGeneration = 0;
Atom wmStateAtom = 0, netWmStateAtom = 0, netWmStateHiddenAtom = 0;
int freshLooks = 0;

bool isManaged(Window window)
{
    for (const auto& entry : watchedWindows)
        if (entry.second.managed == window)
            return true;
    return false;
}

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
        // WM_STATE anywhere up the tree: a window manager puts it on the window it manages, and
        // puts it there only once it manages it.
        if (event.xproperty.atom == wmStateAtom)
            return true;
        return event.xproperty.atom == netWmStateAtom && isManaged(event.xproperty.window);
    default: // moves, resizes, stacking and other properties change neither answer
        return false;
    }
}

/** The window's property of that type, as 32-bit items (longs in Xlib), or nothing when it has none. */
std::vector<long> readProperty(Display* display, Window window, Atom property, Atom type)
{
    std::vector<long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        if (actualType == type && format == 32)
            items.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
        XFree(data);
    }
    return items;
}

/** Selects the reports first and asks afterwards, so that whatever changes after the answers were
    given is reported. Every ancestor reports its own mapping: a host hides our window by hiding one
    of those, which tells our window nothing. Minimised is the window manager's word about the
    top-level window it manages, the first one up from ours with WM_STATE: in a host that is the
    host's window, not ours, and a compositing window manager keeps a minimised window mapped. Every
    ancestor reports its properties too, so a WM_STATE that appears later is seen; reports of other
    properties are dropped without a question. */
void lookAfresh(Display* display, Window window, Watched& watched)
{
    ++freshLooks;
    watched.state = {};
    watched.managed = 0;
    for (Window current = window;;)
    {
        XSelectInput(display, current, StructureNotifyMask | PropertyChangeMask);
        if (watched.managed == 0)
        {
            const auto wmState = readProperty(display, current, wmStateAtom, wmStateAtom);
            if (!wmState.empty())
            {
                watched.managed = current;
                watched.state.minimised = wmState[0] == IconicState;
            }
        }

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        current = parent;
    }

    if (watched.managed != 0)
    {
        const auto netWmState = readProperty(display, watched.managed, netWmStateAtom, XA_ATOM);
        if (std::find(netWmState.begin(), netWmState.end(), (long)netWmStateHiddenAtom) != netWmState.end())
            watched.state.minimised = true;
    }

    XWindowAttributes attributes{};
    watched.state.viewable =
        XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;

    // The selections have no reply: their errors (a window gone meanwhile) arrive by this sync,
    // while the session's error filter is in place, and never in a later session's count.
    XSync(display, False);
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
        char* names[] = {const_cast<char*>("WM_STATE"), const_cast<char*>("_NET_WM_STATE"),
                         const_cast<char*>("_NET_WM_STATE_HIDDEN")};
        Atom atoms[3] = {};
        XInternAtoms(display, names, 3, False, atoms);
        wmStateAtom = atoms[0];
        netWmStateAtom = atoms[1];
        netWmStateHiddenAtom = atoms[2];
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
        lookAfresh(display, window, watched);
        watched.stale = false;
    }
    return watched.state;
}

int WindowVisibility::getFreshLookCount()
{
    return freshLooks;
}

#else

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
