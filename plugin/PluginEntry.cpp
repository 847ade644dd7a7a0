#include "engine/AudioPluginAudioProcessor.h"

namespace
{
// The product factory: the processor is built whole before anything reads presets or state.
ov::pluginCore::PluginProcessor* createPluginProcessor()
{
    return new ov::kelo::AudioPluginAudioProcessor();
}
} // namespace

// The entry JUCE's plug-in wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = createPluginProcessor();
    processor->initialise();
    return processor;
}
