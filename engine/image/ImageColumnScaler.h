#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ov::kelo
{

/** Copies a run of columns of one image into a run of columns of another of the same format (ARGB
    or RGB), scaled to the destination's run width and full height. Used when the spectrogram's
    working image is resized, so that the ring keeps its picture.

    Nearest sampling copies pixels exactly; smooth sampling averages the source area each destination
    pixel covers. Works on the pixel data directly (no graphics context), so it never blends edges
    with the transparent surroundings and a run is never widened by a filter. */
class ImageColumnScaler
{
public:
    enum class Quality
    {
        nearest,
        smooth
    };

    /** Source columns [sourceX, sourceX + sourceWidth) over the source's full height go to
        destination columns [destX, destX + destWidth) over the destination's full height. Nothing
        happens when a run is empty or does not lie inside its image, or the images are not both ARGB
        or both RGB. */
    static void copyColumns(const juce::Image& source, int sourceX, int sourceWidth, juce::Image& destination,
                            int destX, int destWidth, Quality quality);

    /** Fills the whole image with one colour, without a graphics context. */
    static void fill(juce::Image& image, juce::Colour colour);
};

} // namespace ov::kelo
