/*
 * Writes the two X properties by which a window manager marks a window as minimised, so that a
 * test can set that state itself. Both calls work on the caller's connection and end with XSync,
 * so the server has handled the change on return. Outside Linux they do nothing.
 */
#include "WindowManagerMarks.h"

#if defined(__linux__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace kelotest
{

void WindowManagerMarks::setIconic(void* display, unsigned long window, bool iconic)
{
    auto* d = static_cast<Display*>(display);
    const auto wmState = XInternAtom(d, "WM_STATE", False);
    // For format 32 Xlib expects an array of C long, even where long has 64 bits. The second
    // element is the icon window, here none.
    const long state[2] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(d, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(d, False);
}

void WindowManagerMarks::setHidden(void* display, unsigned long window, bool hidden)
{
    auto* d = static_cast<Display*>(display);
    const auto netWmState = XInternAtom(d, "_NET_WM_STATE", False);
    const auto hiddenAtom = (long)XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);

    std::vector<long> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr)
    {
        if (type == XA_ATOM && format == 32)
            states.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
        XFree(data);
    }
    // Taking the atom out first keeps it from appearing twice: {A, hidden} stays {A, hidden} when
    // hiding and becomes {A} when showing.
    states.erase(std::remove(states.begin(), states.end(), hiddenAtom), states.end());
    if (hidden)
        states.push_back(hiddenAtom);
    const long* items = states.empty() ? &hiddenAtom : states.data(); // no null data, even for none
    XChangeProperty(d, window, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items), (int)states.size());
    XSync(d, False);
}

} // namespace kelotest

#else

namespace kelotest
{
void WindowManagerMarks::setIconic(void*, unsigned long, bool) {}
void WindowManagerMarks::setHidden(void*, unsigned long, bool) {}
} // namespace kelotest

#endif
