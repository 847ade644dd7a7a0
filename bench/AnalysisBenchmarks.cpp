// "ana": CPU per second of audio, against the bare transforms that second needs.

#include "BenchSupport.h"
#include "engine/analysis/FFTProcessor.h"
#include "engine/image/ViewTiming.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace kelobench
{

namespace
{
using ov::kelo::FFTProcessor;

// Counters that the summary reads back.
void setPerIterationCounter(benchmark::State& state, const char* name, double total)
{
    state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

/** One iteration analyses one second of 48 kHz audio at the view's default hop. The samples are
    pushed outside the timed part: pushSamples is the audio thread's work, not the analysis thread's. */
void analyseOneSecond(benchmark::State& state, bool enhanced)
{
    const ov::kelo::ViewTiming timing(sampleRate, defaultSpeed, enhanced, largestFftSize, false);
    const int transformsPerFrame = enhanced ? 3 : 1;

    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    configureAnalysis(fft, enhanced, timing.getHop());

    const auto second = makeTestSignal(static_cast<int>(sampleRate), sampleRate);
    const int secondLength = static_cast<int>(second.size());

    // Applies the 8192-point settings and fills the analysis window before anything is timed.
    fft.pushSamples(second.data(), secondLength);
    fft.runAnalysisPass();

    double frames = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fft.pushSamples(second.data(), secondLength);
        frames += static_cast<double>(fft.getNumSamplesWaiting() / timing.getHop());
        state.ResumeTiming();

        fft.runAnalysisPass();
    }

    if (fft.getFftSize() != largestFftSize || fft.getNumSamplesWaiting() >= timing.getHop())
        state.SkipWithError("the analysis did not run at 8192 points over every hop");

    state.counters["hop"] = timing.getHop();
    setPerIterationCounter(state, "frames", frames);
    setPerIterationCounter(state, "transforms", frames * transformsPerFrame);
}

/** The transform alone, as "ana" calls it. It runs in place over zeros: its cost does not depend
    on the values, and zeros neither overflow from one call to the next nor produce denormals. */
void bareTransform(benchmark::State& state)
{
    const juce::dsp::FFT transform(13);
    std::vector<float> buffer(2 * largestFftSize, 0.0f);

    for (auto _ : state)
    {
        transform.performRealOnlyForwardTransform(buffer.data(), true);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

void registerAnalysisBenchmarks()
{
    benchmark::RegisterBenchmark("ana/Classic/8192", analyseOneSecond, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ana/Enhanced/8192", analyseOneSecond, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fft/bare/8192", bareTransform)->Unit(benchmark::kMicrosecond);
}

} // namespace kelobench
