#pragma once

#include <chrono>
#include <thread>

namespace kelotest
{

/** When each block of a real-time audio stream is due, as a host's audio thread plays it: block n
    at n block lengths after the first. A late block does not move the ones after it. */
class BlockClock
{
public:
    BlockClock(double sampleRate, int blockSize) : blockDuration(blockSize / sampleRate) {}

    /** Sleeps until the next block is due (the first at once). True when that was more than a
        block's length ago. */
    bool waitForNextBlock()
    {
        if (blocks == 0)
            start = Clock::now();
        const auto due = start + std::chrono::duration_cast<Clock::duration>(blockDuration * (double)blocks);
        ++blocks;
        std::this_thread::sleep_until(due);
        return Clock::now() - due > blockDuration;
    }

private:
    using Clock = std::chrono::steady_clock;

    const std::chrono::duration<double> blockDuration;
    Clock::time_point start;
    long long blocks = 0;
};

} // namespace kelotest
