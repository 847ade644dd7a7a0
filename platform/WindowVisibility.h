#pragma once

namespace ov::platform
{

/** Whether a native window can be seen at all: the window system shows it and every window it sits
    in, and the top-level window holding it is not minimised. A host may hide or minimise the window
    that holds our editor without telling the editor, so this asks the window system rather than the
    editor's own idea of its window.

    Windows: the window and its parents are visible and the root ancestor is not iconic. Linux: the
    X11 window is viewable (mapped, and so are all its ancestors), and the window manager does not mark
    the top-level window it manages (the first one up from the window, itself included, with WM_STATE)
    as minimised: IconicState in WM_STATE or _NET_WM_STATE_HIDDEN in _NET_WM_STATE. A compositing
    window manager keeps a minimised window mapped, so viewable alone does not tell. Unknown (no
    handle, no window system to ask) counts as visible; a window that no longer exists does not. */
class WindowVisibility
{
public:
    struct State
    {
        bool viewable = true;
        bool minimised = false;
    };

    /** Whether the window is viewable and whether the top-level window holding it is minimised, for a
        caller that asks again and again. nativeWindow: an HWND or X11 Window, or null. On X11 the
        answers are kept and asked afresh only after the window system reported a change (the window
        or one of its ancestors mapped, unmapped, reparented or destroyed, WM_STATE changed on one of
        them, or _NET_WM_STATE on the managed window), so a poll costs no round trip to the X server.
        Message thread. */
    static State getState(void* nativeWindow);

    /** How many times getState asked the window system afresh: for tests. */
    static int getFreshLookCount();

private:
    WindowVisibility() = delete;
};

} // namespace ov::platform
