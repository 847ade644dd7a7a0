#pragma once

#include <functional>

namespace kelohostbench
{

/** The host's message loop on this (the message) thread. While it runs it sleeps in the system's
    wait for the next event, as a host's main loop does, rather than polling. */
class EventLoop
{
public:
    /** Dispatches messages, timers and window events for the given time. */
    static void runFor(double seconds);

    /** Runs the loop until done() holds or the time is up; false on timeout. */
    static bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

private:
    EventLoop() = delete;
};

} // namespace kelohostbench
