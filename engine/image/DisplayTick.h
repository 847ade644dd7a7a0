#pragma once

#include <atomic>
#include <cstdint>

namespace ov::kelo
{

/** The display rhythm the spectrogram view hands to the image thread: on every accepted display
    refresh the view advances it, and "ima" polls tickCount to see that it moved.

    Both fields are atomics: the view writes them on the message thread while "ima" reads them. */
struct DisplayTick
{
    /** Columns the image should advance at the latest tick (display time since the previous
        accepted refresh divided by the seconds per column); fractions allowed. */
    std::atomic<float> columnsToAdvance{1.0f};

    /** Incremented once per accepted refresh. */
    std::atomic<std::int64_t> tickCount{0};

    /** Message thread: one accepted refresh. The rate is stored before the count moves, so the
        image thread, which reads the rate after seeing the new count, always uses this tick's rate. */
    void advance(float columns) noexcept
    {
        columnsToAdvance.store(columns, std::memory_order_relaxed);
        tickCount.fetch_add(1, std::memory_order_release);
    }
};

} // namespace ov::kelo
