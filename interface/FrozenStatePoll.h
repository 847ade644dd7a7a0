#pragma once

#include "framework/gui/timing/TimerWhileShowing.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::kelo
{

class AudioPluginAudioProcessor;

/** Whether the picture stands still, for a view that shows it: frozen by hand ("freeze"), or by the
    flag the audio thread sets while "autoFreeze" stops the picture with the host. The flag has no
    listener, so it is polled, every 40 ms at refresh and paused while the view cannot be seen, but
    only where the view asks for it and while "autoFreeze" can set the flag or it is still set.

    onChange gets the state at once, after every change of either parameter and at every poll, and
    returns whether the view wants the flag polled (where its button can show). Message thread
    only. */
class FrozenStatePoll
{
public:
    struct State
    {
        bool autoFrozen = false;
        bool frozenByHand = false;
        bool isFrozen() const noexcept { return autoFrozen || frozenByHand; }
    };

    FrozenStatePoll(juce::Component& view, AudioPluginAudioProcessor& processor,
                    std::function<bool(const State&)> onChange);

    /** Hands the state to onChange now (when something else it depends on changed), and starts or
        stops the poll as it answers. */
    void update();

    bool isPolling() const { return timer.isTicking(); }

    static constexpr int periodMs = 40;

private:
    AudioPluginAudioProcessor& processor;
    std::function<bool(const State&)> onChange;
    pluginCore::TimerWhileShowing timer;
    // After the timer: they go first, so no change comes to a stopped poll.
    std::unique_ptr<juce::ParameterAttachment> freezeAttachment;
    std::unique_ptr<juce::ParameterAttachment> autoFreezeAttachment;

    JUCE_DECLARE_NON_COPYABLE(FrozenStatePoll)
};

} // namespace ov::kelo
