// "ima": one image tick, against a plain copy of the image that tick publishes.

#include "BenchSupport.h"
#include "engine/analysis/FFTProcessor.h"
#include "engine/image/ImageSettings.h"
#include "engine/image/ImageTickProcessor.h"
#include "engine/image/ViewTiming.h"
#include "engine/image/WorkingImage.h"

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstring>

namespace kelobench
{

namespace
{
using ov::kelo::FFTProcessor;
using ov::kelo::ImageSettings;
using ov::kelo::ImageTickProcessor;

constexpr int designWidth = 1818;
constexpr int designHeight = 1000;
constexpr int logScale = 1; // the "freqScale" default

struct RenderSize
{
    int width, height;
};

RenderSize renderSize(bool twoX)
{
    const int factor = twoX ? 2 : 1;
    return {designWidth * factor, designHeight * factor};
}

/** Feeds a manual FFTProcessor from a looped test signal, a given number of frames at a time. */
class FrameSource
{
public:
    FrameSource(FFTProcessor& processor, int hopSize)
        : fft(processor), hop(hopSize), signal(makeTestSignal(10 * static_cast<int>(sampleRate), sampleRate))
    {
    }

    void produce(int frames)
    {
        int remaining = frames * hop;
        while (remaining > 0)
        {
            const int chunk = std::min(remaining, static_cast<int>(signal.size()) - position);
            fft.pushSamples(signal.data() + position, chunk);
            position = (position + chunk) % static_cast<int>(signal.size());
            remaining -= chunk;
        }
        fft.runAnalysisPass();
    }

private:
    FFTProcessor& fft;
    const int hop;
    const std::vector<float> signal;
    int position = 0;
};

/** One tick of a 60 Hz display at the default speed, with exactly the frames that tick draws
    waiting (one frame per column at the view's default hop). The frames are made and the tick is
    advanced outside the timed part; the timed part is what "ima" does for the tick: mapping,
    drawing and publishing. */
void imageTick(benchmark::State& state, bool enhanced, bool twoX, bool scroll)
{
    const auto size = renderSize(twoX);
    const ov::kelo::ViewTiming timing(sampleRate, defaultSpeed, enhanced, largestFftSize, twoX);
    const auto columnsPerTick =
        static_cast<float>((1.0 / displayRefreshHz) / static_cast<double>(timing.getSecondsPerColumn()));
    const int framesPerTick = static_cast<int>(std::floor(columnsPerTick)) * timing.getFramesPerColumn();

    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    configureAnalysis(fft, enhanced, timing.getHop());

    ImageSettings settings;
    ImageTickProcessor builder(fft, settings);
    builder.getFrequencyScale().setScaleType(logScale);
    settings.setFloorDb(floorDb);
    settings.setCeilingDb(ceilingDb);
    settings.setFramesPerColumn(timing.getFramesPerColumn(), FFTProcessor::frameFifoSize - 1);
    settings.setRenderSize(size.width, size.height);
    settings.setScrollMode(scroll);

    FrameSource source(fft, timing.getHop());
    const auto step = [&]
    {
        source.produce(framesPerTick);
        return builder.processTick(columnsPerTick);
    };

    // Sizes the images and pending columns and fills the analysis window before timing, and leaves
    // no frame over, so that every timed tick finds exactly its own.
    for (int i = 0; i < 4; ++i)
        step();
    ov::kelo::SpectralFrame drained;
    while (fft.popFrame(drained))
    {
    }

    // Static drawing: each tick moves the write position by its columns, wrapping inside its half.
    const int columns = framesPerTick / timing.getFramesPerColumn();
    const auto positionAfterTick = [&](int position)
    {
        if (scroll)
            return (position + columns) % (2 * size.width);
        const int base = position < size.width ? 0 : size.width;
        return base + (position - base + columns) % size.width;
    };

    bool drewEveryTick = true;
    int expectedPosition = builder.getWritePosition();
    for (auto _ : state)
    {
        state.PauseTiming();
        drewEveryTick =
            drewEveryTick && fft.getNumFramesReady() == 0 && builder.getWritePosition() == expectedPosition;
        expectedPosition = positionAfterTick(builder.getWritePosition());
        benchmark::DoNotOptimize(builder.getNewestImage()); // the view's paint takes the last one
        source.produce(framesPerTick);
        state.ResumeTiming();

        builder.processTick(columnsPerTick);
    }

    const auto& shown = builder.getNewestImage();
    if (!drewEveryTick || fft.getNumFramesReady() != 0 || builder.getWritePosition() != expectedPosition ||
        shown.getWidth() != size.width || shown.getHeight() != size.height)
        state.SkipWithError("the tick did not draw its frames into an image of the render size");

    state.counters["columns"] = columns;
    state.counters["hop"] = timing.getHop();
}

/** What one tick must do at the least: copy the published image (render width by height, in the
    pictures' pixel format) out of the working ring (twice as wide), row by row, as the builder's
    publish step does. The copy goes into three images in turn, as the three-image exchange does. */
void publishedImageCopy(benchmark::State& state, bool twoX)
{
    const auto size = renderSize(twoX);
    const auto format = ov::kelo::WorkingImage::pixelFormat;
    const juce::Image ring(format, 2 * size.width, size.height, true, juce::SoftwareImageType());
    std::array<juce::Image, 3> published;
    for (auto& image : published)
        image = juce::Image(format, size.width, size.height, true, juce::SoftwareImageType());

    size_t next = 0;
    for (auto _ : state)
    {
        const juce::Image::BitmapData from(ring, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(published[next], juce::Image::BitmapData::writeOnly);
        const auto rowBytes = static_cast<size_t>(size.width * from.pixelStride);
        for (int y = 0; y < size.height; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y), rowBytes);
        benchmark::ClobberMemory();
        next = (next + 1) % published.size();
    }
}
} // namespace

void registerImageBenchmarks()
{
    for (const bool twoX : {false, true})
    {
        const auto size = renderSize(twoX);
        const auto suffix = "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
        benchmark::RegisterBenchmark(("ima/Classic" + suffix).c_str(), imageTick, false, twoX, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ima/Enhanced" + suffix).c_str(), imageTick, true, twoX, false)
            ->Unit(benchmark::kMicrosecond);
        // Scrolling moves every pixel of the published image, so each tick copies all of it.
        benchmark::RegisterBenchmark(("ima/Classic/Scroll" + suffix).c_str(), imageTick, false, twoX, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ima/Enhanced/Scroll" + suffix).c_str(), imageTick, true, twoX, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("copy/published" + suffix).c_str(), publishedImageCopy, twoX)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace kelobench
