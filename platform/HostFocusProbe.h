#pragma once

namespace ov::platform
{

/** Whether the window in front belongs to us: to this process, or to the window that our editor
    window sits in (a host that runs its plug-ins in another process). When the answer is not
    known (no window manager, no process id, no foreground window) it counts as ours.

    Windows: the foreground window. Linux: the window manager's active window on X11. */
class HostFocusProbe
{
public:
    /** editorWindow: the native handle of the editor's own window (HWND or X11 Window), or null. */
    static bool hostHasFocus(void* editorWindow);

private:
    HostFocusProbe() = delete;
};

} // namespace ov::platform
