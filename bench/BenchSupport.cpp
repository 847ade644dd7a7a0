#include "BenchSupport.h"

#include "engine/analysis/FFTProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kelobench
{

namespace
{
// The power of two nearest to n, ties going up (3 gives 4, 6 gives 8).
int nearestPowerOfTwo(int n)
{
    const int upper = juce::nextPowerOfTwo(n);
    const int lower = upper / 2;
    return n - lower < upper - n ? lower : upper;
}
} // namespace

ViewTiming computeViewTiming(double rate, float speed, bool enhanced, int fftSize, bool twoX)
{
    ViewTiming timing;

    // x^log2(27): the column period grows steeply towards the slow end of "speed".
    float x = std::clamp(1.0f - speed * 0.01f, 0.0f, 1.0f);
    if (x > 0.0f)
        x = std::exp(std::log(x) * 4.7548876f);

    float ms = x * 13.5f + 2.5f;
    if (twoX)
        ms *= 0.5f;

    timing.secondsPerColumn = ms * 0.001f;
    timing.samplesPerColumn = juce::roundToInt(static_cast<double>(timing.secondsPerColumn) * rate);

    if (!enhanced)
    {
        timing.hop = timing.samplesPerColumn;
    }
    else
    {
        const int divisor = twoX ? 16 : 8;
        const int minHop = std::max((fftSize - 1) / divisor, 64);
        int h = timing.samplesPerColumn / divisor;
        if (h > 0)
            while (nearestPowerOfTwo(h) < minHop)
                h *= 2;
        timing.hop = std::min(timing.samplesPerColumn, h);
    }

    if (timing.hop > 0)
        timing.framesPerColumn = std::max(1, juce::roundToInt(static_cast<float>(timing.samplesPerColumn) /
                                                              static_cast<float>(timing.hop)));
    return timing;
}

std::vector<float> makeTestSignal(int numSamples, double rate)
{
    constexpr double tones[][2] = {
        {110.0, 0.3}, {440.0, 0.2}, {1250.0, 0.1}, {5000.0, 0.05}, {12000.0, 0.02}};
    constexpr float noiseLevel = 0.01f; // -40 dB

    juce::Random random(20250101);
    std::vector<float> signal(static_cast<size_t>(std::max(numSamples, 0)));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        double value = 0.0;
        for (const auto& tone : tones)
            value += tone[1] *
                     std::sin(juce::MathConstants<double>::twoPi * tone[0] * static_cast<double>(i) / rate);
        signal[i] = static_cast<float>(value) + noiseLevel * (2.0f * random.nextFloat() - 1.0f);
    }
    return signal;
}

void configureAnalysis(ov::kelo::FFTProcessor& fft, bool enhanced, int hop)
{
    fft.prepareToPlay(sampleRate);
    fft.setWindowLength(largestFftSize - 1);
    fft.setFloorDb(floorDb);
    fft.setEnhanced(enhanced);
    fft.setHopSize(hop);
}

} // namespace kelobench
