#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace ov::pluginCore
{

/** A path read from JUCE path data (juce::Path::writePathToStream's format); a new path every call. */
juce::Path loadIconPath(const unsigned char* data, std::size_t size);

/** A rounded chevron pointing right (the presets bar's arrows; the product's colour-map arrows). */
juce::Path createChevronPath();

/** A gear wheel with eight teeth (settings buttons, the framework's and the product's). */
juce::Path createGearPath();

/** A rounded cross. */
juce::Path createCrossPath();

} // namespace ov::pluginCore
