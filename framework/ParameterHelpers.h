#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** Float attributes that show the value with a fixed number of decimals (0 = rounded to an integer). */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals(int numberOfDecimals);

} // namespace ov::pluginCore
