/*
 * Supplies the display attributes for float parameters and builds the hidden "internal" parameter,
 * whose class depends on the host that loaded the plug-in.
 */
#include "framework/ParameterHelpers.h"

#include "framework/NonAutomatableParameter.h"

namespace ov::pluginCore
{

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals(int numberOfDecimals)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction(
            [numberOfDecimals](float value, int maximumLength)
            {
                // With 0 decimals, 2.6 shows as "3".
                if (numberOfDecimals == 0)
                    return juce::String(juce::roundToInt(value));

                auto decimals = numberOfDecimals;
                // A positive maximumLength below the decimal count lowers it: 3 decimals with a
                // limit of 2 show 1.2345 as "1.23". Zero or less leaves the count alone.
                if (maximumLength > 0 && maximumLength < decimals)
                    decimals = maximumLength;
                return juce::String(value, decimals);
            })
        .withValueFromStringFunction([](const juce::String& text) { return (float)text.getDoubleValue(); });
}

std::unique_ptr<juce::AudioParameterFloat> createInternalParameter(int versionHint)
{
    const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction(
        [](float, int) { return juce::String("-"); });
    const juce::ParameterID id{"internal", versionHint};
    const juce::NormalisableRange<float> range{0.0f, 1.0f};

    // Both conditions must hold, VST3 and REAPER. The two branches below differ only in the class
    // they create; id, range, default and text stay the same.
    const bool automatable =
        juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_VST3 &&
        juce::PluginHostType().isReaper();
    if (automatable)
        return std::make_unique<juce::AudioParameterFloat>(id, "internal", range, 0.0f, attributes);

    return std::make_unique<NonAutomatableParameter<juce::AudioParameterFloat>>(id, "internal", range, 0.0f,
                                                                                attributes);
}

} // namespace ov::pluginCore
