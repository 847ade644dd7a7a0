#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** A poll that rides on the display refresh of its component's window. Every wake-up costs the
    whole process (a timer thread and the message thread, and in a plug-in the host's run loop),
    while the window's refresh wakes the message thread anyway: so while refreshes come, the callback
    runs at the refresh after which it would otherwise come late, at most intervalMs after the last
    call, and no timer of its own wakes anything. Without a window, or when the refreshes stop coming,
    a plain timer takes over; a slow check notices when they stop.

    Message thread only. The callback may stop, restart or destroy the timer. */
class RefreshTimer : private juce::Timer,
                     private juce::ComponentPeer::VBlankListener,
                     private juce::ComponentListener
{
public:
    RefreshTimer(juce::Component& component, std::function<void()> callback);
    ~RefreshTimer() override;

    /** Calls back every intervalMs (or a little sooner, at a refresh), counted from now. */
    void start(int intervalMs);
    void stop();

    bool isRunning() const noexcept { return interval > 0; }
    int getInterval() const noexcept { return interval; }

    /** Whether the calls come from the window's refresh rather than a timer of their own. */
    bool isRidingRefresh() const noexcept { return riding; }

    /** How old the last refresh must be for the plain timer to take over, and how often that is
        looked at while riding: the take-over comes 250 ms to 1.25 s after the last refresh. */
    static constexpr int staleRefreshMs = 250;
    static constexpr int backstopMs = 1000;

private:
    void timerCallback() override;
    void onVBlank() override;
    void componentParentHierarchyChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;
    void attach();
    void detach();
    void followPeer();
    void rideOnTimer();
    void fire(double now);

    // Weak: a stopped timer does not listen, and its component may go meanwhile.
    juce::Component::SafePointer<juce::Component> component;
    juce::ComponentPeer* peer = nullptr;
    std::function<void()> callback;
    int interval = 0;
    bool riding = false;
    double lastCall = 0.0;
    double lastRefresh = 0.0;
    double refreshPeriod = 1000.0 / 60.0;

    JUCE_DECLARE_NON_COPYABLE(RefreshTimer)
};

} // namespace ov::pluginCore
