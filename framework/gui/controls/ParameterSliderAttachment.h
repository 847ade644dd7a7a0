#pragma once

#include "framework/gui/controls/MessageThreadParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Binds a single-value slider to one parameter: range, text conversion and double-click value come from
    the parameter, and every user action on the slider is one host gesture. */
class ParameterSliderAttachment : private juce::Slider::Listener
{
public:
    ParameterSliderAttachment(juce::RangedAudioParameter& parameter, juce::Slider& slider,
                              juce::UndoManager* undoManager = nullptr);
    ~ParameterSliderAttachment() override;

private:
    void setValue(float newValue);
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    juce::Slider& slider;
    MessageThreadParameterAttachment attachment;
    bool ignoreCallbacks = false;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE(ParameterSliderAttachment)
};

} // namespace ov::pluginCore
