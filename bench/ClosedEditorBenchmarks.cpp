// The state most instances of a session are in: no editor open. processBlock with the analysis
// suspended against a plain copy of the block, and the CPU that idle instances' threads take.

#include "BenchSupport.h"
#include "engine/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kelobench
{

namespace
{
using ov::kelo::AudioPluginAudioProcessor;

constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int idleInstances = 16;
constexpr double idleSeconds = 10.0;

juce::AudioBuffer<float> makeStereoBlock()
{
    const auto signal = makeTestSignal(numChannels * blockSize, sampleRate);
    juce::AudioBuffer<float> block(numChannels, blockSize);
    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom(channel, 0, signal.data() + channel * blockSize, blockSize);
    return block;
}

std::unique_ptr<AudioPluginAudioProcessor> makePreparedProcessor()
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->initialise();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    return processor;
}

/** No view shows, so the analysis is suspended (as constructed): the audio only passes through. */
void processBlockSuspended(benchmark::State& state)
{
    auto processor = makePreparedProcessor();
    auto block = makeStereoBlock();
    const auto original = block;
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor->processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
        benchmark::ClobberMemory();
    }

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (block.getSample(channel, i) != original.getSample(channel, i))
            {
                state.SkipWithError("the suspended path changed the audio");
                return;
            }
}

/** The least a pass-through can do: copy the block's channels once. */
void blockCopy(benchmark::State& state)
{
    const auto block = makeStereoBlock();
    juce::AudioBuffer<float> destination(numChannels, blockSize);

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            destination.copyFrom(channel, 0, block, channel, 0, blockSize);
        benchmark::DoNotOptimize(destination.getReadPointer(0));
        benchmark::ClobberMemory();
    }
}

/** Instances with no editor for a while, prepared as a host prepares them, the host's audio
    thread idle. What counts is the CPU time of their "ana" and "ima" threads over that time. */
void idleInstancesWithoutView(benchmark::State& state)
{
    std::vector<std::unique_ptr<AudioPluginAudioProcessor>> instances;
    for (int i = 0; i < idleInstances; ++i)
        instances.push_back(makePreparedProcessor());

    // Settles whatever construction started.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    for (auto _ : state)
    {
        const auto before = threadCpuTime({"ana", "ima"});
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto after = threadCpuTime({"ana", "ima"});

        state.SetIterationTime(elapsed);
        state.counters["threadCpuSeconds"] = after.seconds - before.seconds;
        state.counters["elapsedSeconds"] = elapsed;
        state.counters["threads"] = after.threads;
        state.counters["instances"] = idleInstances;
        if (after.threads < 0)
            state.SkipWithError("no per-thread CPU times on this system");
    }
}
} // namespace

void registerClosedEditorBenchmarks()
{
    benchmark::RegisterBenchmark("audio/processBlock/suspended/512x2", processBlockSuspended)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("copy/block/512x2", blockCopy)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("idle/16instances/10s", idleInstancesWithoutView)
        ->Iterations(1)
        ->Repetitions(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace kelobench
