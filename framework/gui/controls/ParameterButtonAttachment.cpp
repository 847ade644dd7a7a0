/*
 * Keeps a button's toggle state and a parameter in step, with values from 0.5 upwards shown as on.
 */
#include "framework/gui/controls/ParameterButtonAttachment.h"

namespace ov::pluginCore
{

ParameterButtonAttachment::ParameterButtonAttachment(juce::RangedAudioParameter& parameter,
                                                     juce::Button& buttonIn, juce::UndoManager* undoManager)
    : button(buttonIn), attachment(
                            parameter, [this](float value) { setValue(value); }, undoManager, &buttonIn)
{
    attachment.sendInitialUpdate();
    button.addListener(this);
}

ParameterButtonAttachment::~ParameterButtonAttachment()
{
    button.removeListener(this);
}

void ParameterButtonAttachment::setValue(float newValue)
{
    // setToggleState calls buttonClicked before it returns, and the guard keeps that from going
    // back to the parameter.
    const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
    button.setToggleState(newValue >= 0.5f, juce::sendNotificationSync);
}

void ParameterButtonAttachment::buttonClicked(juce::Button*)
{
    if (ignoreCallbacks)
        return;
    // JUCE flips a toggling button before this call, so the state read is the new one.
    attachment.setValueAsCompleteGesture(button.getToggleState() ? 1.0f : 0.0f);
}

} // namespace ov::pluginCore
