/*
 * Joins both sources of a standing picture, the "freeze" parameter and the audio thread's flag,
 * into one State for the view; parameter callbacks and timer ticks both end in update().
 */
#include "interface/FrozenStatePoll.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/ParameterIds.h"

namespace ov::kelo
{

FrozenStatePoll::FrozenStatePoll(juce::Component& view, AudioPluginAudioProcessor& processorIn,
                                 std::function<bool(const State&)> onChangeIn)
    : processor(processorIn), onChange(std::move(onChangeIn)), timer(view, [this] { update(); })
{
    // The attachments deliver their values at once, so a view opened on a frozen picture shows it
    // at once.
    freezeAttachment =
        processor.createParameterAttachment(ParamIDs::freeze.getParamID(), [this](float) { update(); });
    autoFreezeAttachment =
        processor.createParameterAttachment(ParamIDs::autoFreeze.getParamID(), [this](float) { update(); });
}

void FrozenStatePoll::update()
{
    const auto* freeze = processor.getFreezeParam();
    const auto* autoFreeze = processor.getAutoFreezeParam();
    const State state{processor.getAutoFrozen().load(), freeze != nullptr && freeze->get()};

    const bool wanted = onChange != nullptr && onChange(state);
    // With "autoFreeze" just switched off but the flag still set, ticking goes on; the tick that
    // finds the flag cleared reports it through onChange first and then stops the timer.
    const bool flagCanChange = state.autoFrozen || (autoFreeze != nullptr && autoFreeze->get());
    if (!wanted || !flagCanChange)
        timer.stop();
    else if (!timer.isTicking())
        timer.start(periodMs);
}

} // namespace ov::kelo
