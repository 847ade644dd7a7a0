#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::kelo
{

/** Host parameters, in the order the host sees them ("internal" stands between autoFreeze and colourMap). */
namespace ParamIDs
{
inline const juce::ParameterID mode{"mode", 1};
inline const juce::ParameterID fftSize{"fftSize", 1};
inline const juce::ParameterID hiDPI{"hiDPI", 1};
inline const juce::ParameterID freeze{"freeze", 1};
inline const juce::ParameterID drawMode{"drawMode", 1};
inline const juce::ParameterID floor{"floor", 1};
inline const juce::ParameterID ceiling{"ceiling", 2};
inline const juce::ParameterID minFreq{"minFreq", 2};
inline const juce::ParameterID maxFreq{"maxFreq", 2};
inline const juce::ParameterID speed{"speed", 2};
inline const juce::ParameterID ruler{"ruler", 2};
inline const juce::ParameterID freqScale{"freqScale", 1};
inline const juce::ParameterID keyboard{"keyboard", 3};
inline const juce::ParameterID autoFreeze{"autoFreeze", 3};
inline const juce::ParameterID colourMap{"colourMap", 1};

inline constexpr const char* internal = "internal";
inline constexpr int internalVersionHint = 3;
} // namespace ParamIDs

/** The editor's view state node inside the "Settings" tree. */
namespace ViewIds
{
inline const juce::Identifier UIVIEW{"UIVIEW"};
inline const juce::Identifier CLEAN_VIEW_MODE{"CLEAN_VIEW_MODE"};
inline const juce::Identifier CLEAN_BOUNDS{"CLEAN_BOUNDS"};
inline const juce::Identifier NORMAL_BOUNDS{"NORMAL_BOUNDS"};
} // namespace ViewIds

} // namespace ov::kelo
