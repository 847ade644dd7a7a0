/*
 * Carries spectral frames from one producer to one consumer by copying them through preallocated
 * slots of relaxed atomics. push gets an index from positions, lets store fill that slot and only
 * then marks the write finished; pop copies the slot out with load and keeps the copy only if
 * finishedRead accepts the position it started from. A slot may thus be overwritten in mid-copy,
 * and that check, not the copying, decides whether the data counts.
 */
#include "engine/fifo/SpectralFrameFifo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ov::kelo
{

namespace
{
// Relaxed accesses put no order between slot fields, so a slot's contents mean nothing until
// positions confirms them.
constexpr auto relaxed = std::memory_order_relaxed;

// store and load move bins as raw bytes with memcpy, which is defined only for trivially copyable
// types.
static_assert(std::is_trivially_copyable_v<SpectralBin>);
} // namespace

SpectralFrameFifo::Slot::Slot() : words(std::make_unique<std::atomic<Word>[]>(static_cast<size_t>(maxWords)))
{
}

SpectralFrameFifo::SpectralFrameFifo(int numSlots) : positions(numSlots)
{
    // Sized from the capacity positions reports, not from numSlots, so that slots and indices
    // agree.
    slots.reserve(static_cast<size_t>(positions.getCapacity()));
    for (int i = 0; i < positions.getCapacity(); ++i)
        slots.push_back(std::make_unique<Slot>());
}

void SpectralFrameFifo::store(Slot& slot, const SpectralFrame& frame) noexcept
{
    const auto& format = frame.getFormat();
    slot.numBins.store(frame.size(), relaxed);
    slot.fftSize.store(format.fftSize, relaxed);
    slot.windowLength.store(format.windowLength, relaxed);
    slot.hopSize.store(format.hopSize, relaxed);
    slot.sampleRate.store(format.sampleRate, relaxed);
    slot.enhanced.store(format.enhanced, relaxed);

    const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
    const auto numBytes = static_cast<size_t>(frame.size()) * sizeof(SpectralBin);
    const size_t numWhole = numBytes / sizeof(Word);
    auto* words = slot.words.get();

    for (size_t i = 0; i < numWhole; ++i)
    {
        Word word;
        std::memcpy(&word, bytes + i * sizeof(Word), sizeof(Word));
        words[i].store(word, relaxed);
    }

    // The tail short of a full word: 36 bytes make 4 whole words and leave 4 bytes. They go into a
    // zeroed word, so memcpy reads nothing beyond the frame's data; maxWords is rounded up to
    // leave room for it.
    if (const size_t rest = numBytes - numWhole * sizeof(Word); rest > 0)
    {
        Word word = 0;
        std::memcpy(&word, bytes + numWhole * sizeof(Word), rest);
        words[numWhole].store(word, relaxed);
    }
}

void SpectralFrameFifo::load(const Slot& slot, SpectralFrame& out) noexcept
{
    SpectralFrame::Format format;
    format.fftSize = slot.fftSize.load(relaxed);
    format.windowLength = slot.windowLength.load(relaxed);
    format.hopSize = slot.hopSize.load(relaxed);
    format.sampleRate = slot.sampleRate.load(relaxed);
    format.enhanced = slot.enhanced.load(relaxed);
    out.setFormat(format);

    // resize clamps, so even a copy torn by a concurrent drop stays inside the slot.
    out.resize(slot.numBins.load(relaxed));

    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    // Counted from out after its clamp, not from the slot's numBins, so the copy fits the memory
    // it writes to.
    const auto numBytes = static_cast<size_t>(out.size()) * sizeof(SpectralBin);
    const size_t numWhole = numBytes / sizeof(Word);
    const auto* words = slot.words.get();

    for (size_t i = 0; i < numWhole; ++i)
    {
        const Word word = words[i].load(relaxed);
        std::memcpy(bytes + i * sizeof(Word), &word, sizeof(Word));
    }

    if (const size_t rest = numBytes - numWhole * sizeof(Word); rest > 0)
    {
        const Word word = words[numWhole].load(relaxed);
        std::memcpy(bytes + numWhole * sizeof(Word), &word, rest);
    }
}

void SpectralFrameFifo::push(const SpectralFrame& frame) noexcept
{
    int index = 0;
    // When no slot is granted, the frame is dropped without any report to the caller.
    if (positions.prepareToWrite(1, index) == 1)
    {
        store(*slots[static_cast<size_t>(index)], frame);
        positions.finishedWrite(1);
    }
}

bool SpectralFrameFifo::pop(SpectralFrame& out) noexcept
{
    // Each retry asks for a fresh position, since the one just refused is no longer the oldest
    // frame.
    for (;;)
    {
        std::uint64_t position = 0;
        int index = 0;
        if (!positions.prepareToRead(1, position, index))
        {
            out.resize(0);
            return false;
        }

        load(*slots[static_cast<size_t>(index)], out);

        // Fails only when the frame was dropped or flushed while we copied it.
        if (positions.finishedRead(position, 1))
            return true;
    }
}

} // namespace ov::kelo
