#include "engine/analysis/FFTProcessor.h"
#include "engine/colour/ColourMap.h"
#include "engine/colour/ColourMaps.h"
#include "engine/image/DisplayTick.h"
#include "engine/image/SpectrogramImageBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using ov::kelo::ColourMap;
using ov::kelo::DisplayTick;
using ov::kelo::FFTProcessor;
using ov::kelo::SpectrogramImageBuilder;

constexpr double sampleRate = 48000.0;

/** The audio side: pushes a sine with some noise in 480-sample blocks from its own thread, and now
    and then switches the analysis mode and window length, so frames of several formats meet the
    image thread. Joined on destruction, before the FFT processor can go. */
class Producer
{
public:
    explicit Producer(FFTProcessor& fftProcessor) : fft(fftProcessor), thread([this] { run(); }) {}

    ~Producer()
    {
        running.store(false);
        thread.join();
    }

private:
    void run()
    {
        juce::Random random(1234);
        std::vector<float> block(1024);
        double phase = 0.0;
        for (int n = 0; running.load(); ++n)
        {
            // Hosts hand over blocks of any size.
            const int blockSize = random.nextInt({1, (int)block.size() + 1});
            for (int i = 0; i < blockSize; ++i)
            {
                block[(size_t)i] = (float)(0.5 * std::sin(phase)) + 0.01f * (random.nextFloat() - 0.5f);
                phase += 2.0 * 3.14159265358979 * 3000.0 / sampleRate;
            }
            fft.pushSamples(block.data(), blockSize);

            if (n % 50 == 0)
                fft.setEnhanced((n / 50) % 2 == 1);
            if (n % 170 == 0)
                fft.setWindowLength((n / 170) % 3 == 0 ? 1023 : ((n / 170) % 3 == 1 ? 255 : 2047));

            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    FFTProcessor& fft;
    std::atomic<bool> running{true};
    std::thread thread;
};

/** Voluntary and involuntary context switches of every live thread of this process with the given
    name: a thread that polls makes one per poll, a blocked thread none. -1 when there is no such
    thread or the system does not say. */
long long contextSwitchesOf(const juce::String& threadName)
{
#if JUCE_LINUX
    long long total = -1;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (task.getChildFile("comm").loadFileAsString().trim() != threadName)
            continue;
        juce::StringArray lines;
        lines.addLines(task.getChildFile("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.contains("ctxt_switches:"))
                total = juce::jmax(total, 0LL) +
                        line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    }
    return total;
#else
    juce::ignoreUnused(threadName);
    return -1;
#endif
}

std::uint64_t checksum(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::uint64_t sum = 0;
    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = data.getLinePointer(y);
        for (int i = 0; i < data.width * data.pixelStride; ++i)
            sum = sum * 31 + line[i];
    }
    return sum;
}

TEST(ImageBuilderThreads, ReaderOnlyEverSeesFinishedImagesOfRequestedSizes)
{
    FFTProcessor fft;
    fft.setRunning(true);
    fft.prepareToPlay(sampleRate);
    fft.setFloorDb(-100.0f);
    fft.setHopSize(256);
    DisplayTick tick;
    Producer producer(fft);

    const std::vector<std::pair<int, int>> sizes{{200, 100}, {400, 200}, {150, 60}, {300, 1}, {64, 333}};
    std::set<std::pair<int, int>> requested;
    const float rates[] = {0.4f, 1.0f, 2.5f, 7.0f, 0.9f};

    SpectrogramImageBuilder builder(fft, tick);
    builder.setRenderSize(sizes[0].first, sizes[0].second);
    requested.insert(sizes[0]);
    builder.setScrollMode(true);
    ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));

    int freshImages = 0;
    const juce::ImagePixelData* previous = nullptr;

    for (int i = 0; i < 600; ++i)
    {
        builder.takeNewestImageAndTick(rates[i % 5]);

        if (i % 7 == 0)
            builder.setColourMap(std::make_unique<ColourMap>(i % ov::kelo::numColourMaps));
        if (i % 23 == 0)
        {
            const auto size = sizes[(size_t)(i / 23) % sizes.size()];
            requested.insert(size);
            builder.setRenderSize(size.first, size.second);
        }
        if (i % 11 == 0)
            builder.setFrequencyScaleType(i % 6);
        if (i % 13 == 0)
            builder.setScrollMode(i % 26 != 0);
        if (i % 17 == 0)
        {
            builder.setFloorDb(i % 34 == 0 ? -100.0f : -20.0f);
            builder.setCeilingDb(i % 51 == 0 ? -60.0f : 0.0f);
            builder.setMinFrequencyFraction(i % 34 == 0 ? 0.0f : 0.3f);
            builder.setMaxFrequencyFraction(i % 51 == 0 ? 0.3f : 1.0f);
        }
        if (i % 5 == 0)
        {
            builder.setFramesPerColumn(1 + i % 4);
            fft.setHopSize(i % 10 == 0 ? 256 : 177);
        }
        if (i % 41 == 0)
            fft.flushFifos(); // as the view does when it shows again
        if (i % 97 == 0)
        {
            EXPECT_TRUE(builder.stopThread(1000));
            EXPECT_TRUE(builder.startThread(juce::Thread::Priority::high));
        }

        const juce::Image& image = builder.getNewestImage();
        if (image.isValid())
        {
            EXPECT_EQ(requested.count({image.getWidth(), image.getHeight()}), 1u)
                << image.getWidth() << " x " << image.getHeight();

            // The writer never touches the image the reader holds.
            const auto before = checksum(image);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(checksum(image), before);

            if (image.getPixelData() != previous)
                ++freshImages;
            previous = image.getPixelData();
        }

        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    EXPECT_GT(freshImages, 5);
    EXPECT_TRUE(builder.stopThread(1000));
}

TEST(ImageBuilderThreads, StopRequestedBeforeAStartNeverLeavesThePictureStopped)
{
    FFTProcessor fft;
    fft.setRunning(true);
    fft.prepareToPlay(sampleRate);
    fft.setHopSize(256);
    DisplayTick tick;
    Producer producer(fft);

    SpectrogramImageBuilder builder(fft, tick);
    builder.setRenderSize(100, 50);
    builder.setScrollMode(true);

    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));
        builder.takeNewestImageAndTick(3.0f);
        builder.stopThread(0); // may still be finishing when the next start comes
    }

    ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));
    EXPECT_TRUE(builder.isThreadRunning());

    // Still drawing: a fresh image arrives.
    const auto* first = builder.getNewestImage().getPixelData();
    bool fresh = false;
    for (int i = 0; i < 2000 && !fresh; ++i)
    {
        builder.takeNewestImageAndTick(1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        fresh = builder.getNewestImage().getPixelData() != first;
    }
    EXPECT_TRUE(fresh);
}

TEST(ImageBuilderThreads, WithoutTicksTheImageThreadSleepsUntilTheViewTicks)
{
    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    fft.prepareToPlay(sampleRate);
    fft.setHopSize(256);
    fft.setWindowLength(255);
    DisplayTick tick;

    SpectrogramImageBuilder builder(fft, tick);
    builder.setRenderSize(64, 32);
    ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));

    // Started, as when a view shows, but no tick comes: "ima" must not wake by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = contextSwitchesOf("ima");
    if (before < 0)
        GTEST_SKIP() << "no per-thread switch counts on this system";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto idle = contextSwitchesOf("ima") - before;
    EXPECT_LE(idle, 3) << "a thread waking every millisecond would switch about 400 times";

    // A tick from this (the message) thread wakes it, and it draws the frames waiting.
    std::vector<float> samples(256 * 8);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float)std::sin(0.3 * (double)i);
    fft.pushSamples(samples.data(), (int)samples.size());
    fft.runAnalysisPass();
    ASSERT_GT(fft.getNumFramesReady(), 0);

    builder.takeNewestImageAndTick(4.0f);
    bool drawn = false;
    for (int i = 0; i < 3000 && !drawn; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        drawn = builder.getNewestImage().isValid();
    }
    EXPECT_TRUE(drawn);

    // Stopping wakes it too: no tick needed to let it exit.
    EXPECT_TRUE(builder.stopThread(1000));
}

TEST(ImageBuilderThreads, DestroyingBuildersWithBusyThreadsIsClean)
{
    FFTProcessor fft;
    fft.setRunning(true);
    fft.prepareToPlay(sampleRate);
    fft.setHopSize(64);
    DisplayTick tick;
    Producer producer(fft);

    for (int i = 0; i < 20; ++i)
    {
        SpectrogramImageBuilder builder(fft, tick);
        builder.setRenderSize(800, 400);
        builder.setScrollMode(i % 2 == 0);
        builder.startThread(juce::Thread::Priority::high);
        for (int t = 0; t < i; ++t)
        {
            builder.takeNewestImageAndTick(40.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        builder.setRenderSize(1600, 800); // a resize may be under way as the destructor runs
        builder.takeNewestImageAndTick(40.0f);
        EXPECT_TRUE(builder.isThreadRunning());
    }
}

} // namespace

namespace
{
/** A checksum of the picture a published image shows (see ImageStamp::ringStart). */
std::uint64_t pictureChecksum(const juce::Image& image, const ov::kelo::ImageStamp& stamp)
{
    if (stamp.ringStart < 0)
        return checksum(image);

    const int width = image.getWidth() / 2;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::uint64_t sum = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* pixel = data.getPixelPointer((stamp.ringStart + x) % image.getWidth(), y);
            for (int i = 0; i < data.pixelStride; ++i)
                sum = sum * 31 + pixel[i];
        }
    return sum;
}

bool waitForPicture(SpectrogramImageBuilder& builder)
{
    for (int i = 0; i < 2000; ++i)
    {
        builder.takeNewestImageAndTick(2.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (builder.getNewestImage().isValid())
            return true;
    }
    return false;
}

// A caller that ticks without taking the picture first is refused when it is compiled: the tick
// moves only through SpectrogramImageBuilder::takeNewestImageAndTick.
template <typename Tick, typename = void> struct CanTickAlone : std::false_type
{
};
template <typename Tick>
struct CanTickAlone<Tick, std::void_t<decltype(std::declval<Tick&>().advance(1.0f))>> : std::true_type
{
};
struct PublicTick
{
    void advance(float) {}
};
static_assert(CanTickAlone<PublicTick>::value, "the check sees a tick anyone may move");
static_assert(!CanTickAlone<DisplayTick>::value, "the display tick moves only with a take");
} // namespace

// The view paints the working ring itself while scrolling: whatever the image thread draws
// meanwhile, the picture the reader took stays as it was until it takes the next. With a second
// view refreshing right after the first, "ima" is woken twice as often, and still never draws into
// the picture on screen: every tick comes with a take.
TEST(ImageBuilderThreads, AReaderShownTheRingItselfNeverSeesItsPictureChange)
{
    for (const int views : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << views << " view(s)");
        FFTProcessor fft;
        fft.setRunning(true);
        fft.prepareToPlay(sampleRate);
        fft.setFloorDb(-100.0f);
        fft.setHopSize(177);
        DisplayTick tick;
        Producer producer(fft);

        SpectrogramImageBuilder builder(fft, tick);
        builder.setRenderSize(300, 40);
        builder.setScrollMode(true);
        builder.setViewPaintsWorkingImage(true);
        ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));

        const float rates[] = {4.5f, 1.0f, 30.0f, 9.0f, 0.6f};
        int shared = 0;
        for (int i = 0; i < 400; ++i)
        {
            if (i % 61 == 60)
                builder.setScrollMode(false);
            if (i % 61 == 5)
                builder.setScrollMode(true);
            if (i % 97 == 50)
                builder.setRenderSize(i % 2 == 0 ? 300 : 260, 40);

            for (int v = 0; v < views; ++v)
                builder.takeNewestImageAndTick(rates[(i + v) % 5]);
            const juce::Image& image = builder.getShownImage();
            const auto stamp = builder.getShownStamp();
            if (!image.isValid())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                continue;
            }

            if (stamp.ringStart >= 0)
            {
                ++shared;
                EXPECT_TRUE(image.getWidth() == 600 || image.getWidth() == 520)
                    << "a ring, twice a picture's width";
            }
            const auto before = pictureChecksum(image, stamp);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            EXPECT_EQ(pictureChecksum(image, stamp), before) << "refresh " << i;
        }
        EXPECT_GT(shared, 100);
        EXPECT_TRUE(builder.stopThread(1000));
    }
}

TEST(ImageBuilderThreads, TheLastViewGoingFreesTheImagesAndTheNextMakesThemAgain)
{
    FFTProcessor fft;
    fft.setRunning(true);
    fft.prepareToPlay(sampleRate);
    fft.setHopSize(256);
    DisplayTick tick;
    Producer producer(fft);

    SpectrogramImageBuilder builder(fft, tick);
    builder.setRenderSize(120, 30);
    builder.addView();
    builder.addView();
    ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));
    ASSERT_TRUE(waitForPicture(builder));

    builder.removeView();
    EXPECT_TRUE(builder.getShownImage().isValid()) << "one view still shows it";

    builder.removeView();
    EXPECT_EQ(builder.getNumViews(), 0);
    EXPECT_FALSE(builder.isThreadRunning());
    EXPECT_FALSE(builder.getShownImage().isValid());
    EXPECT_FALSE(builder.getNewestImage().isValid()) << "nothing waits in the exchange either";

    // A new view: everything is made again at the size it asks for.
    builder.addView();
    builder.setRenderSize(90, 20);
    ASSERT_TRUE(builder.startThread(juce::Thread::Priority::high));
    ASSERT_TRUE(waitForPicture(builder));
    EXPECT_EQ(builder.getShownImage().getBounds(), juce::Rectangle<int>(0, 0, 90, 20));
    builder.removeView();
}
