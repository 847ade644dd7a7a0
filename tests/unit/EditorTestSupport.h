#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelotest
{

/** A bare editor, so that components can find the editor above them as they do in the plug-in. */
class TestEditor : public juce::AudioProcessorEditor
{
public:
    TestEditor(juce::AudioProcessor& owner, int width, int height) : AudioProcessorEditor(owner)
    {
        setSize(width, height);
    }

    void paint(juce::Graphics&) override {}
};

} // namespace kelotest
