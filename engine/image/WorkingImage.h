#pragma once

#include "engine/colour/ColourMap.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace ov::kelo
{

/** The image columns are drawn into: a ring twice the render width, so that scrolling never moves
    pixels, and its visible half copied out for the view. Scroll mode shows the newest half with the
    newest column at the right edge; static mode draws each half in place, wrapping inside it.
    Opaque black is the background. */
class WorkingImage
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff000000;

    /** Applies a render size: a new ring of 2 * width by height holding the old picture (see
        copyOldContent). A size with a zero side means no picture. */
    void resize(int width, int height);

    /** A change from scroll to static restarts at the start of the write position's half on a
        clean image; the mode is used by the next draw. */
    void setScrollMode(bool shouldScroll);

    bool isValid() const noexcept { return ring.isValid(); }
    int getHeight() const noexcept { return ring.isValid() ? ring.getHeight() : 0; }
    /** The render width: the visible half. */
    int getVisibleWidth() const noexcept { return ring.isValid() ? ring.getWidth() / 2 : 0; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Draws count columns of levels (each of the image height, or skipped but still taking its
        place) through the colour map and copies the visible half into destination, which is made
        visible width by height if it has another size. A level of 0 or less is the background, or
        the map's last entry when inverted (floor above ceiling).

        destinationTag says what destination already shows (-1: unknown) and is updated: in static
        mode an image that showed this half at an earlier draw only gets the columns drawn since. */
    void drawColumns(const float* const* levels, const int* lengths, int count, const ColourMap& map,
                     bool inverted, juce::Image& destination, std::int64_t& destinationTag);

    /** Draws the old ring into the new one after a resize (both ARGB, the new one already black)
        and returns the write position for the new one. */
    static int copyOldContent(const juce::Image& oldImage, juce::Image& newImage, int oldWritePosition,
                              bool scrolling);

    /** Most columns one draw takes. */
    static constexpr int maxColumnsPerDraw = 64;

private:
    void copyVisibleHalf(int x0, juce::Image& destination) const;
    void copyChangedColumns(int base, std::int64_t since, juce::Image& destination) const;
    void markAllChanged();

    juce::SoftwareImageType imageType;
    // Draws so far, and the draw at which each ring column (or the whole ring) last changed.
    std::int64_t generation = 0;
    std::int64_t wholeRingChanged = 0;
    std::vector<std::int64_t> columnChanged;
    juce::Image ring;
    int writePosition = 0;
    bool scrollMode = false;
};

} // namespace ov::kelo
