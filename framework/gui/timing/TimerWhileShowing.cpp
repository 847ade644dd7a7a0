/*
 * Combines the watcher and the refresh timer: interval remembers that polling is wanted, while
 * timer runs only when the component may also be seen. After start(40) on a hidden component
 * nothing ticks; once it shows, update() starts the timer at 40 and ticks at once.
 */
#include "framework/gui/timing/TimerWhileShowing.h"

namespace ov::pluginCore
{

TimerWhileShowing::TimerWhileShowing(juce::Component& componentToWatch, std::function<void()> callbackToUse,
                                     Watch whatToWatch)
    : watcher(componentToWatch, whatToWatch), callback(std::move(callbackToUse)),
      timer(componentToWatch, [this] { tick(); })
{
    watcher.onChange = [this] { update(); };
}

TimerWhileShowing::~TimerWhileShowing()
{
    watcher.onChange = nullptr;
    timer.stop();
}

void TimerWhileShowing::start(int intervalMs)
{
    interval = intervalMs;
    if (watcher.mayBeSeen())
        timer.start(interval);
}

void TimerWhileShowing::stop()
{
    interval = 0;
    timer.stop();
}

void TimerWhileShowing::tick()
{
    if (callback)
        callback();
}

void TimerWhileShowing::update()
{
    if (interval <= 0)
        return;

    const bool run = watcher.mayBeSeen();
    // Events that leave the answer unchanged stop here; going on would restart the interval and
    // add an extra tick.
    if (run == timer.isRunning())
        return;

    if (!run)
    {
        timer.stop();
        return;
    }

    timer.start(interval);
    tick();
}

} // namespace ov::pluginCore
