#pragma once

#include "resources/colourmaps/ColourTables.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace ov::kelo
{

/** Number of maps in the catalogue; the "colourMap" choice pads its list beyond this. */
inline constexpr int numColourMaps = colourTables::numMaps;

// Sessions and presets store a map by its index, and the "colourMap" choice lists this many names.
static_assert(numColourMaps == 46, "the catalogue's maps and their order are fixed");

/** The 46 colour-map names in catalogue order; the order is the "colourMap" parameter's value. */
juce::StringArray getColourMapNames();

/** The one rule for an index that names no map: the padded "colourMap" choices 46..127, a negative
    index, or "preferedMap" - 1 from an old or edited settings file all mean map 0 (gray), the
    parameter's default. An index in 0..45 is returned unchanged.

    Every caller that turns a number into a map goes through this: the "colourMap" listeners pass
    juce::roundToInt (choice value), the processor passes "preferedMap" - 1 before it sets the
    parameter. getColourMapColours, createColourMapGradient and ColourMap apply it themselves. */
int normaliseColourMapIndex(int index) noexcept;

/** A copy of the catalogue table at the (normalised) index: 2560 entries for gray, 10 gradient
    stops for cubehelix..mako, 256 entries for turbo and amber..voltage. */
juce::Array<juce::Colour> getColourMapColours(int index);

/** A linear gradient from start to end with entry i of n at position i / (n - 1). */
juce::ColourGradient createColourMapGradient(int index, juce::Point<float> start, juce::Point<float> end);

} // namespace ov::kelo
