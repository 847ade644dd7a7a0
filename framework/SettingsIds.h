/*
 * Names shared as identifiers, defined inline so that including files use the same objects;
 * identifiers are case-sensitive, so "settings" and "Settings" are two different names and must
 * not be interchanged.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore::Ids
{

inline const juce::Identifier settings{"settings"};
inline const juce::Identifier checkForUpdates{"checkForUpdates"};
inline const juce::Identifier lastVersionCheck{"lastVersionCheck"};
inline const juce::Identifier lastChangeLogTime{"lastChangeLogTime"};
inline const juce::Identifier defaultPreset{"defaultPreset"};
inline const juce::Identifier defaultWidth{"defaultWidth"};
inline const juce::Identifier defaultHeight{"defaultHeight"};
inline const juce::Identifier Data{"Data"};
inline const juce::Identifier Settings{"Settings"};

} // namespace ov::pluginCore::Ids
