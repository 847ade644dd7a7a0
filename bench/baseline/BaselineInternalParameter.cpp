// The parameter layout's one call into the framework, which this plug-in does not link: the hidden
// "internal" parameter, made exactly as the framework makes it.

#include "framework/NonAutomatableParameter.h"
#include "framework/PluginProcessor.h"

namespace ov::pluginCore
{

std::unique_ptr<juce::AudioParameterFloat> PluginProcessor::createInternalParam(int versionHint)
{
    const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction(
        [](float, int) { return juce::String("-"); });
    const juce::ParameterID id{"internal", versionHint};
    const juce::NormalisableRange<float> range{0.0f, 1.0f};

    const bool automatable =
        juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_VST3 &&
        juce::PluginHostType().isReaper();
    if (automatable)
        return std::make_unique<juce::AudioParameterFloat>(id, "internal", range, 0.0f, attributes);

    return std::make_unique<NonAutomatableParameter<juce::AudioParameterFloat>>(id, "internal", range, 0.0f,
                                                                                attributes);
}

} // namespace ov::pluginCore
