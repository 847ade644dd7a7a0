/*
 * Builds the product's processor and initialises it once fully constructed.
 */
#include "framework/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = ov::pluginCore::createPluginProcessor();
    processor->initialise();
    return processor;
}
