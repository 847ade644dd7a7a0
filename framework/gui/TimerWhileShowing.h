#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** A timer for polling that only matters on screen: it pauses while its component sits in a window
    but cannot be seen (it or a parent is hidden, as the editor's content is while the host hides the
    editor), and calls back once at once when the component shows again, to catch up. A component in
    no window keeps the timer running, so polling works off screen too.

    Watching is driven by JUCE's component events: a paused timer costs no wake-ups. Message thread
    only. */
class TimerWhileShowing : private juce::Timer, private juce::ComponentListener
{
public:
    /** What must be showing. The component itself, or only its parents: for a component that hides
        itself and must go on polling to show itself again. */
    enum class Watch
    {
        component,
        parents
    };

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
    void componentVisibilityChanged(juce::Component&) override { update(); }
    void componentParentHierarchyChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;

    void listenToParents();
    void stopListening();
    bool mayBeSeen() const;
    void update();

    juce::Component* component;
    juce::Array<juce::Component*> watched;
    std::function<void()> callback;
    const Watch watch;
    int interval = 0;

    JUCE_DECLARE_NON_COPYABLE(TimerWhileShowing)
};

} // namespace ov::pluginCore
