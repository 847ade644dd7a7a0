#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ov::kelo
{

/** One catalogue map as the 256-entry table the image builder paints with. Immutable once built, so
    any thread may read it; it is handed between threads as a std::shared_ptr. */
class ColourMap
{
public:
    static constexpr int size = 256;

    /** Builds the map for normaliseColourMapIndex (index); 256-entry maps are copied, the others
        are sampled through their gradient. */
    explicit ColourMap(int index);

    /** The catalogue index the colours come from (already normalised, so always 0..45). */
    int getColourMapIndex() const noexcept { return colourMapIndex; }

    const juce::Array<juce::Colour>& getColours() const noexcept { return colours; }

    /** The same 256 colours as 0xAARRGGBB values. */
    const std::array<juce::uint32, size>& getLookupTable() const noexcept { return lookupTable; }

    /** Entry for a level: a level above 0 is limited to 1 and scaled to 0..255, rounded to nearest
        with ties to even. Returns -1 for a level of 0 or less, or NaN: those pixels take the
        background instead. */
    static int getEntryForLevel(float level) noexcept
    {
        if (!(level > 0.0f))
            return -1;
        return juce::roundToInt((float)(size - 1) * juce::jmin(level, 1.0f));
    }

    juce::uint32 getColourForLevel(float level, juce::uint32 background) const noexcept
    {
        const int entry = getEntryForLevel(level);
        return entry < 0 ? background : lookupTable[(size_t)entry];
    }

private:
    int colourMapIndex;
    juce::Array<juce::Colour> colours;
    std::array<juce::uint32, size> lookupTable{};
};

} // namespace ov::kelo
