#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own message pump (Linux and Windows), which its plug-in wrappers call the same way;
// runDispatchLoopUntil is compiled out without modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kelotest
{

/** Runs the message loop of this (the message) thread until done() holds or the time is up; a
    deadline, not a timing check: done() is what the test asserts. */
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > endTime)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

/** Dispatches pending messages, timers included, for the given time. */
inline void pumpMessagesFor(int milliseconds)
{
    pumpMessagesUntil([] { return false; }, milliseconds);
}

/** Delivers the messages waiting for the message thread, without waiting for more (and so without
    sleeping). */
inline void pumpPendingMessages()
{
    for (int i = 0; i < 64 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

} // namespace kelotest
