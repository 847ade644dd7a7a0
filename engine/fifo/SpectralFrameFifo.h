#pragma once

#include "engine/analysis/SpectralFrame.h"
#include "engine/fifo/OverwritingFifo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ov::kelo
{

/** Lock-free ring of spectral frames between the analysis thread (producer) and the image thread
    (consumer). Every slot has room for the largest frame, so nothing is ever reallocated; a full
    ring drops its oldest frame, so at most numSlots - 1 frames wait and the newest survive. A pop
    that raced the drop of the frame it was copying retries with the oldest frame left, so it never
    returns a torn frame. Any thread may flush it. */
class SpectralFrameFifo
{
public:
    explicit SpectralFrameFifo(int numSlots);

    int getNumSlots() const noexcept { return positions.getCapacity(); }
    int getNumReady() const noexcept { return positions.getNumReady(); }

    /** Producer: copies the frame in, dropping the oldest waiting frame when the ring is full. */
    void push(const SpectralFrame& frame) noexcept;

    /** Consumer: copies the oldest frame into out and consumes it; false (and out emptied) when
        none waits. */
    bool pop(SpectralFrame& out) noexcept;

    /** Any thread: discards every waiting frame. */
    void flush() noexcept { positions.flush(); }

    /** Empties the ring; only while no other thread uses it. */
    void reset() noexcept { positions.reset(); }

private:
    // The bins' bytes go through the slot eight at a time: every access stays atomic, so a copy
    // racing a drop is well defined, with half the stores of one atomic per float.
    using Word = std::uint64_t;
    static constexpr int bytesPerWord = static_cast<int>(sizeof(Word));
    static constexpr int maxWords =
        (SpectralFrame::maxBins * static_cast<int>(sizeof(SpectralBin)) + bytesPerWord - 1) / bytesPerWord;

    struct Slot
    {
        Slot();

        std::atomic<int> numBins{0};
        std::atomic<int> fftSize{0};
        std::atomic<int> windowLength{0};
        std::atomic<int> hopSize{0};
        std::atomic<double> sampleRate{0.0};
        std::atomic<bool> enhanced{false};
        std::unique_ptr<std::atomic<Word>[]> words; // the bins' bytes, in order
    };

    void store(Slot& slot, const SpectralFrame& frame) noexcept;
    static void load(const Slot& slot, SpectralFrame& out) noexcept;

    OverwritingFifo positions;
    std::vector<std::unique_ptr<Slot>> slots;

    static_assert(std::atomic<double>::is_always_lock_free);
    static_assert(std::atomic<Word>::is_always_lock_free);
};

} // namespace ov::kelo
