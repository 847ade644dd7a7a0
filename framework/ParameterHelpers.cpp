#include "framework/ParameterHelpers.h"

namespace ov::pluginCore
{

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals(int numberOfDecimals)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction(
            [numberOfDecimals](float value, int maximumLength)
            {
                if (numberOfDecimals == 0)
                    return juce::String(juce::roundToInt(value));

                auto decimals = numberOfDecimals;
                if (maximumLength > 0 && maximumLength < decimals)
                    decimals = maximumLength;
                return juce::String(value, decimals);
            })
        .withValueFromStringFunction([](const juce::String& text) { return (float)text.getDoubleValue(); });
}

} // namespace ov::pluginCore
