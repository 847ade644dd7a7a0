#pragma once

#include "engine/image/ImageStamp.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace ov::kelo
{

/** Lock-free exchange of three images between one writer ("ima") and one reader (the view's
    refresh, whose paint then draws what it took): the writer fills its back image and publishes
    it, the reader takes the newest published one. Each side owns one slot at a time and the third
    waits in between, so neither ever waits for the other or is handed a slot being filled. Images
    that are never taken are simply overwritten. While the view paints the working ring itself
    (WorkingImage::setShareRing) every slot holds that one ring, and the writer keeps drawing into
    it, but only into columns outside the pictures the reader may still show. */
class ImageExchange
{
public:
    ImageExchange() noexcept;

    /** Writer: the image to fill before the next publish. */
    juce::Image& getBackImage() noexcept { return backSlot->image; }

    /** Writer: what the back image shows, to be set before it is published (unknown at first).
        The reader gets it with the image. */
    ImageStamp& getBackStamp() noexcept { return backSlot->stamp; }

    /** Writer: hands the back image over and takes the waiting slot as the new back image. */
    void publish() noexcept;

    /** Reader: takes the newest published image if one waits, and returns the image to paint
        (null until the first publish). Its picture stays untouched by the writer until the next
        call; a shared ring's other columns do not (see the class comment). */
    const juce::Image& getNewestImage() noexcept;

    /** Reader: the image the last getNewestImage returned, and what it shows, without taking a
        newer one. */
    const juce::Image& getFrontImage() const noexcept { return frontSlot->image; }
    const ImageStamp& getFrontStamp() const noexcept { return frontSlot->stamp; }

    /** Drops every image and starts again as new. Only while neither side uses the exchange. */
    void reset() noexcept;

private:
    struct alignas(128) Slot
    {
        juce::Image image;
        ImageStamp stamp;
    };

    static constexpr std::uintptr_t freshMark = 1;

    Slot slots[3];
    alignas(128) std::atomic<std::uintptr_t> ready{0}; // a slot's address, bit 0 set when fresh
    alignas(128) Slot* backSlot = &slots[0];
    alignas(128) Slot* frontSlot = &slots[2];

    JUCE_DECLARE_NON_COPYABLE(ImageExchange)
};

} // namespace ov::kelo
