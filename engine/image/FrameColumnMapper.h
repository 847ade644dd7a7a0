#pragma once

#include "engine/analysis/SpectralFrame.h"
#include "engine/image/ClassicRowTable.h"
#include "engine/scale/FrequencyScale.h"

#include <vector>

namespace ov::kelo
{

/** Turns spectral frames into columns of levels 0..1 along a FrequencyScale, entry 0 = top row =
    highest frequency. Classic frames take, per row, the interpolated magnitude at the row's low
    edge or the loudest bin inside the row; enhanced frames put each reassigned bin on the row of
    its frequency in the column of its time, so their energy waits in pending columns for later
    frames and the state runs from call to call. The frame's own format decides the mode. */
class FrameColumnMapper
{
public:
    struct Settings
    {
        float minFrequencyFraction = 0.0f; // shown range as fractions of the Nyquist frequency
        float maxFrequencyFraction = 1.0f;
        float floorDb = -100.0f; // level 0; may be above the ceiling (an inverted picture)
        float ceilingDb = 0.0f;  // level 1
    };

    /** Sizes the pending columns and row tables for a column height (after a resize); a change of
        height drops the pending energy, which belongs to the old rows. */
    void prepare(int height);

    /** One frame into column, resized to height. Sets the scale's range to the shown range and
        returns true, or returns false with a silent column for a frame without a usable format (or
        a height of 0). */
    bool map(const SpectralFrame& frame, const Settings& settings, FrequencyScale& scale, int height,
             std::vector<float>& column);

    /** The shown range in Hz of the last mapped frame. */
    float getLowHz() const noexcept { return lowHz; }
    float getHighHz() const noexcept { return highHz; }

    /** Pending columns for a window length and hop: ceil(length / hop) + 1. */
    static int pendingColumnCount(int windowLength, int hop) noexcept;

    /** 20 log10 (magnitude), not below -140 dB: within a few float steps of the exact value, and
        as log10f gives it next to floor, where it decides whether the level is above 0. */
    static float decibelsFromMagnitude(float magnitude, float floor) noexcept;

    /** levelFromDb (decibelsFromMagnitude (m, floor)) of each of count magnitudes, several at
        once; a magnitude of 0 or less, or NaN, is at -140 dB. */
    static void levelsFromMagnitudes(const float* magnitudes, float* levels, int count, float floor,
                                     float ceiling) noexcept;

    /** A level in dB to 0..1: floor gives 0, ceiling 1; a zero-width range gives 0 or 1. */
    static float levelFromDb(float dB, float floor, float ceiling) noexcept;

private:
    void ensurePendingColumns(int count, int height);
    float* pendingColumn(int index) noexcept;
    void shiftPendingColumns() noexcept;
    void mapClassic(const SpectralFrame& frame, const FrequencyScale& scale, float* column, int height,
                    float binWidth, float floor, float ceiling);
    void mapEnhanced(const SpectralFrame& frame, const FrequencyScale& scale, int height, float binWidth,
                     float floor, float ceiling) noexcept;

    // A ring of pendingCount columns; entry 0 is the one leaving next.
    std::vector<float> pendingStorage;
    int pendingCount = 0;
    int pendingHeight = 0;
    int pendingHead = 0;
    ClassicRowTable classicRows;
    std::vector<float> rowMagnitudes; // classic: each row's magnitude, before its level
    float lowHz = 0.0f, highHz = 20000.0f;
};

} // namespace ov::kelo
