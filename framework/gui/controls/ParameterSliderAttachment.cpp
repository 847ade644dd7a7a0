/*
 * Carries values both ways between a slider and a parameter. Parameter changes arrive in setValue,
 * and the slider's listener callbacks send user changes back as host gestures. ignoreCallbacks
 * stops a value from the parameter being echoed to it, and gestureOpen tells whether a drag's
 * gesture already surrounds a change.
 */
#include "framework/gui/controls/ParameterSliderAttachment.h"

namespace ov::pluginCore
{

ParameterSliderAttachment::ParameterSliderAttachment(juce::RangedAudioParameter& parameter,
                                                     juce::Slider& sliderIn, juce::UndoManager* undoManager)
    : slider(sliderIn), attachment(
                            parameter, [this](float value) { setValue(value); }, undoManager, &sliderIn)
{
    // These functions refer to the parameter and stay on the slider after this object is gone, so
    // the parameter must outlive their use.
    slider.valueFromTextFunction = [&parameter](const juce::String& text)
    { return (double)parameter.convertFrom0to1(parameter.getValueForText(text)); };
    slider.textFromValueFunction = [&parameter](double value)
    { return parameter.getText(parameter.convertTo0to1((float)value), 0); };
    slider.setDoubleClickReturnValue(true, parameter.convertFrom0to1(parameter.getDefaultValue()));

    // The slider works on doubles through the parameter's own float mapping, so skewed and custom
    // ranges show the same positions as the host.
    auto range = parameter.getNormalisableRange();
    // Each lambda owns a copy of the range and takes the bounds it is called with, hence mutable.
    auto from0To1 = [range](double start, double end, double normalised) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.convertFrom0to1((float)normalised);
    };
    auto to0To1 = [range](double start, double end, double value) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.convertTo0to1((float)value);
    };
    auto snap = [range](double start, double end, double value) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.snapToLegalValue((float)value);
    };

    juce::NormalisableRange<double> sliderRange{(double)range.start, (double)range.end, std::move(from0To1),
                                                std::move(to0To1), std::move(snap)};
    // The constructor taking functions leaves the interval at 0, so it is copied by hand.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange(sliderRange);

    // The range must be set by now, or the first value would be clamped to the slider's old one.
    // valueChanged is called directly because setValue stays silent when the value is unchanged.
    // Listening starts last, so none of this reaches the parameter.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener(this);
}

ParameterSliderAttachment::~ParameterSliderAttachment()
{
    // A slider destroyed in mid-drag still closes the gesture it began.
    slider.removeListener(this);
    if (gestureOpen)
        attachment.endGesture();
}

void ParameterSliderAttachment::setValue(float newValue)
{
    // The notification must be synchronous: an asynchronous one would arrive after the guard has
    // been released and be written back to the parameter.
    const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
    slider.setValue(newValue, juce::sendNotificationSync);
}

void ParameterSliderAttachment::sliderValueChanged(juce::Slider*)
{
    if (ignoreCallbacks || juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return;

    // The slider wraps drags, wheel steps, typed text and double-clicks in drag notifications; a change
    // the owner makes in code still reaches the host as a gesture of its own.
    if (gestureOpen)
        attachment.setValueAsPartOfGesture((float)slider.getValue());
    else
        attachment.setValueAsCompleteGesture((float)slider.getValue());
}

void ParameterSliderAttachment::sliderDragStarted(juce::Slider*)
{
    // A repeated start is dropped, so each beginGesture has exactly one endGesture.
    if (gestureOpen)
        return;
    gestureOpen = true;
    attachment.beginGesture();
}

void ParameterSliderAttachment::sliderDragEnded(juce::Slider*)
{
    if (!gestureOpen)
        return;
    gestureOpen = false;
    attachment.endGesture();
}

} // namespace ov::pluginCore
