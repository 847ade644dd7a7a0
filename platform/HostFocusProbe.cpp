#include "platform/HostFocusProbe.h"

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
#include <unistd.h>
#endif

namespace ov::platform
{

#if JUCE_WINDOWS

bool HostFocusProbe::hostHasFocus(void* editorWindow)
{
    auto* const foreground = GetForegroundWindow();
    if (foreground == nullptr)
        return true;

    DWORD processId = 0;
    GetWindowThreadProcessId(foreground, &processId);
    if (processId == 0 || processId == GetCurrentProcessId())
        return true;

    // A host that runs its plug-ins in another process still holds our window inside its own.
    const auto desktop = GetDesktopWindow();
    for (auto window = static_cast<HWND>(editorWindow); window != nullptr && window != desktop;
         window = GetAncestor(window, GA_PARENT))
        if (window == foreground)
            return true;

    return false;
}

#elif JUCE_LINUX || JUCE_BSD

namespace
{
bool readCardinalProperty(Display* display, Window window, Atom property, Atom type, unsigned long& value)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long numItems = 0, bytesAfter = 0;
    unsigned char* data = nullptr;

    const auto status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType,
                                           &actualFormat, &numItems, &bytesAfter, &data);
    const bool ok =
        status == Success && data != nullptr && actualType == type && actualFormat == 32 && numItems > 0;
    if (ok)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr)
        XFree(data);
    return ok;
}

bool isSameOrAncestor(Display* display, Window candidate, Window window)
{
    while (window != 0)
    {
        if (window == candidate)
            return true;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return parent == candidate;
        window = parent;
    }
    return false;
}
} // namespace

bool HostFocusProbe::hostHasFocus(void* editorWindow)
{
    X11Connection::Session session;
    auto* display = static_cast<Display*>(session.getDisplay());
    if (display == nullptr)
        return true;

    // Looked up until a window manager has made them. Atoms are the server's, not the connection's:
    // they stay valid when the connection closes with the last editor and a later one opens (a
    // server forgets them only once its last client has gone, and the host is one).
    static Atom activeAtom = None, pidAtom = None;
    if (activeAtom == None)
        activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (pidAtom == None)
        pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (activeAtom == None || pidAtom == None)
        return true;

    unsigned long active = 0;
    if (!readCardinalProperty(display, DefaultRootWindow(display), activeAtom, XA_WINDOW, active) ||
        active == 0)
        return true;

    // The answer for one active window stays the same while it stays active: asked every poll, the
    // walk up the window tree and the process id would cost several round trips each time. Looked at
    // afresh now and then all the same, in case the editor's window was moved into another one.
    const auto editor = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(editorWindow));
    struct Answer
    {
        unsigned long active = 0;
        Window editor = 0;
        juce::uint32 time = 0;
        bool ours = true;
    };
    static Answer last;
    const auto now = juce::Time::getMillisecondCounter();
    if (last.active == active && last.editor == editor && now - last.time < 1000)
        return last.ours;

    const auto remember = [&](bool ours)
    {
        last = {active, editor, now, ours};
        return ours;
    };

    if (editor != 0 && isSameOrAncestor(display, static_cast<Window>(active), editor) && !session.failed())
        return remember(true);

    unsigned long pid = 0;
    if (!readCardinalProperty(display, static_cast<Window>(active), pidAtom, XA_CARDINAL, pid) ||
        session.failed())
        return true;

    return remember(pid == static_cast<unsigned long>(getpid()));
}

#else

bool HostFocusProbe::hostHasFocus(void*)
{
    return true;
}

#endif

} // namespace ov::platform
