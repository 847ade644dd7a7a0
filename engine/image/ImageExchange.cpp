/*
 * Passes images between two threads by swapping slot addresses through one atomic word, whose
 * lowest bit says whether the waiting slot is unread. Back, waiting and front are at all times
 * three different slots.
 */
#include "engine/image/ImageExchange.h"

namespace ov::kelo
{

ImageExchange::ImageExchange() noexcept
{
    ready.store(reinterpret_cast<std::uintptr_t>(&slots[1]));
}

void ImageExchange::reset() noexcept
{
    for (auto& slot : slots)
        slot = Slot();
    ready.store(reinterpret_cast<std::uintptr_t>(&slots[1]));
    backSlot = &slots[0];
    frontSlot = &slots[2];
}

void ImageExchange::publish() noexcept
{
    // The slots' alignment leaves bit 0 of an address free for the mark. The release half makes
    // the finished image and stamp visible to the reader along with the address.
    const auto old =
        ready.exchange(reinterpret_cast<std::uintptr_t>(backSlot) | freshMark, std::memory_order_acq_rel);
    backSlot = reinterpret_cast<Slot*>(old & ~freshMark);
}

const juce::Image& ImageExchange::getNewestImage() noexcept
{
    // Without this test, a call with nothing new would swap the front image for an older one.
    if ((ready.load(std::memory_order_acquire) & freshMark) != 0)
    {
        // Only the writer changes the slot meanwhile, and it only ever stores a fresh image.
        const auto old =
            ready.exchange(reinterpret_cast<std::uintptr_t>(frontSlot), std::memory_order_acq_rel);
        frontSlot = reinterpret_cast<Slot*>(old & ~freshMark);
    }
    return frontSlot->image;
}

} // namespace ov::kelo
