#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** Float attributes that show the value with a fixed number of decimals (0 = rounded to an integer). */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals(int numberOfDecimals);

/** The hidden "internal" parameter every product's layout ends with; hosts may not automate it,
    except REAPER's VST3 host. PluginProcessor::createInternalParam gives the same; this free form
    also serves layouts built without the processor (the benchmarks' do-nothing plug-in shares
    Kelo's). */
std::unique_ptr<juce::AudioParameterFloat> createInternalParameter(int versionHint);

} // namespace ov::pluginCore
