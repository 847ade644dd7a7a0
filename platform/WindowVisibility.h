#pragma once

namespace ov::platform
{

/** Whether a native window can be seen at all: the window system shows it and every window it sits
    in. A host may hide the window that holds our editor without telling the editor, so this asks the
    window system rather than the editor's own idea of its window.

    Windows: the window and its parents are visible and it is not minimised. Linux: the X11 window is
    viewable (mapped, and so are all its ancestors). Unknown (no handle, no window system to ask)
    counts as visible; a window that no longer exists does not. */
class WindowVisibility
{
public:
    /** nativeWindow: an HWND or X11 Window, or null. */
    static bool isViewable(void* nativeWindow);

    struct State
    {
        bool viewable = true;
        bool minimised = false;
    };

    /** Whether the window can be seen (as isViewable) and whether it is minimised (X11: a window
        manager marks it iconic in WM_STATE), for a caller that asks again and again: on X11 the
        answers are kept and asked afresh only after the window system reported a change (the window
        or one of its ancestors mapped, unmapped, reparented or destroyed, or the window's WM_STATE
        changed), so a poll costs no round trip to the X server. Message thread. */
    static State getState(void* nativeWindow);

    /** How many times getState asked the window system afresh: for tests. */
    static int getFreshLookCount();

private:
    WindowVisibility() = delete;
};

} // namespace ov::platform
