#pragma once

#include "engine/colour/ColourMap.h"
#include "engine/image/ImageStamp.h"
#include "engine/image/PageImageType.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ov::kelo
{

/** The image columns are drawn into: a ring twice the render width, so that scrolling never moves
    pixels, and its visible half copied out for the view. Scroll mode shows the newest half with the
    newest column at the right edge; static mode draws each half in place, wrapping inside it.
    Opaque black is the background.

    The pictures are RGB: JUCE's software renderer copies an RGB image into a window's ARGB image
    about twice as fast as it blends an ARGB one, and RGB takes three bytes a pixel instead of four. */
class WorkingImage
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff000000;
    static constexpr juce::Image::PixelFormat pixelFormat = juce::Image::RGB;

    /** Applies a render size: a new ring of 2 * width by height holding the old picture (see
        copyOldContent). A size with a zero side means no picture. */
    void resize(int width, int height);

    /** A change from scroll to static restarts at the start of the write position's half on a
        clean image; the mode is used by the next draw. */
    void setScrollMode(bool shouldScroll);

    /** When scrolling, hand out the ring itself as the picture (see ImageStamp::ringStart) rather
        than a copy of its newest half. The reader must then not lag more than two draws behind:
        the columns drawn meanwhile are the ones just behind its picture, and a ring narrower than
        that allows is never shared. SpectrogramImageBuilder::takeNewestImageAndTick keeps the lag
        so: nothing else lets "ima" draw. A shared ring is never changed where a picture may be read:
        leaving scrolling gives a new ring. */
    void setShareRing(bool shouldShare) noexcept { shareRing = shouldShare; }

    bool isValid() const noexcept { return ring.isValid(); }
    int getHeight() const noexcept { return ring.isValid() ? ring.getHeight() : 0; }
    /** The render width: the visible half. */
    int getVisibleWidth() const noexcept { return ring.isValid() ? ring.getWidth() / 2 : 0; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Draws count columns of levels (each of the image height, or skipped but still taking its
        place) through the colour map and copies the visible half into destination, which is made
        visible width by height if it has another size. A level of 0 or less is the background, or
        the map's last entry when inverted (floor above ceiling).

        destinationStamp says what destination already shows (an unknown epoch: nothing known) and
        becomes the stamp of the new picture: an image that showed an earlier picture of the same
        epoch only gets the columns drawn since. */
    void drawColumns(const float* const* levels, const int* lengths, int count, const ColourMap& map,
                     bool inverted, juce::Image& destination, ImageStamp& destinationStamp);

    /** Draws the old ring into the new one after a resize (both of one format, ARGB or RGB, the new
        one already black) and returns the write position for the new one. */
    static int copyOldContent(const juce::Image& oldImage, juce::Image& newImage, int oldWritePosition,
                              bool scrolling);

    /** Most columns one draw takes. */
    static constexpr int maxColumnsPerDraw = 64;

private:
    void copyVisibleHalf(int x0, juce::Image& destination) const;
    /** The columns' pixels into the ring, and, into copyTo, the runs of the ring's half from base. */
    void drawPixels(const int* columnX, const float* const* columnLevels, int numColumns,
                    const juce::PixelRGB* palette, juce::PixelRGB silent, juce::Image* copyTo,
                    const ImageStamp::Changes& runs, int base);
    void startEpoch() noexcept;

    PageImageType imageType;
    // The visible picture's epoch and the columns drawn in it; epochs only ever grow, so a stamp
    // is never mistaken for one of a picture made before a resize or a release.
    std::int64_t epoch = 0;
    std::int64_t epochColumns = 0;
    juce::Image ring;
    int writePosition = 0;
    bool scrollMode = false;
    bool shareRing = false;
    bool ringHandedOut = false;
};

} // namespace ov::kelo
