/*
 * Converts the constant colour tables into one catalogue of colour arrays, built once and then
 * only read. The lookup functions normalise their index before touching it, so an index out of
 * range reads map 0.
 */
#include "engine/colour/ColourMaps.h"

#include <array>

namespace ov::kelo
{

namespace
{
template <size_t N> juce::Array<juce::Colour> toColours(const std::uint32_t (&values)[N])
{
    juce::Array<juce::Colour> colours;
    colours.ensureStorageAllocated((int)N);
    for (auto v : values)
        colours.add(juce::Colour(v));
    return colours;
}

using Catalogue = std::array<juce::Array<juce::Colour>, numColourMaps>;

// The order is gray, then the gradient maps, then the sampled maps. It has to match
// colourTables::names, because names and colours are paired only by index.
Catalogue buildCatalogue()
{
    Catalogue catalogue;
    catalogue[0] = toColours(colourTables::gray);
    for (size_t i = 0; i < (size_t)colourTables::numGradientMaps; ++i)
        catalogue[1 + i] = toColours(colourTables::gradientStops[i]);
    for (size_t i = 0; i < (size_t)colourTables::numSampledMaps; ++i)
        catalogue[1 + (size_t)colourTables::numGradientMaps + i] = toColours(colourTables::sampled[i]);
    return catalogue;
}

const Catalogue& getCatalogue()
{
    // A function-local static is initialised once, on the first call, even if several threads or
    // another static initialiser get here first.
    static const Catalogue catalogue = buildCatalogue();
    return catalogue;
}

// Built while the plug-in file loads, so no instance or thread pays for it later.
[[maybe_unused]] const Catalogue& loadTimeCatalogue = getCatalogue();
} // namespace

juce::StringArray getColourMapNames()
{
    return juce::StringArray(colourTables::names, numColourMaps);
}

int normaliseColourMapIndex(int index) noexcept
{
    return juce::isPositiveAndBelow(index, numColourMaps) ? index : 0;
}

juce::Array<juce::Colour> getColourMapColours(int index)
{
    return getCatalogue()[(size_t)normaliseColourMapIndex(index)];
}

juce::ColourGradient createColourMapGradient(int index, juce::Point<float> start, juce::Point<float> end)
{
    const auto& colours = getCatalogue()[(size_t)normaliseColourMapIndex(index)];
    const int n = colours.size();
    // The constructor already places the first and last colours at 0 and 1, so the loop adds only
    // the inner ones. With 10 stops, stop 3 lands at 3 / 9, about 0.333.
    juce::ColourGradient gradient(colours.getFirst(), start, colours.getLast(), end, false);
    // Stops go in ascending order, so each one is appended behind the previous.
    for (int i = 1; i < n - 1; ++i)
        gradient.addColour((double)i / (double)(n - 1), colours.getReference(i));
    return gradient;
}

} // namespace ov::kelo
