#pragma once

namespace ov::platform
{

/** Keeps X errors on the plug-in's own X connections away from the host's error handler.

    Xlib has one error handler for the whole process, shared by the host and every plug-in; some
    hosts end the process on any X error, so an error on one of our connections (a window that
    vanished between two requests, say) would take the host down. While at least one Scope lives, a
    handler is installed that takes the errors of the connections added here, counts them, and
    passes every other error on to the handler that was in place before.

    Each plug-in built on this code carries a copy of its own (hosts load plug-ins with their
    symbols kept apart). The copies find each other through the handler in place (the module
    holding it exports what this copy tells the others), so that none is
    ever in the chain twice: a copy that is still reachable does not install itself again, and one
    that goes takes itself out of the chain if the handler directly above it is a copy too. A handler
    of somebody else's above ours may or may not pass errors on; ours then stays where it is, and its
    module is kept loaded. An error that comes back to a handler already handling it goes on to the
    next place down, never round again.

    What holds: an error on our connections never reaches the handlers below ours; an error on any
    other connection reaches them once. A handler installed later that passes nothing on hides ours:
    reinstallIfBypassed() (each time an editor opens) puts ours back on top of it.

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

    /** Forgets a connection of ours, before it is closed: once closed, its address may be reused by
        a connection that is not ours. */
    static void removeConnection(void* display);

    /** How many errors were taken on that connection so far (0 for one never added). */
    static unsigned long getErrorCount(void* display);

    /** While a Scope lives: puts our handler on top again if it can no longer be reached from the
        handler in place (someone installed theirs without passing errors on). Walks the chain as far
        as it is made of copies of this filter; asks the X server nothing. */
    static void reinstallIfBypassed();

    /** How many times our handler was entered, counting an error that came back to it: for tests. */
    static unsigned long getEntryCount();

    /** What the other copies ask of this one. The plug-in module exports it under a fixed name
        (X11ErrorFilterExport.cpp, compiled into each plug-in module itself: symbols from the static
        libraries it links stay hidden). */
    static const void* getPeer();

private:
    X11ErrorFilter() = delete;
};

} // namespace ov::platform
