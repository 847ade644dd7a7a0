#include "engine/SpectralFrameFifo.h"

#include <algorithm>

namespace ov::kelo
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

SpectralFrameFifo::Slot::Slot()
    : values(
          std::make_unique<std::atomic<float>[]>(static_cast<size_t>(SpectralFrame::maxBins * valuesPerBin)))
{
}

SpectralFrameFifo::SpectralFrameFifo(int numSlots) : positions(numSlots)
{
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

    auto* values = slot.values.get();
    for (const auto& bin : frame)
    {
        values[0].store(bin.magnitude, relaxed);
        values[1].store(bin.timeOffset, relaxed);
        values[2].store(bin.frequencyOffset, relaxed);
        values += valuesPerBin;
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

    const auto* values = slot.values.get();
    for (auto& bin : out)
    {
        bin.magnitude = values[0].load(relaxed);
        bin.timeOffset = values[1].load(relaxed);
        bin.frequencyOffset = values[2].load(relaxed);
        values += valuesPerBin;
    }
}

void SpectralFrameFifo::push(const SpectralFrame& frame) noexcept
{
    int index = 0;
    if (positions.prepareToWrite(1, index) == 1)
    {
        store(*slots[static_cast<size_t>(index)], frame);
        positions.finishedWrite(1);
    }
}

bool SpectralFrameFifo::pop(SpectralFrame& out) noexcept
{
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
