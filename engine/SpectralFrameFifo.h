#pragma once

#include "engine/OverwritingFifo.h"
#include "engine/SpectralFrame.h"

#include <atomic>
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
    static constexpr int valuesPerBin = 3;

    struct Slot
    {
        Slot();

        std::atomic<int> numBins{0};
        std::atomic<int> fftSize{0};
        std::atomic<int> windowLength{0};
        std::atomic<int> hopSize{0};
        std::atomic<double> sampleRate{0.0};
        std::atomic<bool> enhanced{false};
        std::unique_ptr<std::atomic<float>[]> values; // magnitude, time offset, frequency offset per bin
    };

    void store(Slot& slot, const SpectralFrame& frame) noexcept;
    static void load(const Slot& slot, SpectralFrame& out) noexcept;

    OverwritingFifo positions;
    std::vector<std::unique_ptr<Slot>> slots;

    static_assert(std::atomic<double>::is_always_lock_free);
};

} // namespace ov::kelo
