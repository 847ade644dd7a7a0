// The audio thread: processBlock of a stereo block with the analysis on, against the mono mix alone.

#include "BenchSupport.h"
#include "engine/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kelobench
{

namespace
{
using ov::kelo::AudioPluginAudioProcessor;

constexpr int blockSize = 512;
constexpr int numChannels = 2;

// The benchmark pushes far faster than real time and nothing consumes the samples, so the input
// FIFO is emptied (outside the timed part) before it would overflow: 256 blocks are 131072 samples.
constexpr int blocksBetweenFlushes = 256;
static_assert(blocksBetweenFlushes * blockSize < ov::kelo::FFTProcessor::inputFifoSize);

juce::AudioBuffer<float> makeStereoBlock()
{
    const auto signal = makeTestSignal(numChannels * blockSize, sampleRate);
    juce::AudioBuffer<float> block(numChannels, blockSize);
    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom(channel, 0, signal.data() + channel * blockSize, blockSize);
    return block;
}

/** The real processor as a host drives it, with a spectrogram view shown (analysis on). The hop
    stays 0 here, so "ana" wakes but analyses nothing and never competes for the input FIFO: what
    is timed is the audio thread's own work. */
void processBlockWithAnalysis(benchmark::State& state)
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->initialise();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    processor->getAnalysisSuspended().store(false);

    auto block = makeStereoBlock();
    juce::MidiBuffer midi;

    // The first block hands the window length over; later ones only compare it.
    processor->processBlock(block, midi);
    processor->getFftProcessor().flushFifos();

    int blocks = 0;
    for (auto _ : state)
    {
        processor->processBlock(block, midi);
        benchmark::ClobberMemory();

        if (++blocks == blocksBetweenFlushes)
        {
            state.PauseTiming();
            processor->getFftProcessor().flushFifos();
            blocks = 0;
            state.ResumeTiming();
        }
    }

    if (processor->getFftProcessor().getNumSamplesWaiting() != blocks * blockSize)
        state.SkipWithError("the blocks did not reach the analysis input");

    processor->getAnalysisSuspended().store(true);
    processor->releaseResources();
}

void downmixOnly(benchmark::State& state)
{
    const auto block = makeStereoBlock();
    juce::AudioBuffer<float> mono(1, blockSize);

    for (auto _ : state)
    {
        AudioPluginAudioProcessor::downmixToMono(mono, block);
        benchmark::DoNotOptimize(mono.getReadPointer(0));
        benchmark::ClobberMemory();
    }
}
} // namespace

void registerAudioPathBenchmarks()
{
    benchmark::RegisterBenchmark("audio/processBlock/512x2", processBlockWithAnalysis)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("audio/downmixToMono/512x2", downmixOnly)->Unit(benchmark::kNanosecond);
}

} // namespace kelobench
