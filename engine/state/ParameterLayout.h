#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::kelo
{

namespace Params
{
/** Whole dB with the label " dB"; typed positive numbers are taken as their negative. */
juce::AudioParameterFloatAttributes getGainParameterAttributes();
/** Whole numbers with the label " % ". */
juce::AudioParameterFloatAttributes getPercentParameterAttributes();
} // namespace Params

/** Choice counts the host sees; the lists are padded with empty names so that stored values stay valid
    when entries are added. */
inline constexpr int fftSizeChoiceCount = 10;
inline constexpr int freqScaleChoiceCount = 6;
inline constexpr int colourMapChoiceCount = 128;

/** The 16 host parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace ov::kelo
