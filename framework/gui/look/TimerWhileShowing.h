#pragma once

#include "framework/gui/look/ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** A timer for polling that only matters on screen: it pauses while its component sits in a window
    but cannot be seen (it or a parent is hidden, as the editor's content is while the host hides the
    editor), and calls back once at once when the component shows again, to catch up. A component in
    no window keeps the timer running, so polling works off screen too.

    A paused timer costs no wake-ups: it follows JUCE's component events. Message thread only. */
class TimerWhileShowing : private juce::Timer
{
public:
    using Watch = ShowingWatcher::Watch;

    TimerWhileShowing(juce::Component& component, std::function<void()> callback,
                      Watch watch = Watch::component);
    ~TimerWhileShowing() override;

    /** Runs every intervalMs while the component may be seen. */
    void start(int intervalMs);
    void stop();

    /** Whether the timer itself is ticking now (false while paused or stopped). */
    bool isTicking() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    void update();

    ShowingWatcher watcher;
    std::function<void()> callback;
    int interval = 0;

    JUCE_DECLARE_NON_COPYABLE(TimerWhileShowing)
};

} // namespace ov::pluginCore
