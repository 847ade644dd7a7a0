#include "engine/AudioPluginAudioProcessor.h"
#include "engine/fifo/AudioSampleFifo.h"
#include "engine/fifo/SpectralFrameFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace
{
using ov::kelo::AudioSampleFifo;
using ov::kelo::SpectralFrame;
using ov::kelo::SpectralFrameFifo;

constexpr int inputCapacity = 163840;

std::vector<float> ramp(int count, float first)
{
    std::vector<float> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}

std::vector<float> drain(AudioSampleFifo& fifo)
{
    std::vector<float> out(static_cast<size_t>(fifo.getNumReady()));
    if (!out.empty())
    {
        EXPECT_TRUE(fifo.read(out.data(), static_cast<int>(out.size()), static_cast<int>(out.size())));
    }
    return out;
}

//==============================================================================
struct OverflowCase
{
    int waiting; // samples pushed first (values 0, 1, 2 ...)
    int pushed;  // then a block of this size (values 1000000, 1000001 ...)
    int expectedWaiting;
    float expectedFirst;
    float expectedLast;
};

class SampleFifoOverflow : public ::testing::TestWithParam<OverflowCase>
{
};

TEST_P(SampleFifoOverflow, DropsTheOldestAndKeepsTheNewest)
{
    const auto& c = GetParam();
    AudioSampleFifo fifo(inputCapacity);

    const auto old = ramp(c.waiting, 0.0f);
    fifo.push(old.data(), c.waiting);
    const auto block = ramp(c.pushed, 1000000.0f);
    fifo.push(block.data(), c.pushed);

    ASSERT_EQ(fifo.getNumReady(), c.expectedWaiting);
    const auto contents = drain(fifo);
    EXPECT_EQ(contents.front(), c.expectedFirst);
    EXPECT_EQ(contents.back(), c.expectedLast);
    for (size_t i = 1; i < contents.size(); ++i)
        if (contents[i] != contents[i - 1] + 1.0f && contents[i] != 1000000.0f)
            FAIL() << "gap at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleFifoOverflow,
    ::testing::Values(
        // Fits: nothing dropped.
        OverflowCase{100, 50, 150, 0.0f, 1000049.0f},
        // 160000 waiting, 10000 more: the 10000 oldest go, the block is stored whole.
        OverflowCase{160000, 10000, 160000, 10000.0f, 1009999.0f},
        // Exactly full after the push.
        OverflowCase{163000, 839, 163839, 0.0f, 1000838.0f},
        // A block longer than the ring: everything waiting goes, the block's newest 163839 stay.
        OverflowCase{5000, 200000, 163839, 1000000.0f + 200000.0f - 163839.0f, 1199999.0f}));

TEST(SampleFifo, ReadCopiesPartOfWhatItConsumes)
{
    AudioSampleFifo fifo(64);
    const auto values = ramp(40, 0.0f);
    fifo.push(values.data(), 40);

    std::vector<float> out(10, -1.0f);
    ASSERT_TRUE(fifo.read(out.data(), 5, 30));
    EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 3, 4, -1, -1, -1, -1, -1}));
    EXPECT_EQ(fifo.getNumReady(), 10);

    EXPECT_FALSE(fifo.read(out.data(), 5, 11)) << "fewer than asked wait";
    EXPECT_EQ(fifo.getNumReady(), 10);
    ASSERT_TRUE(fifo.read(out.data(), 10, 10));
    EXPECT_EQ(out.front(), 30.0f);
    EXPECT_EQ(out.back(), 39.0f);
}

TEST(SampleFifo, WrapsAroundTheRingEnd)
{
    AudioSampleFifo fifo(16);
    float next = 0.0f;
    float expected = 0.0f;
    std::vector<float> out(7);

    for (int round = 0; round < 20; ++round)
    {
        const auto block = ramp(7, next);
        next += 7.0f;
        fifo.push(block.data(), 7);
        ASSERT_TRUE(fifo.read(out.data(), 7, 7));
        for (float v : out)
            ASSERT_EQ(v, expected++);
    }
}

TEST(SampleFifo, KeepsEverySampleWhateverItsPositionAndTheBlockLength)
{
    // Samples are stored in pairs: blocks of every length starting at even and odd positions, in
    // rings of even and odd capacity, must come back exactly, neighbours untouched.
    for (const int capacity : {16, 17, 31})
    {
        AudioSampleFifo fifo(capacity);
        float next = 0.0f;
        float expected = 0.0f;
        for (int round = 0; round < 60; ++round)
        {
            const int length = 1 + (round * 5) % (capacity - 3); // never more than fits
            const auto block = ramp(length, next);
            next += (float)length;
            fifo.push(block.data(), length);

            // Leave a sample or two waiting now and then, so that later reads start anywhere.
            const int toRead = std::max(1, fifo.getNumReady() - round % 3);
            std::vector<float> out((size_t)toRead);
            ASSERT_TRUE(fifo.read(out.data(), toRead, toRead));
            for (const float v : out)
                ASSERT_EQ(v, expected++) << "capacity " << capacity << ", round " << round;
        }
    }
}

TEST(SampleFifo, AStereoAverageIsExactlyWhatPushingTheBlocksMixGives)
{
    // Against the processor's own mix into a buffer, pushed from there: odd and even positions,
    // the ring's end, blocks that overflow what waits and blocks longer than the ring.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    for (const int capacity : {16, 17, 31, 1024})
    {
        AudioSampleFifo fused(capacity), mixed(capacity);
        for (int round = 0; round < 80; ++round)
        {
            const int length = 1 + (round * 7) % (capacity + 9);
            juce::AudioBuffer<float> block(2, length), mono(1, length);
            for (int i = 0; i < length; ++i)
            {
                block.setSample(0, i, level(random));
                block.setSample(1, i, level(random) * 1e-3f);
            }
            ov::kelo::AudioPluginAudioProcessor::downmixToMono(mono, block);

            fused.pushAverage(block.getReadPointer(0), block.getReadPointer(1), length);
            mixed.push(mono.getReadPointer(0), length);
            ASSERT_EQ(fused.getNumReady(), mixed.getNumReady());

            // Now and then leave samples waiting, so that later blocks start anywhere and overflow.
            if (round % 4 != 3)
                continue;
            const auto a = drain(fused);
            const auto b = drain(mixed);
            ASSERT_EQ(a.size(), b.size());
            ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0)
                << "capacity " << capacity << ", round " << round;
        }
    }
}

TEST(SampleFifo, FlushDiscardsEverythingWaiting)
{
    AudioSampleFifo fifo(inputCapacity);
    const auto values = ramp(5000, 0.0f);
    fifo.push(values.data(), 5000);
    fifo.flush();
    EXPECT_EQ(fifo.getNumReady(), 0);

    fifo.push(values.data() + 10, 3);
    std::vector<float> out(3);
    ASSERT_TRUE(fifo.read(out.data(), 3, 3));
    EXPECT_EQ(out, (std::vector<float>{10, 11, 12}));
}

// The producer overflows the ring on purpose while the consumer copies and a third thread flushes.
// Every sample carries its stream index, so any read that saw a half-overwritten range shows up as
// a chunk that is not one run of consecutive values.
TEST(SampleFifo, ConcurrentOverflowNeverYieldsATornRead)
{
    AudioSampleFifo fifo(4096);
    constexpr int totalSamples = 4000000; // stays below 2^24, so every index is an exact float
    std::atomic<bool> producerDone{false};
    std::atomic<int> chunksRead{0};

    std::thread producer(
        [&]
        {
            std::mt19937 rng(1);
            std::uniform_int_distribution<int> blockSize(1, 1500);
            std::vector<float> block(1500);
            int next = 0;
            while (next < totalSamples)
            {
                const int n = std::min(blockSize(rng), totalSamples - next);
                for (int i = 0; i < n; ++i)
                    block[static_cast<size_t>(i)] = static_cast<float>(next + i);
                fifo.push(block.data(), n);
                next += n;
            }
            producerDone.store(true);
        });

    std::thread flusher(
        [&]
        {
            while (!producerDone.load())
            {
                fifo.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    std::mt19937 rng(2);
    std::uniform_int_distribution<int> chunkSize(1, 3000);
    std::vector<float> chunk(3000);
    float lastSeen = -1.0f;
    bool consistent = true;

    while (!producerDone.load() || fifo.getNumReady() > 0)
    {
        const int n = chunkSize(rng);
        if (!fifo.read(chunk.data(), n, n))
        {
            std::this_thread::yield();
            continue;
        }

        chunksRead.fetch_add(1);
        consistent = consistent && chunk[0] > lastSeen;
        for (int i = 1; i < n; ++i)
            consistent =
                consistent && chunk[static_cast<size_t>(i)] == chunk[static_cast<size_t>(i - 1)] + 1.0f;
        lastSeen = chunk[static_cast<size_t>(n - 1)];
    }

    producer.join();
    flusher.join();
    EXPECT_TRUE(consistent);
    EXPECT_GT(chunksRead.load(), 0);
}

//==============================================================================
SpectralFrame makeFrame(int id)
{
    SpectralFrame frame;
    frame.resize(1 + (id * 7919) % SpectralFrame::maxBins);
    SpectralFrame::Format format;
    format.fftSize = id;
    format.windowLength = id + 1;
    format.hopSize = id + 2;
    format.sampleRate = id * 10.0;
    format.enhanced = (id % 2) == 1;
    frame.setFormat(format);
    for (auto& bin : frame)
        bin = {static_cast<float>(id), -static_cast<float>(id), static_cast<float>(id) + 0.5f};
    return frame;
}

// True when the frame is exactly what makeFrame(id) made, for the id its format carries.
bool isIntactFrame(const SpectralFrame& frame)
{
    const int id = frame.getFftSize();
    const auto& f = frame.getFormat();
    if (frame.size() != 1 + (id * 7919) % SpectralFrame::maxBins || f.windowLength != id + 1 ||
        f.hopSize != id + 2 || f.sampleRate != id * 10.0 || f.enhanced != ((id % 2) == 1))
        return false;
    for (const auto& bin : frame)
        if (bin.magnitude != static_cast<float>(id) || bin.timeOffset != -static_cast<float>(id) ||
            bin.frequencyOffset != static_cast<float>(id) + 0.5f)
            return false;
    return true;
}

TEST(SpectralFrameFifo, FiftiethPushDropsTheOldestFrame)
{
    SpectralFrameFifo fifo(50);
    for (int id = 1; id <= 49; ++id)
        fifo.push(makeFrame(id));
    EXPECT_EQ(fifo.getNumReady(), 49);

    fifo.push(makeFrame(50));
    EXPECT_EQ(fifo.getNumReady(), 49);

    SpectralFrame out;
    for (int id = 2; id <= 50; ++id)
    {
        ASSERT_TRUE(fifo.pop(out));
        EXPECT_EQ(out.getFftSize(), id);
        EXPECT_TRUE(isIntactFrame(out));
    }
    EXPECT_FALSE(fifo.pop(out));
    EXPECT_TRUE(out.empty());
}

TEST(SpectralFrameFifo, FlushDiscardsWaitingFrames)
{
    SpectralFrameFifo fifo(50);
    for (int id = 1; id <= 10; ++id)
        fifo.push(makeFrame(id));
    fifo.flush();
    EXPECT_EQ(fifo.getNumReady(), 0);

    fifo.push(makeFrame(11));
    SpectralFrame out;
    ASSERT_TRUE(fifo.pop(out));
    EXPECT_EQ(out.getFftSize(), 11);
}

// The producer outruns the consumer, so frames are dropped from under the consumer's copies; a
// flushing thread adds to it. Every popped frame must be one whole frame, and ids only grow.
TEST(SpectralFrameFifo, ConcurrentDropsNeverYieldATornFrame)
{
    SpectralFrameFifo fifo(50);
    constexpr int numFrames = 6000;
    std::atomic<bool> producerDone{false};

    std::thread producer(
        [&]
        {
            std::vector<SpectralFrame> frames;
            frames.reserve(64);
            for (int id = 1; id <= 64; ++id)
                frames.push_back(makeFrame(id));
            for (int id = 1; id <= numFrames; ++id)
            {
                auto& frame = frames[static_cast<size_t>(id % 64)];
                frame = makeFrame(id);
                fifo.push(frame);
            }
            producerDone.store(true);
        });

    std::thread flusher(
        [&]
        {
            while (!producerDone.load())
            {
                fifo.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });

    SpectralFrame out;
    int lastId = 0;
    int popped = 0;
    bool intact = true;
    bool ordered = true;
    while (!producerDone.load() || fifo.getNumReady() > 0)
    {
        if (!fifo.pop(out))
        {
            std::this_thread::yield();
            continue;
        }
        ++popped;
        intact = intact && isIntactFrame(out);
        ordered = ordered && out.getFftSize() > lastId;
        lastId = out.getFftSize();
    }

    producer.join();
    flusher.join();
    EXPECT_TRUE(intact);
    EXPECT_TRUE(ordered);
    EXPECT_GT(popped, 0);
}

TEST(SpectralFrame, CopiesKeepTheirOwnSizeAndNeverExceedTheCapacity)
{
    SpectralFrame big = makeFrame(3);
    big.resize(SpectralFrame::maxBins + 100);
    EXPECT_EQ(big.size(), SpectralFrame::maxBins);

    SpectralFrame small;
    small.resize(129);
    small[128].magnitude = 2.0f;
    big = small;
    EXPECT_EQ(big.size(), 129);
    EXPECT_EQ(big[128].magnitude, 2.0f);

    big.resize(200);
    EXPECT_EQ(big[150].magnitude, 0.0f) << "bins that come back into use start at zero";
}

} // namespace
