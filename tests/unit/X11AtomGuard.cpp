/*
 * On Linux, one connection to the X server is opened and a fixed list of atoms interned during
 * static initialisation, and the class's functions then all work from that one pointer. It stays
 * null when no server can be reached, and nothing here closes it, so it lasts as long as the
 * process. On other platforms there is no connection: a display counts as available, the pointer
 * is null and moving the pointer does nothing.
 */
#include "X11AtomGuard.h"

#if defined(__linux__)
#include <X11/Xlib.h>

namespace kelotest
{

namespace
{
const char* const windowManagerAtoms[] = {"WM_PROTOCOLS",
                                          "WM_TAKE_FOCUS",
                                          "WM_DELETE_WINDOW",
                                          "WM_CHANGE_STATE",
                                          "WM_STATE",
                                          "_NET_WM_PING",
                                          "_NET_WM_PID",
                                          "_NET_ACTIVE_WINDOW",
                                          "_NET_WM_WINDOW_TYPE",
                                          "_NET_WM_WINDOW_TYPE_NORMAL",
                                          "_NET_WM_WINDOW_TYPE_COMBO",
                                          "_NET_WM_STATE",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_WM_STATE_FULLSCREEN",
                                          "_NET_WM_ALLOWED_ACTIONS",
                                          "_NET_WM_ACTION_CLOSE",
                                          "_NET_WM_ACTION_FULLSCREEN",
                                          "_NET_WM_ACTION_MINIMIZE",
                                          "_NET_WM_ACTION_RESIZE",
                                          "_NET_FRAME_EXTENTS",
                                          "_NET_WORKAREA",
                                          "_MOTIF_WM_HINTS",
                                          "_WIN_HINTS",
                                          "KWM_WIN_DECORATION",
                                          "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"};

Display* openAndIntern()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;

    // Passing False for only_if_exists makes the server create a missing atom; True would return
    // None and leave it missing.
    for (const auto* name : windowManagerAtoms)
        XInternAtom(display, name, False);
    XSync(display, False);
    return display;
}

// Made before main, so before JUCE opens its own connection and reads the atoms.
Display* const guardDisplay = openAndIntern();
} // namespace

// Code run by another file's static initialisation may come before guardDisplay is set and read
// null here.
bool X11AtomGuard::isDisplayAvailable()
{
    return guardDisplay != nullptr;
}

void* X11AtomGuard::getDisplay()
{
    return guardDisplay;
}

void X11AtomGuard::movePointer(int x, int y)
{
    if (guardDisplay == nullptr)
        return;
    // With None as the source window the move doesn't depend on where the pointer is now, and the
    // root window as destination makes x and y count from its top left corner.
    XWarpPointer(guardDisplay, None, DefaultRootWindow(guardDisplay), 0, 0, 0, 0, x, y);
    XSync(guardDisplay, False);
}

} // namespace kelotest

#else

namespace kelotest
{
bool X11AtomGuard::isDisplayAvailable()
{
    // True although getDisplay() gives null here, so callers can't infer one from the other on
    // every platform.
    return true;
}

void* X11AtomGuard::getDisplay()
{
    return nullptr;
}

void X11AtomGuard::movePointer(int, int) {}
} // namespace kelotest

#endif
