#include "engine/fifo/AudioSampleFifo.h"

#include <algorithm>
#include <cstring>

namespace ov::kelo
{

AudioSampleFifo::AudioSampleFifo(int capacity)
    : positions(capacity), ring(std::make_unique<std::atomic<std::uint64_t>[]>(
                               static_cast<size_t>(positions.getCapacity() + 1) / 2))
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
    writeRun(index, samples, firstRun);
    writeRun(0, samples + firstRun, numToWrite - firstRun);

    positions.finishedWrite(numToWrite);
}

void AudioSampleFifo::pushAverage(const float* left, const float* right, int numSamples) noexcept
{
    if (left == nullptr || right == nullptr || numSamples <= 0)
        return;

    const int maxWaiting = getCapacity() - 1;
    if (numSamples > maxWaiting)
    {
        left += numSamples - maxWaiting;
        right += numSamples - maxWaiting;
        numSamples = maxWaiting;
    }

    int index = 0;
    const int numToWrite = positions.prepareToWrite(numSamples, index);
    const int firstRun = std::min(numToWrite, getCapacity() - index);
    writeAverageRun(index, left, right, firstRun);
    writeAverageRun(0, left + firstRun, right + firstRun, numToWrite - firstRun);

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
            destination[i] = loadOne(index);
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
    for (int i = 0; i < (getCapacity() + 1) / 2; ++i)
        ring[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
}

void AudioSampleFifo::writeRun(int start, const float* samples, int count) noexcept
{
    int i = 0;
    if (count > 0 && (start & 1) != 0)
        storeOne(start + i++, samples[0]);

    auto* word = ring.get() + (start + i) / 2;
    for (; i + 1 < count; i += 2)
    {
        std::uint64_t pair = 0;
        std::memcpy(&pair, samples + i, sizeof(pair));
        (word++)->store(pair, std::memory_order_relaxed);
    }

    if (i < count)
        storeOne(start + i, samples[i]);
}

void AudioSampleFifo::writeAverageRun(int start, const float* left, const float* right, int count) noexcept
{
    int i = 0;
    if (count > 0 && (start & 1) != 0)
    {
        storeOne(start, (left[0] + right[0]) * 0.5f);
        i = 1;
    }

    auto* word = ring.get() + (start + i) / 2;
    for (; i + 1 < count; i += 2)
    {
        const float pair[2] = {(left[i] + right[i]) * 0.5f, (left[i + 1] + right[i + 1]) * 0.5f};
        std::uint64_t bits = 0;
        std::memcpy(&bits, pair, sizeof(bits));
        (word++)->store(bits, std::memory_order_relaxed);
    }

    if (i < count)
        storeOne(start + i, (left[i] + right[i]) * 0.5f);
}

void AudioSampleFifo::storeOne(int index, float value) noexcept
{
    // Only the producer stores, so the other half of the word can be kept by a plain load.
    auto& word = ring[static_cast<size_t>(index / 2)];
    float pair[2];
    const auto old = word.load(std::memory_order_relaxed);
    std::memcpy(pair, &old, sizeof(pair));
    pair[index & 1] = value;
    std::uint64_t updated = 0;
    std::memcpy(&updated, pair, sizeof(updated));
    word.store(updated, std::memory_order_relaxed);
}

float AudioSampleFifo::loadOne(int index) const noexcept
{
    const auto word = ring[static_cast<size_t>(index / 2)].load(std::memory_order_relaxed);
    float pair[2];
    std::memcpy(pair, &word, sizeof(pair));
    return pair[index & 1];
}

} // namespace ov::kelo
