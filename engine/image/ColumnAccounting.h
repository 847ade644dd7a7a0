#pragma once

namespace ov::kelo
{

/** How many frames one display tick turns into columns. The view's rate (columns per tick) is
    summed while it stays below 1, so a slow picture advances one column whenever the sum reaches a
    whole number; a rate of 1 or more draws truncate(rate) columns and carries no fraction. Never
    more frames than are waiting, and only whole columns of framesPerColumn frames. */
class ColumnAccounting
{
public:
    struct Step
    {
        int frames = 0;       // frames to pop this tick: a multiple of framesPerColumn, 0 for none
        bool backlog = false; // at least three ticks' worth wait: pop extra frames to catch up
    };

    /** One tick. Rates that are negative or not a number count as 0; enormous ones (the first
        refresh after a pause) are limited. */
    Step onTick(float rate, int framesPerColumn, int framesAvailable) noexcept;

    /** Largest rate taken from one tick. */
    static constexpr float maxColumnsPerTick = 1.0e6f;

private:
    double accumulator = 0.0;
};

} // namespace ov::kelo
