#pragma once

namespace ov::platform
{

/** Keeps X errors on the plug-in's own X connections away from the host's error handler.

    Xlib has one error handler for the whole process, and a plug-in shares it with its host. Some hosts
    end the process on any X error, so an error on one of our connections (a window that vanished
    between two requests, say) would take the host down. While at least one Scope lives, a handler is
    installed that takes the errors of the connections added here, counts them, and passes every other
    error on to the handler that was in place before. When the last Scope goes, the earlier handler is
    put back if ours is still the one installed.

    Does nothing where X11 is not the window system. */
class X11ErrorFilter
{
public:
    /** One per plug-in instance: the handler stays installed while any Scope lives. */
    class Scope
    {
    public:
        Scope();
        ~Scope();

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /** display: an X11 Display* of ours. Adding one twice is harmless. Connections are forgotten when the
        last Scope goes, so each user adds its own again while a Scope lives. */
    static void addConnection(void* display);

    /** Forgets a connection of ours that has been closed, so its place can be taken again. */
    static void removeConnection(void* display);

    /** How many errors were taken on that connection so far (0 for one never added). */
    static unsigned long getErrorCount(void* display);

private:
    X11ErrorFilter() = delete;
};

} // namespace ov::platform
