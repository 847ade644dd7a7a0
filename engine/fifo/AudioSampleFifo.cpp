#include "engine/fifo/AudioSampleFifo.h"

#include <algorithm>

namespace ov::kelo
{

AudioSampleFifo::AudioSampleFifo(int capacity)
    : positions(capacity),
      ring(std::make_unique<std::atomic<float>[]>(static_cast<size_t>(positions.getCapacity())))
{
    reset();
}

void AudioSampleFifo::push(const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return;

    // Of an over-long block only the newest part can survive, so don't bother with the rest.
    const int maxWaiting = getCapacity() - 1;
    if (numSamples > maxWaiting)
    {
        samples += numSamples - maxWaiting;
        numSamples = maxWaiting;
    }

    int index = 0;
    const int numToWrite = positions.prepareToWrite(numSamples, index);
    const int capacity = getCapacity();

    // Two straight runs (up to the end of the ring, then from its start) instead of a wrap test
    // per sample: this is the audio thread's hottest loop.
    const int firstRun = std::min(numToWrite, capacity - index);
    auto* destination = ring.get() + index;
    for (int i = 0; i < firstRun; ++i)
        destination[i].store(samples[i], std::memory_order_relaxed);

    destination = ring.get();
    for (int i = firstRun; i < numToWrite; ++i)
        destination[i - firstRun].store(samples[i], std::memory_order_relaxed);

    positions.finishedWrite(numToWrite);
}

bool AudioSampleFifo::read(float* destination, int numToCopy, int numToConsume) noexcept
{
    if (numToConsume <= 0)
        return false;

    numToCopy = std::clamp(numToCopy, 0, numToConsume);
    const int capacity = getCapacity();

    for (;;)
    {
        std::uint64_t position = 0;
        int index = 0;
        if (!positions.prepareToRead(numToConsume, position, index))
            return false;

        for (int i = 0; i < numToCopy; ++i)
        {
            destination[i] = ring[static_cast<size_t>(index)].load(std::memory_order_relaxed);
            if (++index == capacity)
                index = 0;
        }

        // Fails only when the producer dropped these samples (or a flush discarded them) while we
        // copied; the copy may then be torn, so take whatever is oldest now.
        if (positions.finishedRead(position, numToConsume))
            return true;
    }
}

void AudioSampleFifo::reset() noexcept
{
    positions.reset();
    for (int i = 0; i < getCapacity(); ++i)
        ring[static_cast<size_t>(i)].store(0.0f, std::memory_order_relaxed);
}

} // namespace ov::kelo
