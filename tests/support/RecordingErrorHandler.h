#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace kelotest
{

/** The host's X error handler, installed before any plug-in code runs, as a host's toolkit puts it:
    like one that ends the process on any X error, except that it only records which connection
    each error came from. Puts back what was there before when it goes. */
class RecordingErrorHandler
{
public:
    RecordingErrorHandler()
    {
        errors().clear();
        before = XSetErrorHandler(handle);
    }
    ~RecordingErrorHandler() { XSetErrorHandler(before); }

    /** The connections of the errors that reached it, in order. */
    static std::vector<Display*>& errors()
    {
        static std::vector<Display*> list;
        return list;
    }

    static int handle(Display* display, XErrorEvent*)
    {
        errors().push_back(display);
        return 0;
    }

    /** The handler in place now (found by swapping it out and back in). */
    static XErrorHandler current()
    {
        const auto handler = XSetErrorHandler(handle);
        XSetErrorHandler(handler);
        return handler;
    }

    /** One failing request on that connection: a question about a window that no longer exists. */
    static void raiseErrorOn(Display* display)
    {
        XLockDisplay(display);
        const auto window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display, window);
        XSync(display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        XSync(display, False);
        XUnlockDisplay(display);
    }

    RecordingErrorHandler(const RecordingErrorHandler&) = delete;
    RecordingErrorHandler& operator=(const RecordingErrorHandler&) = delete;

private:
    XErrorHandler before = nullptr;
};

} // namespace kelotest
