#include "BenchSupport.h"

#include "engine/analysis/FFTProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kelobench
{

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
