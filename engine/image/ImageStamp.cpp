/*
 * Derives the columns that differ between two pictures from their column counters alone, falling
 * back to everything when the stamps cannot be compared.
 */
#include "engine/image/ImageStamp.h"

namespace ov::kelo
{

ImageStamp::Changes ImageStamp::changesBetween(const ImageStamp& older, const ImageStamp& newer,
                                               int width) noexcept
{
    Changes changes;
    if (width <= 0)
        return changes;

    if (older.epoch < 0 || newer.epoch != older.epoch || older.nextColumn < 0 || older.nextColumn >= width)
    {
        changes.all = true;
        return changes;
    }

    const auto drawn = newer.columns - older.columns;
    if (drawn <= 0)
        return changes;
    // A full lap or more has overwritten every column.
    if (drawn >= width)
    {
        changes.all = true;
        return changes;
    }

    // With width 100, nextColumn 95 and 10 columns drawn, the runs are [95, 100) and [0, 5).
    const int count = static_cast<int>(drawn);
    const int first = older.nextColumn;
    const int firstEnd = first + count <= width ? first + count : width;
    changes.start[0] = first;
    changes.end[0] = firstEnd;
    changes.numRuns = 1;

    if (first + count > width)
    {
        changes.start[1] = 0;
        changes.end[1] = first + count - width;
        changes.numRuns = 2;
    }
    return changes;
}

} // namespace ov::kelo
