#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace ov::pluginCore
{

/** A timer that calls a function: start it with a period, stop it, or let it die with its owner.
    The callback runs on the message thread. */
class TimedCallback : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback(std::function<void()> callbackToUse) : callback(std::move(callbackToUse)) {}
    ~TimedCallback() override { stopTimer(); }

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback)
            callback();
    }

    JUCE_DECLARE_NON_COPYABLE(TimedCallback)
};

} // namespace ov::pluginCore
