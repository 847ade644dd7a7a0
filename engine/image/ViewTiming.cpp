/*
 * Derives the column period from speed, rounds it to samples at the sample rate, picks an analysis
 * hop from that, and lastly counts the hops that fill a column.
 */
#include "engine/image/ViewTiming.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

float ViewTiming::secondsPerColumnFor(float speed, bool hiDpi) noexcept
{
    // x^log2(27): the column period grows steeply towards the slow end of "speed".
    float x = 1.0f - speed * 0.01f;
    if (x < 0.0f)
    {
        x = 0.0f;
    }
    else
    {
        x = std::min(x, 1.0f);
        if (x > 0.0f)
            x = std::exp(std::log(x) * 4.7548876f);
    }

    // Speed 50 gives x = 0.5, which the power turns into about 1/27, so the period is 0.5 + 2.5 =
    // 3 ms.
    float ms = x * 13.5f + 2.5f;
    if (hiDpi)
        ms *= 0.5f;
    return ms * 0.001f;
}

int ViewTiming::nearestPowerOfTwo(int n) noexcept
{
    if (n <= 1)
        return 1;
    const int upper = juce::nextPowerOfTwo(n);
    const int lower = upper / 2;
    return n - lower < upper - n ? lower : upper;
}

ViewTiming::ViewTiming(double sampleRate, float speed, bool enhanced, int fftSize, bool hiDpi) noexcept
    : secondsPerColumn(secondsPerColumnFor(speed, hiDpi))
{
    samplesPerColumn = juce::roundToInt(static_cast<double>(secondsPerColumn) * sampleRate);

    if (!enhanced)
    {
        hop = samplesPerColumn;
    }
    else
    {
        const int divisor = hiDpi ? 16 : 8;
        const int minHop = std::max((fftSize - 1) / divisor, 64);
        int h = samplesPerColumn / divisor;
        // Zero would double forever, so it stays 0. With 768 samples, a 4096 window and divisor 8,
        // 96 grows to 384, which rounds to 512 and reaches 511.
        if (h > 0)
            while (nearestPowerOfTwo(h) < minHop)
                h *= 2;
        // Doubling may overshoot the column; the hop never exceeds it.
        hop = std::min(samplesPerColumn, h);
    }

    if (hop > 0)
        framesPerColumn =
            std::max(1, juce::roundToInt(static_cast<float>(samplesPerColumn) / static_cast<float>(hop)));
}

} // namespace ov::kelo
