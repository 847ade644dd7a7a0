/*
 * Passes a control's real values to the parameter in normalised form and the parameter's changes
 * back to the control. A drag calls beginGesture, setValueAsPartOfGesture as often as needed, then
 * endGesture.
 */
#include "framework/gui/controls/MessageThreadParameterAttachment.h"

namespace ov::pluginCore
{

// The relay is declared last, so the setter exists before the relay can call it and outlives it.
MessageThreadParameterAttachment::MessageThreadParameterAttachment(
    juce::RangedAudioParameter& parameterIn, std::function<void(float)> onParameterChanged,
    juce::UndoManager* undoManagerIn, juce::Component* control)
    : parameter(parameterIn), undoManager(undoManagerIn), setter(std::move(onParameterChanged)),
      relay(
          {&parameterIn},
          [this](int, float value)
          {
              if (setter)
                  setter(value);
          },
          control)
{
}

void MessageThreadParameterAttachment::sendInitialUpdate()
{
    relay.sendInitialUpdate();
}

bool MessageThreadParameterAttachment::differsFromCurrent(float normalisedValue) const
{
    // The same test as JUCE's attachment: an echo of the current value is never sent to the host.
    return parameter.getValue() != normalisedValue;
}

void MessageThreadParameterAttachment::setValueAsCompleteGesture(float newRealValue)
{
    const auto normalised = parameter.convertTo0to1(newRealValue);
    // Compared after conversion, which snaps to the range's steps: with a step of 1, setting 3.2
    // over 3 changes nothing and opens no gesture.
    if (!differsFromCurrent(normalised))
        return;

    beginGesture();
    parameter.setValueNotifyingHost(normalised);
    endGesture();
}

void MessageThreadParameterAttachment::beginGesture()
{
    // A new transaction lets each gesture be undone on its own.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void MessageThreadParameterAttachment::setValueAsPartOfGesture(float newRealValue)
{
    const auto normalised = parameter.convertTo0to1(newRealValue);
    if (differsFromCurrent(normalised))
        parameter.setValueNotifyingHost(normalised);
}

void MessageThreadParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

} // namespace ov::pluginCore
