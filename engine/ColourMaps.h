#pragma once

#include <juce_core/juce_core.h>

namespace ov::kelo
{

/** The 46 colour-map names in catalogue order; the order is the "colourMap" parameter's value. */
juce::StringArray getColourMapNames();

} // namespace ov::kelo
