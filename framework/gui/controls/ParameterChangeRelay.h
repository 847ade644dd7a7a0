#pragma once

#include "framework/gui/timing/ShowingWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ov::pluginCore
{

/** Brings the changes of a few parameters to the message thread. A change made on the message thread is
    delivered at once. A change made on any other thread (host automation on the audio thread) only
    raises an atomic flag: that thread never allocates, locks, posts a message or formats text here, and
    touches nothing the message thread may replace. A message-thread timer, one for all relays of the
    process and running only while one exists whose control may be seen, then delivers the parameter's value
    as it is at that moment, so a burst of changes arrives as its latest value. After a second without any
    such change it looks only at the idle rate, until a change comes.

    Made, used and destroyed on the message thread, or on a thread that holds the MessageManagerLock: a
    plug-in wrapper may make the editor on the host's thread while its own thread is still the message
    thread (JUCE's Linux VST3 wrapper, until the host's run loop attaches). Which thread counts as the
    message thread is read at each look, so a change made there is delivered at once again after such
    a move. */
class ParameterChangeRelay
{
public:
    /** Called on the message thread with the parameter's place in the list and its real value. */
    using Callback = std::function<void(int index, float realValue)>;

    /** Null entries keep their place in the list and never report. shownBy: the control that shows the
        values; when given, other threads' changes are looked for only while it can be seen. */
    ParameterChangeRelay(const std::vector<juce::RangedAudioParameter*>& parameters, Callback callback,
                         juce::Component* shownBy = nullptr);
    ~ParameterChangeRelay();

    /** Delivers every parameter's current value now. */
    void sendInitialUpdate();

    /** Delivers now what other threads have changed since the last delivery, as the timer does;
        true when there was something. */
    bool deliverPendingChanges();

    /** How often the message thread looks for changes made on other threads while they come, and
        once none came for a second. */
    static constexpr int pollIntervalMs = 20;
    static constexpr int idlePollIntervalMs = 100;

    /** The shared timer's current period; 0 while it does not run. */
    static int getPollingInterval() noexcept;

    /** Whether the shared timer runs: exactly while some relay exists whose control may be seen (one
        in no window counts as seen). */
    static bool isPolling() noexcept;

    /** Whether the shared timer rides on the refresh of a seen control's window. */
    static bool isPollingAtRefresh() noexcept;

private:
    class Slot;
    class Poller;

    void deliver(size_t index);

    Callback callback;
    std::vector<std::unique_ptr<Slot>> slots;
    std::unique_ptr<ShowingWatcher> watcher;
    juce::Component::SafePointer<juce::Component> control;
    bool seen = true;

    JUCE_DECLARE_NON_COPYABLE(ParameterChangeRelay)
};

} // namespace ov::pluginCore
