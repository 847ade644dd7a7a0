// Parts of the three paths on their own, so that the summary can say where the time goes.

#include "BenchSupport.h"
#include "engine/analysis/FFTProcessor.h"
#include "engine/fifo/AudioSampleFifo.h"
#include "engine/fifo/SpectralFrameFifo.h"
#include "engine/image/FrameColumnMapper.h"
#include "engine/image/ViewTiming.h"
#include "engine/scale/FrequencyScale.h"

#include <benchmark/benchmark.h>

namespace kelobench
{

namespace
{
using ov::kelo::FFTProcessor;
using ov::kelo::SpectralFrame;

/** One analysed 8192-point frame of the test signal. */
SpectralFrame makeFrame(bool enhanced)
{
    const ov::kelo::ViewTiming timing(sampleRate, defaultSpeed, enhanced, largestFftSize, false);
    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    configureAnalysis(fft, enhanced, timing.getHop());

    const auto signal = makeTestSignal(largestFftSize + timing.getHop(), sampleRate);
    fft.pushSamples(signal.data(), static_cast<int>(signal.size()));
    fft.runAnalysisPass();

    SpectralFrame frame, newest;
    while (fft.popFrame(frame))
        newest = frame;
    return newest;
}

/** "ana" hands every frame over this way; the ring stays full, as it is in the analysis benchmark. */
void frameFifoPush(benchmark::State& state)
{
    const auto frame = makeFrame(false);
    ov::kelo::SpectralFrameFifo fifo(FFTProcessor::frameFifoSize);

    for (auto _ : state)
    {
        fifo.push(frame);
        benchmark::ClobberMemory();
    }
}

/** The audio thread's hand-over of one block. */
void sampleFifoPush(benchmark::State& state)
{
    constexpr int blockSize = 512;
    const auto block = makeTestSignal(blockSize, sampleRate);
    ov::kelo::AudioSampleFifo fifo(FFTProcessor::inputFifoSize);

    int blocks = 0;
    for (auto _ : state)
    {
        fifo.push(block.data(), blockSize);
        benchmark::ClobberMemory();

        if (++blocks == 256)
        {
            state.PauseTiming();
            fifo.flush();
            blocks = 0;
            state.ResumeTiming();
        }
    }
}

/** One frame into one column of 1000 rows (the image's mapping, without drawing). */
void mapFrame(benchmark::State& state, bool enhanced)
{
    const auto frame = makeFrame(enhanced);

    constexpr int height = 1000;
    ov::kelo::FrequencyScale scale;
    scale.setScaleType(1);
    ov::kelo::FrameColumnMapper::Settings settings;
    settings.floorDb = floorDb;
    settings.ceilingDb = ceilingDb;
    ov::kelo::FrameColumnMapper mapper;
    mapper.prepare(height);

    std::vector<float> column;
    mapper.map(frame, settings, scale, height, column); // sizes the pending columns and the scale's tables
    for (auto _ : state)
    {
        mapper.map(frame, settings, scale, height, column);
        benchmark::DoNotOptimize(column.data());
        benchmark::ClobberMemory();
    }

    if (column.size() != 1000)
        state.SkipWithError("no column of the render height");
}
} // namespace

void registerBreakdownBenchmarks()
{
    benchmark::RegisterBenchmark("part/frameFifoPush/8192", frameFifoPush)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("part/sampleFifoPush/512", sampleFifoPush)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("part/mapFrameToColumn/Classic/1000", mapFrame, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("part/mapFrameToColumn/Enhanced/1000", mapFrame, true)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace kelobench
