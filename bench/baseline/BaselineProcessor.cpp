/*
 * Hands a host the least a working plug-in needs: a parameter tree, its saving and restoring as
 * XML, and an editor.
 */
#include "BaselineProcessor.h"

#include "BaselineEditor.h"
#include "engine/state/ParameterLayout.h"

namespace kelobaseline
{

BaselineProcessor::BaselineProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "PARAMS", ov::kelo::createParameterLayout())
{
}

bool BaselineProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    // Mono to mono and stereo to stereo pass, mono to stereo does not: processBlock leaves the
    // buffer as it is, so the output can only be what the input channels held.
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* BaselineProcessor::createEditor()
{
    return new BaselineEditor(*this);
}

void BaselineProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

void BaselineProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Data that does not parse as XML, or whose root tag is not that of the parameter tree, is
    // ignored and the current settings stay.
    if (const auto xml = getXmlFromBinary(data, sizeInBytes))
        if (xml->hasTagName(parameters.state.getType()))
            parameters.replaceState(juce::ValueTree::fromXml(*xml));
}

} // namespace kelobaseline

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kelobaseline::BaselineProcessor();
}
