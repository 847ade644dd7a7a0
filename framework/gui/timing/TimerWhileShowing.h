#pragma once

#include "framework/gui/timing/RefreshTimer.h"
#include "framework/gui/timing/ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** A timer for polling that only matters on screen: it pauses while its component sits in a window
    but cannot be seen (it or a parent is hidden, as the editor's content is while the host hides the
    editor), and calls back once at once when the component shows again, to catch up. A component in
    no window keeps the timer running, so polling works off screen too.

    A paused timer costs no wake-ups: it follows JUCE's component events; a running one rides on the
    window's refresh where it can (RefreshTimer). Message thread only. */
class TimerWhileShowing
{
public:
    using Watch = ShowingWatcher::Watch;

    TimerWhileShowing(juce::Component& component, std::function<void()> callback,
                      Watch watch = Watch::component);
    ~TimerWhileShowing();

    /** Runs every intervalMs while the component may be seen. */
    void start(int intervalMs);
    void stop();

    /** Whether the timer itself is ticking now (false while paused or stopped). */
    bool isTicking() const { return timer.isRunning(); }

private:
    void tick();
    void update();

    ShowingWatcher watcher;
    std::function<void()> callback;
    RefreshTimer timer;
    int interval = 0;

    JUCE_DECLARE_NON_COPYABLE(TimerWhileShowing)
};

} // namespace ov::pluginCore
