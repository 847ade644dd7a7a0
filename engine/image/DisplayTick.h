#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace ov::kelo
{

/** The display rhythm the spectrogram view hands to the image thread: on every accepted display
    refresh the view advances it, and "ima", which blocks while the count stands still, wakes to
    draw. Only SpectrogramImageBuilder moves it, and only in takeNewestImageAndTick, right after the
    view's take of the picture: a tick without a take could let "ima" draw over the columns of the
    working ring that the view is painting.

    The counters are atomics: the view writes them on the message thread while "ima" reads them.
    advance signals an event (a system call), so only the message thread calls it, never the audio
    thread. */
class DisplayTick
{
public:
    /** Columns the image should advance at the latest tick (display time since the previous
        accepted refresh divided by the seconds per column); fractions allowed. Any thread. */
    float getColumnsToAdvance() const noexcept { return columnsToAdvance.load(std::memory_order_relaxed); }

    /** Incremented once per accepted refresh. Any thread. */
    std::int64_t getTickCount() const noexcept { return tickCount.load(std::memory_order_acquire); }

private:
    friend class SpectrogramImageBuilder;

    /** Message thread: one accepted refresh. The rate is stored before the count moves, so the
        image thread, which reads the rate after seeing the new count, always uses this tick's rate. */
    void advance(float columns) noexcept
    {
        columnsToAdvance.store(columns, std::memory_order_relaxed);
        tickCount.fetch_add(1, std::memory_order_release);
        advanced.signal();
    }

    /** The image thread: returns once the count differs from seen, or after wake. A tick or wake
        that came before the call is not lost: the event stays signalled until a wait takes it. */
    void waitForAdvance(std::int64_t seen) noexcept
    {
        if (getTickCount() == seen)
            advanced.wait(-1);
    }

    /** Releases a waiting image thread without a tick (to let it see a stop request). */
    void wake() noexcept { advanced.signal(); }

    std::atomic<float> columnsToAdvance{1.0f};
    std::atomic<std::int64_t> tickCount{0};
    juce::WaitableEvent advanced;
};

} // namespace ov::kelo
