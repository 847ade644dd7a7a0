/*
 * Tracks a ring's positions without touching its items. The producer calls prepareToWrite, stores
 * its items and then calls finishedWrite; the consumer calls prepareToRead, copies, and then lets
 * finishedRead decide whether the copy counts. Only the producer advances the write position,
 * while either side or a flush may advance the read position.
 */
#include "engine/fifo/OverwritingFifo.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace ov::kelo
{

// A capacity of at least 2 lets at least one item wait.
OverwritingFifo::OverwritingFifo(int capacityToUse) noexcept : capacity(std::max(2, capacityToUse)) {}

int OverwritingFifo::indexOf(std::uint64_t position) const noexcept
{
    return static_cast<int>(position % static_cast<std::uint64_t>(capacity));
}

int OverwritingFifo::getNumReady() const noexcept
{
    // Read first: the write position can only be further on by the time it is loaded.
    const auto read = readPosition.load();
    const auto write = writePosition.load();
    return static_cast<int>(write - std::min(read, write));
}

int OverwritingFifo::prepareToWrite(int numItems, int& startIndex) noexcept
{
    const auto write = writePosition.load();
    startIndex = writeIndex;

    if (numItems <= 0)
        return 0;

    const auto maxWaiting = static_cast<std::uint64_t>(capacity - 1);
    const auto wanted = static_cast<std::uint64_t>(numItems);
    auto read = readPosition.load();

    for (;;)
    {
        const auto waiting = write - read;
        // With capacity 8 and 6 waiting, a write of 3 finds 1 free and drops 3, leaving 4 free.
        // The drop comes before the caller overwrites any item, so a consumer still copying those
        // items fails in finishedRead.
        if (maxWaiting - waiting >= wanted)
            break;

        // A failed exchange means the consumer or a flush moved on meanwhile: look again.
        if (readPosition.compare_exchange_weak(read, read + std::min(waiting, wanted)))
        {
            read += std::min(waiting, wanted);
            break;
        }
    }

    // Falls short of wanted only for oversized writes: 10 items at capacity 8 get 7.
    const auto freeSpace = maxWaiting - (write - read);
    return static_cast<int>(std::min(wanted, freeSpace));
}

void OverwritingFifo::finishedWrite(int numWritten) noexcept
{
    if (numWritten <= 0)
        return;

    writeIndex += numWritten; // at most capacity - 1, so one wrap at most
    if (writeIndex >= capacity)
        writeIndex -= capacity;
    // Stored after the items, so a consumer that sees the new position also sees them. A plain
    // load and store is enough with a single producer.
    writePosition.store(writePosition.load() + static_cast<std::uint64_t>(numWritten));
}

bool OverwritingFifo::prepareToRead(int numItems, std::uint64_t& position, int& startIndex) const noexcept
{
    const auto read = readPosition.load();
    const auto write = writePosition.load();

    if (numItems < 0 || write - std::min(read, write) < static_cast<std::uint64_t>(numItems))
        return false;

    position = read;
    startIndex = indexOf(read);
    return true;
}

bool OverwritingFifo::finishedRead(std::uint64_t position, int numItems) noexcept
{
    // A failed exchange overwrites its expected value, hence the copy. The strong form does not
    // fail spuriously, so false means the read position really moved.
    auto expected = position;
    return readPosition.compare_exchange_strong(expected, position + static_cast<std::uint64_t>(numItems));
}

void OverwritingFifo::flush() noexcept
{
    auto read = readPosition.load();

    for (;;)
    {
        // Reloaded each round, as is read by a failed exchange. Items published after this load
        // survive the flush.
        const auto write = writePosition.load();
        if (read >= write || readPosition.compare_exchange_weak(read, write))
            return;
    }
}

void OverwritingFifo::reset() noexcept
{
    readPosition.store(0);
    writePosition.store(0);
    writeIndex = 0;
}

} // namespace ov::kelo
