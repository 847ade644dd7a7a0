/*
 * Supplies what several benchmarks share: a repeatable test signal, the analysis settings, and
 * readings of thread CPU time and system load. The two readings come from /proc and exist on Linux
 * only; elsewhere they return their "cannot tell" values.
 */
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

    // The fixed seed gives the same noise on every call, so runs stay comparable.
    juce::Random random(20250101);
    std::vector<float> signal(static_cast<size_t>(std::max(numSamples, 0)));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        double value = 0.0;
        for (const auto& tone : tones)
            value += tone[1] *
                     std::sin(juce::MathConstants<double>::twoPi * tone[0] * static_cast<double>(i) / rate);
        // The noise lies within ±0.01 and the tone levels add up to 0.67, so the sum stays below
        // 0.68 and cannot clip.
        signal[i] = static_cast<float>(value) + noiseLevel * (2.0f * random.nextFloat() - 1.0f);
    }
    return signal;
}

ThreadCpuTime threadCpuTime(std::initializer_list<const char*> threadNames)
{
    ThreadCpuTime total;
#if JUCE_LINUX
    // schedstat's first field is the time the thread ran, in nanoseconds.
    total.threads = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        // Linux cuts thread names in comm to 15 characters, so a longer name passed in would not
        // match. The trim removes the trailing line break.
        const auto name = task.getChildFile("comm").loadFileAsString().trim();
        if (std::none_of(threadNames.begin(), threadNames.end(), [&](const char* n) { return name == n; }))
            continue;
        const auto fields =
            juce::StringArray::fromTokens(task.getChildFile("schedstat").loadFileAsString(), false);
        if (fields.isEmpty())
            continue; // the thread ended meanwhile
        total.seconds += static_cast<double>(fields[0].getLargeIntValue()) * 1.0e-9;
        ++total.threads;
    }
#else
    juce::ignoreUnused(threadNames);
#endif
    return total;
}

std::string loadAverage()
{
#if JUCE_LINUX
    const auto text = juce::File("/proc/loadavg").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens(text, " ", "");
    // Keeps the first three fields: "0.52 0.48 0.40 1/812 4312" becomes "0.52 0.48 0.40".
    if (fields.size() >= 3)
        return (fields[0] + " " + fields[1] + " " + fields[2]).toStdString();
#endif
    return {};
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
