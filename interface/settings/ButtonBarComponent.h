#pragma once

#include "framework/gui/controls/AnimatedTextButton.h"
#include "framework/gui/controls/TabAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace ov::kelo
{

/** A segmented selector: one button per named choice of a choice parameter. Its buttons are styled as
    the inner segments of a bar (the look-and-feel finds the property "buttonBar" on this component). */
class ButtonBarComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2731333
    };

    ButtonBarComponent(juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);
    ~ButtonBarComponent() override;

    /** Tooltip i for button i; extra texts are ignored, buttons without one keep theirs. */
    void setTooltips(const juce::StringArray& tooltips);

    void paint(juce::Graphics&) override;
    void resized() override;

    std::vector<std::unique_ptr<pluginCore::AnimatedTextButton>> buttons;

private:
    std::unique_ptr<pluginCore::TabAttachment> tabAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonBarComponent)
};

} // namespace ov::kelo
