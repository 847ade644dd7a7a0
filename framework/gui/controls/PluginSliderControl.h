#pragma once

#include "framework/gui/controls/ParameterChangeRelay.h"
#include "framework/gui/controls/ParameterSlider.h"
#include "framework/gui/controls/ParameterSliderAttachment.h"
#include "framework/gui/controls/TwoValueSliderAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;

/** A slider with a caption bound to one parameter, or to a minimum and a maximum parameter. With two
    parameters it is a two-value slider, and after a look-and-feel change it also carries two editable
    value boxes (hidden until the owner shows them). Reads the component property "labelAbove". */
class PluginSliderControl : public juce::Component,
                            public juce::ChangeBroadcaster,
                            private juce::Label::Listener
{
public:
    PluginSliderControl(PluginProcessor& processor, const juce::String& parameterID,
                        const juce::String& labelText);
    /** One ID, or two (minimum first). An ID that names no parameter leaves the control empty (and a
        debug build asserts). */
    PluginSliderControl(PluginProcessor& processor, const juce::StringArray& parameterIDs,
                        const juce::String& labelText);
    ~PluginSliderControl() override;

    ParameterSlider& getSlider() noexcept { return *slider; }
    juce::Label& getLabel() noexcept { return label; }
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }
    /** Box 0 edits the minimum, box 1 the maximum; null before the boxes exist. */
    juce::Label* getValueBox(int index) const;
    bool isBound() const noexcept { return singleAttachment != nullptr || pairAttachment != nullptr; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    bool hasTwoValueStyle() const;
    void showParameterValue(int index, float realValue);
    void labelTextChanged(juce::Label*) override;

    PluginProcessor& processor;
    const juce::StringArray parameterIDs;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<ParameterSliderAttachment> singleAttachment;
    std::unique_ptr<TwoValueSliderAttachment> pairAttachment;
    juce::Label label;
    std::array<std::unique_ptr<juce::Label>, 2> valueBoxes;
    juce::Array<juce::RangedAudioParameter*> parameters;
    std::unique_ptr<ParameterChangeRelay> relay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginSliderControl)
};

} // namespace ov::pluginCore
