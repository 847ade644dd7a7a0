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

private:
    WindowVisibility() = delete;
};

} // namespace ov::platform
