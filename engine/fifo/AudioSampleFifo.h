#pragma once

#include "engine/fifo/OverwritingFifo.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ov::kelo
{

/** Lock-free ring of audio samples between the audio thread (producer) and the analysis thread
    (consumer). A full ring drops its oldest samples, so the newest always survive; the producer
    never waits and never allocates. Any thread may flush it. */
class AudioSampleFifo
{
public:
    explicit AudioSampleFifo(int capacity);

    int getCapacity() const noexcept { return positions.getCapacity(); }
    int getNumReady() const noexcept { return positions.getNumReady(); }

    /** Producer. When fewer than numSamples are free, the oldest min(waiting, numSamples) samples are
        dropped first. A block longer than capacity - 1 keeps only its newest capacity - 1 samples. */
    void push(const float* samples, int numSamples) noexcept;

    /** Producer: pushes (left[i] + right[i]) * 0.5f for each i, the same samples as mixing the two
        channels into a buffer and pushing that, in one pass and without the buffer. */
    void pushAverage(const float* left, const float* right, int numSamples) noexcept;

    /** Consumer. When at least numToConsume samples wait, copies the oldest
        min(numToCopy, numToConsume) of them to destination, consumes numToConsume and returns true. */
    bool read(float* destination, int numToCopy, int numToConsume) noexcept;

    /** Any thread: discards every waiting sample. */
    void flush() noexcept { positions.flush(); }

    /** Empties the ring and zeroes it; only while no other thread uses it. */
    void reset() noexcept;

private:
    void writeRun(int start, const float* samples, int count) noexcept;
    void writeAverageRun(int start, const float* left, const float* right, int count) noexcept;
    void storeOne(int index, float value) noexcept;
    float loadOne(int index) const noexcept;

    // Samples are stored two to an atomic word (sample i in half i % 2 of word i / 2): one store
    // per pair halves the audio thread's stores, and every access stays atomic, so a reader racing
    // an overwrite reads stale or new values, never torn ones, and finds out from the positions.
    OverwritingFifo positions;
    std::unique_ptr<std::atomic<std::uint64_t>[]> ring;

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    static_assert(sizeof(float) * 2 == sizeof(std::uint64_t));
};

} // namespace ov::kelo
