#pragma once

namespace kelotest
{

/** Window tests on a bare X server (Xvfb, no window manager).

    JUCE 7 looks the window-manager atoms up without creating them and dies with BadAtom when they
    don't exist. This test program interns them before main runs, from a connection it keeps open
    for the whole run (the server forgets atoms when its last client goes). Tests that open windows
    call isDisplayAvailable() and skip without a display. Name their test suites "...OnScreen" so
    that CTest runs them one at a time (they share the pointer and the screen). */
class X11AtomGuard
{
public:
    static bool isDisplayAvailable();

    /** The guard's own connection (an X11 Display*), for tests that act as the window manager. */
    static void* getDisplay();

    /** Moves the pointer to a screen position (display scale 1) and waits until the server has
        done it. juce::Desktop::setMousePosition may leave the request unsent for seconds. */
    static void movePointer(int x, int y);

private:
    X11AtomGuard() = delete;
};

} // namespace kelotest
