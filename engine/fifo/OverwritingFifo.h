#pragma once

#include <atomic>
#include <cstdint>

namespace ov::kelo
{

/** Read and write positions of a single-producer single-consumer ring whose producer never waits:
    when the ring is full it drops the oldest items itself, and any thread may flush it.

    Positions are 64-bit counters that only grow, so a position names one write for good. The read
    position only ever moves by compare-and-swap. A consumer copies items first and then tries to
    move the read position past them; the move fails when the producer dropped (or a flush
    discarded) those items meanwhile, which is the only way their storage can have been rewritten,
    and the copy must then be thrown away and retried. Storage shared this way must be made of
    atomics (relaxed loads and stores are enough), so a copy that races a rewrite is well defined. */
class OverwritingFifo
{
public:
    /** At most capacity - 1 items wait. */
    explicit OverwritingFifo(int capacity) noexcept;

    int getCapacity() const noexcept { return capacity; }
    int getNumReady() const noexcept;

    /** Producer: makes room for numItems. When fewer than numItems are free, the oldest
        min(waiting, numItems) items are dropped first (not just the shortfall). Returns how many
        items may be written from startIndex on (wrapping at the capacity): numItems, or the free
        space when numItems does not fit even in an empty ring. */
    int prepareToWrite(int numItems, int& startIndex) noexcept;

    /** Producer: publishes numWritten items written after prepareToWrite. */
    void finishedWrite(int numWritten) noexcept;

    /** Consumer: when at least numItems wait, gives the position and ring index of the oldest one. */
    bool prepareToRead(int numItems, std::uint64_t& position, int& startIndex) const noexcept;

    /** Consumer: consumes numItems from position. Returns false when they were dropped or flushed
        since prepareToRead: whatever was copied from them must be discarded. */
    bool finishedRead(std::uint64_t position, int numItems) noexcept;

    /** Any thread: discards every waiting item. */
    void flush() noexcept;

    /** Empties the ring and sets both positions to 0; only while no other thread uses it. */
    void reset() noexcept;

private:
    int indexOf(std::uint64_t position) const noexcept;

    const int capacity;
    std::atomic<std::uint64_t> readPosition{0};
    std::atomic<std::uint64_t> writePosition{0};
    int writeIndex = 0; // the producer's own indexOf(writePosition), without a 64-bit division per write

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

} // namespace ov::kelo
