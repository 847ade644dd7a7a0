#include "EventLoop.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// JUCE's own message pump (Linux); runDispatchLoopUntil would poll every millisecond instead of waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kelohostbench
{

void EventLoop::runFor(double seconds)
{
    // The flag outlives this call in case the timer fires after all (it cannot: the loop waits for it).
    auto finished = std::make_shared<bool>(false);
    juce::Timer::callAfterDelay(juce::jmax(1, juce::roundToInt(seconds * 1000.0)),
                                [finished] { *finished = true; });
    while (!*finished)
        juce::dispatchNextMessageOnSystemQueue(false);
}

bool EventLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        runFor(0.02);
    }
    return true;
}

} // namespace kelohostbench
