#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own message pump on Linux; runDispatchLoopUntil is compiled out without modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kelotest
{

/** Delivers the messages waiting for the message thread, without waiting for more. */
inline void pumpMessages()
{
    for (int i = 0; i < 64 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

/** A busy-wait step that makes no system call, so a waiting audio thread stays uncounted. */
inline void spinPause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace kelotest
