// The spectrogram view's share of a display refresh: painting the newest published image, against a
// plain drawImageAt of an image of that size.

#include "BenchSupport.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "engine/image/WorkingImage.h"
#include "interface/spectrogram/SpectrogramComponent.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace kelobench
{

namespace
{
using ov::kelo::AudioPluginAudioProcessor;
using ov::kelo::SpectrogramComponent;

constexpr int viewWidth = 1818;
constexpr int viewHeight = 1000;
constexpr int blockSize = 480;

/** A real processor and view with a published picture of the view's render size; the image thread
    is stopped again, so that only the painting is measured. */
struct ViewWithPicture
{
    explicit ViewWithPicture(bool twoX)
    {
        processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->initialise();
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
        view = std::make_unique<SpectrogramComponent>(*processor, processor->getFftProcessor(),
                                                      processor->getImageBuilder());
        view->setHiDpi(twoX);
        view->setSize(viewWidth, viewHeight);
        view->handleVisibilityChange(true);

        const auto signal = makeTestSignal(blockSize * 2, sampleRate);
        juce::AudioBuffer<float> block(2, blockSize);
        block.copyFrom(0, 0, signal.data(), blockSize);
        block.copyFrom(1, 0, signal.data() + blockSize, blockSize);
        juce::MidiBuffer midi;

        const int factor = twoX ? 2 : 1;
        double t = 1.0;
        for (int i = 0; i < 2000; ++i)
        {
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            auto copy = block;
            processor->processBlock(copy, midi);
            view->handleVBlank(t += 0.01);
            juce::Thread::sleep(2);
            const auto& image = processor->getImageBuilder().getNewestImage();
            if (image.getWidth() == factor * viewWidth && image.getHeight() == factor * viewHeight && i > 100)
                break;
        }
        view->handleVisibilityChange(false);
    }

    ~ViewWithPicture()
    {
        view.reset();
        processor.reset();
    }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<SpectrogramComponent> view;
};

/** One refresh's painting, into a target of the display's pixel size (doubled in 2x, as on a 2x
    display). */
void viewPaint(benchmark::State& state, bool twoX)
{
    ViewWithPicture fixture(twoX);
    const int factor = twoX ? 2 : 1;
    const auto& published = fixture.processor->getImageBuilder().getNewestImage();
    if (published.getWidth() != factor * viewWidth)
    {
        state.SkipWithError("no picture was published");
        return;
    }

    juce::Image target(juce::Image::ARGB, factor * viewWidth, factor * viewHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale((float)factor));
        fixture.view->paint(g);
        benchmark::ClobberMemory();
    }
}

/** The least a refresh's painting can do: one drawImageAt of a picture in the format the view's
    pictures have, into the window's ARGB image. */
void plainDrawImageAt(benchmark::State& state, int width, int height)
{
    juce::Image source(ov::kelo::WorkingImage::pixelFormat, width, height, true);
    source.clear(source.getBounds(), juce::Colours::darkorange);
    juce::Image target(juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        g.drawImageAt(source, 0, 0);
        benchmark::ClobberMemory();
    }
}
} // namespace

void registerViewBenchmarks()
{
    benchmark::RegisterBenchmark("view/paint/1818x1000", viewPaint, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("view/paint/3636x2000", viewPaint, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("copy/drawImageAt/1818x1000", plainDrawImageAt, viewWidth, viewHeight)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("copy/drawImageAt/3636x2000", plainDrawImageAt, 2 * viewWidth,
                                 2 * viewHeight)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace kelobench
