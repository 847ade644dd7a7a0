/*
 * Declares the parameters the host sees, with their ranges, defaults and text conversion.
 * createParameterLayout adds them one by one, and the order of those calls is the host order, so a
 * new or moved line shifts the ones after it. Choice lists with room to grow go through padded,
 * which fixes their length.
 */
#include "engine/state/ParameterLayout.h"

#include "engine/colour/ColourMaps.h"
#include "engine/state/ParameterIds.h"
#include "framework/ParameterHelpers.h"

namespace ov::kelo
{

namespace Params
{
juce::AudioParameterFloatAttributes getGainParameterAttributes()
{
    return pluginCore::getFloatParameterAttributesWithNDecimals(0)
        .withLabel(" dB")
        .withValueFromStringFunction(
            [](const juce::String& text)
            {
                // Typing "6" gives -6 and "-6" stays -6, which fits a range ending at 0 dB. Text
                // without a number parses as 0 and so means 0 dB.
                const auto value = (float)text.getDoubleValue();
                return value > 0.0f ? -value : value;
            });
}

juce::AudioParameterFloatAttributes getPercentParameterAttributes()
{
    return pluginCore::getFloatParameterAttributesWithNDecimals(0).withLabel(" % ");
}
} // namespace Params

namespace
{
juce::StringArray padded(juce::StringArray names, int count)
{
    // A choice's normalised value is its index divided by the count minus one. With 10 entries
    // "8192" at index 5 sits at 5/9, and still does when a seventh size replaces an empty name. A
    // list longer than count is not shortened, so going past it would move the stored positions.
    while (names.size() < count)
        names.add({});
    return names;
}

// The float nearest below log10(2) by one unit in the last place, as the frequency skew has always been.
constexpr float frequencySkew = 0.30102998f;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace juce;
    AudioProcessorValueTreeState::ParameterLayout layout;

    const NormalisableRange<float> gainRange{-140.0f, 0.0f, 0.0f, 1.0f};
    // The skew gives low values more travel: position 0.5 maps to 100 * 0.5^(1 / 0.30103), which
    // is about 10. The interval of 0 means no snapping to steps.
    const NormalisableRange<float> frequencyRange{0.0f, 100.0f, 0.0f, frequencySkew};
    const NormalisableRange<float> percentRange{0.0f, 100.0f, 0.0f, 1.0f};

    layout.add(std::make_unique<AudioParameterChoice>(ParamIDs::mode, "Mode",
                                                      StringArray{"Classic", "Enhanced"}, 1));
    // The last argument is an index, not a size: 3 selects "2048".
    layout.add(std::make_unique<AudioParameterChoice>(
        ParamIDs::fftSize, "FFT Size",
        padded(StringArray{"256", "512", "1024", "2048", "4096", "8192"}, fftSizeChoiceCount), 3));
    layout.add(
        std::make_unique<AudioParameterChoice>(ParamIDs::hiDPI, "HiDPI", StringArray{"Normal", "2x"}, 0));
    layout.add(std::make_unique<AudioParameterBool>(ParamIDs::freeze, "Freeze", false));
    layout.add(std::make_unique<AudioParameterChoice>(ParamIDs::drawMode, "Draw Mode",
                                                      StringArray{"Static", "Scroll"}, 0));
    layout.add(std::make_unique<AudioParameterFloat>(ParamIDs::floor, "Floor Gain", gainRange, -100.0f,
                                                     Params::getGainParameterAttributes()));
    layout.add(std::make_unique<AudioParameterFloat>(ParamIDs::ceiling, "Ceiling Gain", gainRange, 0.0f,
                                                     Params::getGainParameterAttributes()));
    layout.add(std::make_unique<AudioParameterFloat>(ParamIDs::minFreq, "Min Freq", frequencyRange, 0.0f));
    layout.add(std::make_unique<AudioParameterFloat>(ParamIDs::maxFreq, "Max Freq", frequencyRange, 100.0f));
    layout.add(std::make_unique<AudioParameterFloat>(ParamIDs::speed, "Speed", percentRange, 40.0f,
                                                     Params::getPercentParameterAttributes()));
    layout.add(std::make_unique<AudioParameterBool>(ParamIDs::ruler, "Show Ruler", false));
    // The sixth, empty entry can still be selected by a host; FrequencyScale::normaliseScaleType
    // turns its index 5 into erb.
    layout.add(std::make_unique<AudioParameterChoice>(
        ParamIDs::freqScale, "Freq Scale",
        padded(StringArray{"Linear", "Log", "Mel", "Bark", "ERB"}, freqScaleChoiceCount), 1));
    layout.add(std::make_unique<AudioParameterBool>(ParamIDs::keyboard, "Show Piano", false));
    layout.add(std::make_unique<AudioParameterBool>(ParamIDs::autoFreeze, "Auto Freeze", false));
    layout.add(pluginCore::createInternalParameter(ParamIDs::internalVersionHint));
    layout.add(std::make_unique<AudioParameterChoice>(ParamIDs::colourMap, "Colour Map",
                                                      padded(getColourMapNames(), colourMapChoiceCount), 0));
    return layout;
}

} // namespace ov::kelo
