#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

namespace ov::kelo
{

/** Lock-free exchange of three images between one writer ("ima") and one reader (the view's
    paint): the writer fills its back image and publishes it, the reader takes the newest published
    one. Each side owns one slot at a time and the third waits in between, so neither ever waits for
    the other or sees an image being written. Images that are never taken are simply overwritten. */
class ImageExchange
{
public:
    ImageExchange() noexcept;

    /** Writer: the image to fill before the next publish. */
    juce::Image& getBackImage() noexcept { return backSlot->image; }

    /** Writer: a note of its own kept with the back image (what the image shows), -1 at first. The
        reader never looks at it. */
    std::int64_t& getBackTag() noexcept { return backSlot->tag; }

    /** Writer: hands the back image over and takes the waiting slot as the new back image. */
    void publish() noexcept;

    /** Reader: takes the newest published image if one waits, and returns the image to paint
        (null until the first publish). It stays untouched by the writer until the next call. */
    const juce::Image& getNewestImage() noexcept;

private:
    struct alignas(128) Slot
    {
        juce::Image image;
        std::int64_t tag = -1;
    };

    static constexpr std::uintptr_t freshMark = 1;

    Slot slots[3];
    alignas(128) std::atomic<std::uintptr_t> ready{0}; // a slot's address, bit 0 set when fresh
    alignas(128) Slot* backSlot = &slots[0];
    alignas(128) Slot* frontSlot = &slots[2];

    JUCE_DECLARE_NON_COPYABLE(ImageExchange)
};

} // namespace ov::kelo
