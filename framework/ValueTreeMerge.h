#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ov::pluginCore
{

/** Makes destination equal to source while keeping the identity of destination nodes that have a
    partner in source (same type, same position among children of that type), so that objects bound
    to them stay bound. Surplus destination children are removed, extra source children appended. */
void mergeValueTree(const juce::ValueTree& source, juce::ValueTree& destination,
                    juce::UndoManager* undoManager);

} // namespace ov::pluginCore
