/*
 * Works out in advance which bins each image row reads and with what weight. update first turns
 * the row boundaries into frequencies, then each neighbouring pair of boundaries into bin indices.
 * A key of all its inputs lets later calls return early.
 */
#include "engine/image/ClassicRowTable.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{
constexpr float pi = 3.14159265358979f;

size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}
} // namespace

void ClassicRowTable::reserve(int height)
{
    rows.assign(toIndex(std::max(height, 0)), Row{});
    rowEdgeHz.assign(toIndex(std::max(height, 0)) + 1, 0.0f);
    // The rows are blank now, so a matching key must not let update skip the rebuild.
    valid = false;
}

void ClassicRowTable::update(const FrequencyScale& scale, int height, float binWidth, float lowHz,
                             float highHz, int lastBin, int frameSize)
{
    Key k;
    k.scaleMin = scale.getMinFrequency();
    k.scaleMax = scale.getMaxFrequency();
    k.lowHz = lowHz;
    k.highHz = highHz;
    k.binWidth = binWidth;
    k.scaleType = scale.getScaleType();
    k.height = height;
    k.lastBin = lastBin;
    k.frameSize = frameSize;

    if (valid && k == key && size() == height)
        return;

    rowEdgeHz.resize(toIndex(height) + 1);
    rows.resize(toIndex(height));

    // A single row spans the whole range rather than dividing by zero.
    if (height == 1)
    {
        rowEdgeHz[0] = highHz;
        rowEdgeHz[1] = lowHz;
    }
    else
    {
        const auto lastRow = static_cast<float>(height - 1);
        for (int j = 0; j <= height; ++j)
        {
            // The outer rows come out half as tall: with height 5, the boundaries fall at 0, 0.5,
            // 1.5, 2.5, 3.5 and 4.
            const float position = juce::jlimit(0.0f, lastRow, static_cast<float>(j) - 0.5f);
            rowEdgeHz[toIndex(j)] =
                juce::jlimit(lowHz, highHz, scale.proportionToFrequency(1.0f - position / lastRow));
        }
    }

    for (int r = 0; r < height; ++r)
    {
        const float fa = rowEdgeHz[toIndex(r)];
        const float fb = rowEdgeHz[toIndex(r) + 1];
        const float lo = std::min(fa, fb);
        const float hi = std::max(fa, fb);

        const float x = lo / binWidth;
        auto& row = rows[toIndex(r)];
        // Not clamped here: mapClassic reads an index outside the frame as magnitude 0.
        row.i0 = static_cast<int>(std::floor(x));
        row.i1 = std::min(row.i0 + 1, lastBin);
        row.s = (1.0f - std::cos(pi * (x - static_cast<float>(row.i0)))) * 0.5f;
        // With lo at 2.3 bins and hi at 5.8, first is 3 and end is 5, so bins 3 and 4 are scanned.
        // A row lying between two bins gets end equal to first, an empty range.
        row.first = juce::jlimit(0, lastBin, static_cast<int>(std::ceil(x)));
        row.end = std::max(row.first, juce::jlimit(0, lastBin, static_cast<int>(std::floor(hi / binWidth))));
    }

    key = k;
    valid = true;
}

} // namespace ov::kelo
