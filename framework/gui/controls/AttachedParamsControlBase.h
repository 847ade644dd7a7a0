#pragma once

#include "framework/gui/controls/ParameterChangeRelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::pluginCore
{

/** The base of attachments that bind several parameters of a value-tree state to one control. Changes
    from other threads reach setValue on the message thread through fixed per-parameter flags, never
    through a lock or a posted message on the changing thread. */
class AttachedParamsControlBase
{
public:
    AttachedParamsControlBase(juce::AudioProcessorValueTreeState& state,
                              const juce::StringArray& parameterIDs);
    virtual ~AttachedParamsControlBase();

    /** Applies one parameter's real value to the control; always called on the message thread. */
    virtual void setValue(const juce::String& parameterID, float newValue) = 0;

    /** The parameter of the given ID among the bound ones, or null. */
    juce::RangedAudioParameter* getBoundParameter(const juce::String& parameterID) const;

    /** Delivers the changes made on other threads now, as the message-thread timer does. */
    void deliverPendingChanges();

protected:
    /** Starts listening and applies every parameter's current value; the derived constructor calls it
        once it can take setValue calls. control: the component that shows the values, if any (other
        threads' changes are then looked for only while it can be seen). */
    void startListening(juce::Component* control = nullptr);

    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray parameterIDs;

private:
    std::vector<juce::RangedAudioParameter*> parameters;
    std::unique_ptr<ParameterChangeRelay> relay;

    JUCE_DECLARE_NON_COPYABLE(AttachedParamsControlBase)
};

} // namespace ov::pluginCore
