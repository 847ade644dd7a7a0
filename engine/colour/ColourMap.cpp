/*
 * Builds both forms of a map's 256 colours in the constructor: a table of the right length is
 * taken as it is, any other length is resampled through a gradient.
 */
#include "engine/colour/ColourMap.h"

#include "engine/colour/ColourMaps.h"

namespace ov::kelo
{

ColourMap::ColourMap(int index) : colourMapIndex(normaliseColourMapIndex(index))
{
    auto table = getColourMapColours(colourMapIndex);

    if (table.size() == size)
    {
        colours = std::move(table);
    }
    else
    {
        const auto gradient = createColourMapGradient(colourMapIndex, {0.0f, 0.0f}, {1.0f, 0.0f});
        std::array<juce::PixelARGB, size> pixels;
        gradient.createLookupTable(pixels.data(), size);
        colours.ensureStorageAllocated(size);
        for (const auto& p : pixels)
            colours.add(juce::Colour(p));
    }

    // Filled last, from the finished colours, so both tables agree whichever branch ran.
    for (int i = 0; i < size; ++i)
        lookupTable[(size_t)i] = colours.getReference(i).getARGB();
}

} // namespace ov::kelo
