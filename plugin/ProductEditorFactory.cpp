/*
 * Builds the product's editor for a processor; the caller receives a raw pointer from new.
 */
#include "engine/ProductEditorFactory.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "interface/AudioPluginAudioProcessorEditor.h"

namespace ov::kelo
{

juce::AudioProcessorEditor* createProductEditor(AudioPluginAudioProcessor& processor)
{
    return new AudioPluginAudioProcessorEditor(processor);
}

} // namespace ov::kelo
