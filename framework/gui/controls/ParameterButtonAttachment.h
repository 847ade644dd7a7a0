#pragma once

#include "framework/gui/controls/MessageThreadParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Binds a button's toggle state to a boolean parameter; each click that changes the state is one host
    gesture. */
class ParameterButtonAttachment : private juce::Button::Listener
{
public:
    ParameterButtonAttachment(juce::RangedAudioParameter& parameter, juce::Button& button,
                              juce::UndoManager* undoManager = nullptr);
    ~ParameterButtonAttachment() override;

private:
    void setValue(float newValue);
    void buttonClicked(juce::Button*) override;

    juce::Button& button;
    MessageThreadParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE(ParameterButtonAttachment)
};

} // namespace ov::pluginCore
