/*
 * Keeps the requested interval apart from the running timer: start and stop change the interval,
 * with 0 meaning stopped, and update pauses or resumes the timer whenever the watcher reports a
 * change.
 */
#include "framework/gui/look/TimerWhileShowing.h"

namespace ov::pluginCore
{

TimerWhileShowing::TimerWhileShowing(juce::Component& componentToWatch, std::function<void()> callbackToUse,
                                     Watch whatToWatch)
    : watcher(componentToWatch, whatToWatch), callback(std::move(callbackToUse))
{
    watcher.onChange = [this] { update(); };
}

TimerWhileShowing::~TimerWhileShowing()
{
    // Cleared first, so no later change can restart the timer.
    watcher.onChange = nullptr;
    stopTimer();
}

void TimerWhileShowing::start(int intervalMs)
{
    interval = intervalMs;
    if (watcher.mayBeSeen())
        startTimer(interval);
}

void TimerWhileShowing::stop()
{
    interval = 0;
    stopTimer();
}

void TimerWhileShowing::timerCallback()
{
    if (callback)
        callback();
}

void TimerWhileShowing::update()
{
    if (interval <= 0)
        return;

    const bool run = watcher.mayBeSeen();
    // Restarting a timer that already runs would reset its period and add an extra callback.
    if (run == isTimerRunning())
        return;

    if (!run)
    {
        stopTimer();
        return;
    }

    startTimer(interval);
    timerCallback();
}

} // namespace ov::pluginCore
