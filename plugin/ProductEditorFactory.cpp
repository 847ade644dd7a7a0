#include "engine/ProductEditorFactory.h"

#include "engine/AudioPluginAudioProcessor.h"

namespace ov::kelo
{

juce::AudioProcessorEditor* createProductEditor(AudioPluginAudioProcessor& processor)
{
    // Until Kelo's own editor exists, JUCE's generic one shows the parameters.
    return new juce::GenericAudioProcessorEditor(processor);
}

} // namespace ov::kelo
