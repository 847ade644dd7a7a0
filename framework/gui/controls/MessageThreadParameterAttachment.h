#pragma once

#include "framework/gui/controls/ParameterChangeRelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ov::pluginCore
{

/** Binds one parameter to one control, like juce::ParameterAttachment, but a change made on another
    thread reaches the control through a ParameterChangeRelay: the host's automation thread only
    raises a flag, where JUCE's attachment would lock and post a message there.

    Message thread only. */
class MessageThreadParameterAttachment
{
public:
    /** onParameterChanged receives the parameter's real value, always on the message thread. control:
        the component that shows the value, if any; other threads' changes then wait while it cannot be
        seen. */
    MessageThreadParameterAttachment(juce::RangedAudioParameter& parameter,
                                     std::function<void(float)> onParameterChanged,
                                     juce::UndoManager* undoManager = nullptr,
                                     juce::Component* control = nullptr);

    /** Calls the callback with the current value. */
    void sendInitialUpdate();

    /** One host gesture around the new value, and nothing when the value is unchanged. */
    void setValueAsCompleteGesture(float newRealValue);

    void beginGesture();
    /** Sets the value inside a gesture that beginGesture opened; nothing when it is unchanged. */
    void setValueAsPartOfGesture(float newRealValue);
    void endGesture();

    juce::RangedAudioParameter& getParameter() noexcept { return parameter; }

private:
    bool differsFromCurrent(float normalisedValue) const;

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    std::function<void(float)> setter;
    ParameterChangeRelay relay;

    JUCE_DECLARE_NON_COPYABLE(MessageThreadParameterAttachment)
};

} // namespace ov::pluginCore
