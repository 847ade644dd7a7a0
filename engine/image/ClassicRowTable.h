#pragma once

#include "engine/scale/FrequencyScale.h"

#include <vector>

namespace ov::kelo
{

/** What each image row reads from a frame in the classic mode: the bins interpolated at the row's
    low edge and the bins wholly inside the row. It depends only on the axis and the frame format,
    so it is worked out once per change rather than once per frame. */
class ClassicRowTable
{
public:
    struct Row
    {
        int i0 = 0, i1 = 0;     // bins interpolated at the row's low edge
        float s = 0.0f;         // weight of i1: (1 - cos(pi (x - i0))) / 2
        int first = 0, end = 0; // bins [first, end) wholly inside the row
    };

    /** Rebuilds the table unless nothing it depends on changed. Row r spans the boundaries at
        positions r - 0.5 and r + 0.5 (kept inside the image) of the scale, clamped to [lowHz, highHz];
        entry 0 is the top row (highest frequency). */
    void update(const FrequencyScale& scale, int height, float binWidth, float lowHz, float highHz,
                int lastBin, int frameSize);

    const Row& operator[](int row) const noexcept { return rows[static_cast<size_t>(row)]; }
    int size() const noexcept { return static_cast<int>(rows.size()); }

    /** Frequency at each row boundary (height + 1 of them), from the top. */
    const std::vector<float>& getRowEdges() const noexcept { return rowEdgeHz; }

    /** Reserves a table of height rows, so that a later update of that height allocates nothing. */
    void reserve(int height);

private:
    struct Key
    {
        float scaleMin = 0.0f, scaleMax = 0.0f, lowHz = 0.0f, highHz = 0.0f, binWidth = 0.0f;
        int scaleType = -1, height = -1, lastBin = -1, frameSize = -1;
        bool operator==(const Key& o) const noexcept
        {
            return scaleMin == o.scaleMin && scaleMax == o.scaleMax && lowHz == o.lowHz &&
                   highHz == o.highHz && binWidth == o.binWidth && scaleType == o.scaleType &&
                   height == o.height && lastBin == o.lastBin && frameSize == o.frameSize;
        }
    };

    std::vector<Row> rows;
    std::vector<float> rowEdgeHz;
    Key key;
    bool valid = false;
};

} // namespace ov::kelo
