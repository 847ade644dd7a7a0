#pragma once

namespace kelotest
{

/** Acts as a window manager on a bare X server: marks a window it manages as minimised or normal, as
    a compositing one does, which keeps a minimised window mapped. Linux only: elsewhere nothing. */
class WindowManagerMarks
{
public:
    /** WM_STATE: IconicState or NormalState. The window counts as managed from then on. */
    static void setIconic(void* display, unsigned long window, bool iconic);

    /** _NET_WM_STATE_HIDDEN in _NET_WM_STATE added or taken out, the other states kept. */
    static void setHidden(void* display, unsigned long window, bool hidden);

private:
    WindowManagerMarks() = delete;
};

} // namespace kelotest
