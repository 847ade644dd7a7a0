#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace ov::pluginCore
{
class PluginProcessor;
}

namespace ov::kelo
{

/** The "2x" switch of the "hiDPI" parameter: white while 2x rendering is on, grey while off; a left
    click toggles it as one host gesture. */
class RetinaParamLabel : public juce::Label
{
public:
    explicit RetinaParamLabel(pluginCore::PluginProcessor& processor);
    ~RetinaParamLabel() override;

    void mouseDown(const juce::MouseEvent&) override;

private:
    void updateRetinaLabelColour(float);

    juce::AudioParameterChoice* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetinaParamLabel)
};

} // namespace ov::kelo
