#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::kelo
{

class AudioPluginAudioProcessor;

/** Makes Kelo's editor for a processor. Defined beside the plug-in entry, which alone sees the
    interface code, so that the engine never depends on it. */
juce::AudioProcessorEditor* createProductEditor(AudioPluginAudioProcessor& processor);

} // namespace ov::kelo
