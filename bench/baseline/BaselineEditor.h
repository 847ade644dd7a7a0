#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelobaseline
{

/** An editor that does nothing but exist at Kelo's default size, so that a host can open and close it. */
class BaselineEditor : public juce::AudioProcessorEditor
{
public:
    explicit BaselineEditor(juce::AudioProcessor& owner);

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaselineEditor)
};

} // namespace kelobaseline
