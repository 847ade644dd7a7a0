#include "ThreadActivity.h"
#include "engine/analysis/FFTProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <functional>
#include <future>
#include <random>
#include <thread>
#include <vector>

namespace
{
using ov::kelo::FFTProcessor;
using ov::kelo::SpectralFrame;

constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

int paddedSize(int windowLength)
{
    int size = 1;
    while (size < windowLength)
        size *= 2;
    return size;
}

// Reference window, written from its definition: the symmetric Hann window scaled to sum to L.
double referenceHann(int i, int length)
{
    const double n = length - 1;
    return (0.5 - 0.5 * std::cos(2.0 * pi * i / n)) * 2.0 * length / n;
}

// Direct DFT of the Hann-windowed block at bin k, with the frame's 2 / P scaling.
double referenceMagnitude(const std::vector<float>& block, int fftSize, int k)
{
    const int length = static_cast<int>(block.size());
    std::complex<double> sum;
    for (int i = 0; i < length; ++i)
        sum += static_cast<double>(block[static_cast<size_t>(i)]) * referenceHann(i, length) *
               std::polar(1.0, -2.0 * pi * k * i / fftSize);
    return std::abs(sum) * 2.0 / fftSize;
}

std::vector<float> sine(int count, double frequency, double amplitude = 1.0, double phase = 0.3)
{
    std::vector<float> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * pi * frequency * i / sampleRate + phase));
    return out;
}

int peakBin(const SpectralFrame& frame)
{
    int best = 0;
    for (int k = 1; k < frame.size(); ++k)
        if (frame[k].magnitude > frame[best].magnitude)
            best = k;
    return best;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** An FFTProcessor with no thread: passes run synchronously on the test's thread. */
class ManualAnalyser
{
public:
    ManualAnalyser(int windowLength, int hop, bool enhanced)
    {
        fft.prepareToPlay(sampleRate);
        fft.setWindowLength(windowLength);
        fft.setHopSize(hop);
        fft.setEnhanced(enhanced);
    }

    /** Feeds the signal hop by hop and collects every frame it produces. */
    std::vector<SpectralFrame> analyse(const std::vector<float>& signal)
    {
        std::vector<SpectralFrame> frames;
        const int hop = fft.getHopSize();
        SpectralFrame frame;
        for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(hop))
        {
            const auto n = std::min(static_cast<size_t>(hop), signal.size() - start);
            fft.pushSamples(signal.data() + start, static_cast<int>(n));
            fft.runAnalysisPass();
            while (fft.popFrame(frame))
                frames.push_back(frame);
        }
        return frames;
    }

    /** Exactly one frame over exactly this block (hop = window length = block size). */
    SpectralFrame analyseBlock(const std::vector<float>& block)
    {
        auto frames = analyse(block);
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? SpectralFrame{} : frames.back();
    }

    FFTProcessor fft{FFTProcessor::ThreadMode::manual};
};

//==============================================================================
// Window sums to L, transform scaled by 2 / P: a bin-centred sine of amplitude A has the positive-
// frequency term A / 2 * L, hence magnitude A * L / P, i.e. 20 log10(L / P) dB (-0.0085 dB for
// L = 1023, P = 1024), plus a negligible leak from the negative frequency.
struct LevelCase
{
    int windowLength;
    bool enhanced;
};

class BinCentredSine : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(BinCentredSine, ReadsAboutZeroDecibels)
{
    const auto [length, enhanced] = GetParam();
    const int size = paddedSize(length);
    const int bin = size / 8 + 3;
    const auto block = sine(length, bin * sampleRate / size);

    ManualAnalyser analyser(length, length, enhanced);
    const auto frame = analyser.analyseBlock(block);

    ASSERT_EQ(frame.size(), size / 2 + 1);
    EXPECT_EQ(peakBin(frame), bin);
    const double magnitude = frame[bin].magnitude;
    EXPECT_NEAR(magnitude, referenceMagnitude(block, size, bin), 1e-4);
    EXPECT_NEAR(20.0 * std::log10(magnitude), 20.0 * std::log10(static_cast<double>(length) / size), 0.01);
    EXPECT_NEAR(20.0 * std::log10(magnitude), 0.0, 0.05);

    // Away from the sine every bin follows the same reference, sidelobes included.
    for (int k : {bin - 1, bin + 1, bin + 2, bin + 5})
        EXPECT_NEAR(frame[k].magnitude, referenceMagnitude(block, size, k), 1e-4) << "bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BinCentredSine,
                         ::testing::Values(LevelCase{255, false}, LevelCase{255, true},
                                           LevelCase{1023, false}, LevelCase{1023, true},
                                           LevelCase{8191, false}, LevelCase{8191, true}));

//==============================================================================
// For x = exp(j w0 n), the derivative-window transform is D = -j (w0 - wk) X, so
// -Im(D conj X) / |X|^2 = w0 - wk: the frequency offset is positive above the bin centre.
struct FrequencyCase
{
    int windowLength;
    double binsAboveCentre; // true frequency = (centreBin + this) bins
};

class StationarySine : public ::testing::TestWithParam<FrequencyCase>
{
};

TEST_P(StationarySine, ReassignedFrequencyIsWithinOneHundredthOfABin)
{
    const auto [length, fraction] = GetParam();
    const int size = paddedSize(length);
    const double binWidth = sampleRate / size;
    const double trueBin = size / 5 + 0.0 + fraction;
    const auto block = sine(length, trueBin * binWidth, 0.8);

    ManualAnalyser analyser(length, length, true);
    const auto frame = analyser.analyseBlock(block);
    ASSERT_TRUE(frame.isEnhanced());

    const float peak = frame[peakBin(frame)].magnitude;
    int checked = 0;
    for (int k = 1; k < frame.size(); ++k)
    {
        if (frame[k].magnitude < 0.1f * peak)
            continue;
        const double reassignedBin = k + static_cast<double>(frame[k].frequencyOffset) / binWidth;
        EXPECT_NEAR(reassignedBin, trueBin, 0.01) << "bin " << k;
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StationarySine,
                         ::testing::Values(FrequencyCase{255, 0.0}, FrequencyCase{255, 0.17},
                                           FrequencyCase{255, 0.5}, FrequencyCase{255, -0.31},
                                           FrequencyCase{255, 0.93}, FrequencyCase{8191, 0.0},
                                           FrequencyCase{8191, 0.23}, FrequencyCase{8191, -0.5},
                                           FrequencyCase{8191, 0.71}));

// For x = delta(n - n0), T = (n0 - L/2) X, so Re(T conj X) / |X|^2 = n0 - L/2: positive is later.
struct ImpulseCase
{
    int windowLength;
    int samplesFromCentre;
};

class Impulse : public ::testing::TestWithParam<ImpulseCase>
{
};

TEST_P(Impulse, ReassignedTimeIsWithinHalfASample)
{
    const auto [length, fromCentre] = GetParam();
    std::vector<float> block(static_cast<size_t>(length), 0.0f);
    block[static_cast<size_t>(length / 2 + fromCentre)] = 1.0f;

    ManualAnalyser analyser(length, length, true);
    const auto frame = analyser.analyseBlock(block);

    for (int k = 0; k < frame.size(); ++k)
    {
        ASSERT_GT(frame[k].magnitude, 0.0f);
        EXPECT_NEAR(frame[k].timeOffset, fromCentre, 0.5) << "bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Impulse,
                         ::testing::Values(ImpulseCase{255, 0}, ImpulseCase{255, 40}, ImpulseCase{255, -63},
                                           ImpulseCase{8191, 0}, ImpulseCase{8191, 2730},
                                           ImpulseCase{8191, -1500}));

// With hop 64 and L 1023 each frame holds the newest 1023 samples, so an impulse moves 64 samples
// towards the oldest end from one frame to the next.
TEST(FFTProcessor, WithOverlapEachFrameHoldsTheNewestWindow)
{
    constexpr int length = 1023;
    constexpr int hop = 64;
    constexpr int impulseAt = 3000;
    std::vector<float> signal(6400, 0.0f);
    signal[impulseAt] = 1.0f;

    ManualAnalyser analyser(length, hop, true);
    const auto frames = analyser.analyse(signal);
    ASSERT_EQ(frames.size(), signal.size() / hop);

    int framesWithImpulse = 0;
    for (size_t j = 0; j < frames.size(); ++j)
    {
        const int newest = static_cast<int>(j + 1) * hop; // one past the newest sample analysed
        const int index = impulseAt - (newest - length);  // impulse's place in the analysed block
        const auto& frame = frames[j];
        if (index < 0 || index >= length)
        {
            EXPECT_EQ(frame[10].magnitude, 0.0f) << "frame " << j;
            continue;
        }
        if (referenceHann(index, length) < 0.05)
            continue;
        ++framesWithImpulse;
        EXPECT_NEAR(frame[10].timeOffset, index - length / 2, 0.5) << "frame " << j;
        EXPECT_NEAR(frame[200].timeOffset, index - length / 2, 0.5) << "frame " << j;
    }
    EXPECT_GE(framesWithImpulse, 14);
}

// Hop 3000, L 255: each frame analyses the first 255 samples of its 3000-sample block.
TEST(FFTProcessor, HopLargerThanTheWindowAnalysesTheStartOfEachBlock)
{
    constexpr int length = 255;
    constexpr int hop = 3000;
    std::vector<float> signal(static_cast<size_t>(hop * 6), 0.0f);
    for (int block = 0; block < 6; ++block)
        signal[static_cast<size_t>(block * hop + (block % 2 == 0 ? 100 : 1000))] = 1.0f;

    ManualAnalyser analyser(length, hop, true);
    const auto frames = analyser.analyse(signal);
    ASSERT_EQ(frames.size(), 6u);

    for (int block = 0; block < 6; ++block)
    {
        const auto& frame = frames[static_cast<size_t>(block)];
        ASSERT_EQ(frame.size(), 129);
        EXPECT_EQ(frame.getHopSize(), hop);
        if (block % 2 == 0)
        {
            EXPECT_GT(frame[40].magnitude, 0.0f);
            EXPECT_NEAR(frame[40].timeOffset, 100 - length / 2, 0.5);
        }
        else
        {
            for (const auto& bin : frame)
                EXPECT_EQ(bin.magnitude, 0.0f) << "an impulse outside the analysed part leaked in";
        }
    }
}

// Linear chirp f(t) = f0 + rate * t. Reassignment puts a linear chirp's energy on its instantaneous
// frequency line: each bin's reassigned (time, frequency) must satisfy f = f0 + rate * t, while the
// bins themselves spread over many bin widths.
TEST(FFTProcessor, ReassignedPointsFollowALinearChirp)
{
    constexpr int length = 2047;
    constexpr int hop = 256;
    constexpr int size = 2048;
    constexpr double f0 = 3000.0;
    constexpr double rate = 12000.0; // Hz per second: about 22 bins across one window
    const double binWidth = sampleRate / size;

    std::vector<float> signal(48000);
    for (size_t n = 0; n < signal.size(); ++n)
    {
        const double t = static_cast<double>(n) / sampleRate;
        signal[n] = static_cast<float>(std::sin(2.0 * pi * (f0 * t + 0.5 * rate * t * t)));
    }

    ManualAnalyser analyser(length, hop, true);
    const auto frames = analyser.analyse(signal);

    int checkedFrames = 0;
    for (size_t j = 0; j < frames.size(); ++j)
    {
        const int newest = static_cast<int>(j + 1) * hop;
        if (newest < length)
            continue;                                       // window not yet filled with the chirp
        const double centre = newest - length + length / 2; // stream index of the window centre
        const auto& frame = frames[j];
        const float peak = frame[peakBin(frame)].magnitude;

        int lowest = frame.size();
        int highest = 0;
        for (int k = 1; k < frame.size(); ++k)
        {
            if (frame[k].magnitude < 0.3f * peak)
                continue;
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
            const double time = (centre + static_cast<double>(frame[k].timeOffset)) / sampleRate;
            const double expected = f0 + rate * time;
            const double reassigned = k * binWidth + static_cast<double>(frame[k].frequencyOffset);
            ASSERT_NEAR(reassigned / binWidth, expected / binWidth, 0.01) << "frame " << j << " bin " << k;
        }
        EXPECT_GE(highest - lowest, 10) << "the chirp should smear over many bins";
        ++checkedFrames;
    }
    EXPECT_GT(checkedFrames, 100);
}

//==============================================================================
struct FloorCase
{
    float floorDb;
    double peakOverThreshold; // peak bin magnitude relative to 10^(floor / 20)
    bool expectStored;
};

class FloorThreshold : public ::testing::TestWithParam<FloorCase>
{
};

TEST_P(FloorThreshold, MagnitudesNotAboveTheFloorAreStoredAsZero)
{
    const auto [floorDb, ratio, expectStored] = GetParam();
    constexpr int length = 1023;
    constexpr int size = 1024;
    constexpr int bin = 100;
    const double threshold = std::pow(10.0, static_cast<double>(floorDb) / 20.0);
    const auto unit = sine(length, bin * sampleRate / size);
    const double amplitude = ratio * threshold / referenceMagnitude(unit, size, bin);
    const auto block = sine(length, bin * sampleRate / size, amplitude);

    ManualAnalyser analyser(length, length, true);
    analyser.fft.setFloorDb(floorDb);
    const auto frame = analyser.analyseBlock(block);

    if (expectStored)
        EXPECT_NEAR(frame[bin].magnitude, ratio * threshold, ratio * threshold * 1e-3);
    else
        EXPECT_EQ(frame[bin].magnitude, 0.0f);

    // Every bin obeys the same rule, and a zeroed bin carries no offsets.
    for (int k = 0; k < frame.size(); ++k)
    {
        const double reference = referenceMagnitude(block, size, k);
        if (floorDb > -140.0f && reference < threshold * 0.99)
        {
            EXPECT_EQ(frame[k].magnitude, 0.0f) << "bin " << k;
            EXPECT_EQ(frame[k].timeOffset, 0.0f);
            EXPECT_EQ(frame[k].frequencyOffset, 0.0f);
        }
        else if (reference > threshold * 1.01 && reference > 1e-30)
        {
            EXPECT_GT(frame[k].magnitude, 0.0f) << "bin " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FloorThreshold,
                         ::testing::Values(FloorCase{-40.0f, 1.02, true}, FloorCase{-40.0f, 0.98, false},
                                           FloorCase{-100.0f, 1.02, true}, FloorCase{-100.0f, 0.98, false},
                                           FloorCase{-139.0f, 1.05, true}, FloorCase{-139.0f, 0.95, false},
                                           // At or below -140 dB there is no threshold at all.
                                           FloorCase{-140.0f, 0.5, true}, FloorCase{-200.0f, 1e-3, true}));

TEST(FFTProcessor, SilenceIsZeroEvenWithoutAThreshold)
{
    ManualAnalyser analyser(255, 255, true);
    analyser.fft.setFloorDb(-150.0f);
    const auto frame = analyser.analyseBlock(std::vector<float>(255, 0.0f));
    for (const auto& bin : frame)
    {
        EXPECT_EQ(bin.magnitude, 0.0f);
        EXPECT_EQ(bin.timeOffset, 0.0f);
    }
}

//==============================================================================
// A constant input v gives a DC bin of v * L / P, which identifies the frame that analysed it.
int frameId(const SpectralFrame& frame)
{
    return static_cast<int>(
        std::lround(static_cast<double>(frame[0].magnitude) * frame.getFftSize() / frame.getWindowLength()));
}

TEST(FFTProcessor, FiftiethFrameDropsTheOldestWaitingFrame)
{
    ManualAnalyser analyser(255, 255, false);
    for (int id = 1; id <= 50; ++id)
    {
        const std::vector<float> block(255, static_cast<float>(id));
        analyser.fft.pushSamples(block.data(), 255);
        analyser.fft.runAnalysisPass();
        EXPECT_EQ(analyser.fft.getNumFramesReady(), std::min(id, 49));
    }

    SpectralFrame frame;
    for (int id = 2; id <= 50; ++id)
    {
        ASSERT_TRUE(analyser.fft.popFrame(frame));
        EXPECT_EQ(frameId(frame), id);
    }
    EXPECT_FALSE(analyser.fft.popFrame(frame));
}

TEST(FFTProcessor, InputOverflowKeepsTheNewestSamples)
{
    ManualAnalyser analyser(255, 255, false);
    const std::vector<float> old(160000, 1.0f);
    analyser.fft.pushSamples(old.data(), static_cast<int>(old.size()));
    const std::vector<float> block(10000, 1.0f);
    analyser.fft.pushSamples(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(analyser.fft.getNumSamplesWaiting(), 160000) << "the 10000 oldest make room for the block";

    // A block longer than the FIFO: its newest 163839 samples are kept, so the first sample left is
    // block[200000 - 163839]. Constant stretches of 3 (the block's start) and 5 (the start of its
    // newest part) tell which one the first frame analysed.
    constexpr int kept = FFTProcessor::inputFifoSize - 1;
    std::vector<float> huge(200000, 1.0f);
    std::fill(huge.begin(), huge.begin() + 255, 3.0f);
    std::fill(huge.end() - kept, huge.end() - kept + 255, 5.0f);
    analyser.fft.pushSamples(huge.data(), static_cast<int>(huge.size()));
    EXPECT_EQ(analyser.fft.getNumSamplesWaiting(), kept) << "everything that waited was dropped";

    analyser.fft.setHopSize(kept / 3); // hop > L: each frame analyses the start of its hop
    analyser.fft.runAnalysisPass();
    EXPECT_EQ(analyser.fft.getNumSamplesWaiting(), 0);

    SpectralFrame frame;
    ASSERT_TRUE(analyser.fft.popFrame(frame));
    EXPECT_EQ(frameId(frame), 5);
    ASSERT_TRUE(analyser.fft.popFrame(frame));
    EXPECT_EQ(frameId(frame), 1);
}

TEST(FFTProcessor, NoFrameBeforeAHopIsSetAndNoneWhileFrozen)
{
    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    const auto block = sine(4096, 1000.0);
    fft.pushSamples(block.data(), 4096);
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getNumFramesReady(), 0);
    EXPECT_EQ(fft.getNumSamplesWaiting(), 4096) << "without a hop nothing is consumed";

    fft.flushFifos();
    fft.setFrozen(true);
    fft.setHopSize(256);
    fft.pushSamples(block.data(), 4096);
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0);
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getNumFramesReady(), 0);
}

TEST(FFTProcessor, FlushDiscardsWaitingSamplesAndFrames)
{
    ManualAnalyser analyser(1023, 256, false);
    const auto block = sine(8192, 1000.0);
    analyser.fft.pushSamples(block.data(), 4096);
    analyser.fft.runAnalysisPass();
    analyser.fft.pushSamples(block.data(), 1000);
    ASSERT_EQ(analyser.fft.getNumFramesReady(), 16);

    analyser.fft.flushFifos();
    EXPECT_EQ(analyser.fft.getNumFramesReady(), 0);
    EXPECT_EQ(analyser.fft.getNumSamplesWaiting(), 0);
    analyser.fft.runAnalysisPass();
    EXPECT_EQ(analyser.fft.getNumFramesReady(), 0);
}

//==============================================================================
struct LengthCase
{
    int requested;
    int expectedLength;
    int expectedFftSize;
};

class WindowLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(WindowLength, SetsThePaddedTransformSize)
{
    const auto c = GetParam();
    ManualAnalyser analyser(c.requested, 1024, false);
    analyser.fft.runAnalysisPass();
    EXPECT_EQ(analyser.fft.getWindowLength(), c.expectedLength);
    EXPECT_EQ(analyser.fft.getFftSize(), c.expectedFftSize);

    const auto block = sine(1024, 1000.0);
    analyser.fft.pushSamples(block.data(), 1024);
    analyser.fft.runAnalysisPass();
    SpectralFrame frame;
    ASSERT_TRUE(analyser.fft.popFrame(frame));
    EXPECT_EQ(frame.size(), c.expectedFftSize / 2 + 1);
    EXPECT_EQ(frame.getFftSize(), c.expectedFftSize);
    EXPECT_EQ(frame.getWindowLength(), c.expectedLength);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, WindowLength,
    ::testing::Values(LengthCase{255, 255, 256}, LengthCase{511, 511, 512}, LengthCase{1023, 1023, 1024},
                      LengthCase{2047, 2047, 2048}, LengthCase{4095, 4095, 4096},
                      LengthCase{8191, 8191, 8192},
                      // Out-of-range requests never give an empty or oversized transform.
                      LengthCase{8192, 8192, 8192}, LengthCase{100000, 8192, 8192}, LengthCase{0, 16, 16},
                      LengthCase{-5, 16, 16}));

TEST(FFTProcessor, WindowLengthChangeKeepsTheSizeOfWaitingFrames)
{
    ManualAnalyser analyser(1023, 512, false);
    const auto block = sine(4096, 1000.0);
    analyser.fft.pushSamples(block.data(), 2048);
    analyser.fft.runAnalysisPass();

    analyser.fft.setWindowLength(4095);
    EXPECT_EQ(analyser.fft.getFftSize(), 1024) << "applied only at the next pass";
    analyser.fft.pushSamples(block.data(), 2048);
    analyser.fft.runAnalysisPass();
    EXPECT_EQ(analyser.fft.getFftSize(), 4096);

    std::vector<int> sizes;
    SpectralFrame frame;
    while (analyser.fft.popFrame(frame))
    {
        EXPECT_EQ(frame.size(), frame.getFftSize() / 2 + 1);
        sizes.push_back(frame.getFftSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{1024, 1024, 1024, 1024, 4096, 4096, 4096, 4096}));
}

TEST(FFTProcessor, EveryFieldOfTheSettingsTakesEffectAtTheNextPass)
{
    ManualAnalyser analyser(1023, 512, false);
    analyser.fft.runAnalysisPass();
    auto& fft = analyser.fft;

    // Same window length, other padding and window type: both apply.
    fft.setSettings({1023, 1, FFTProcessor::WindowType::blackman});
    EXPECT_EQ(fft.getFftSize(), 1024) << "applied only at the next pass";
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getFftSize(), 2048) << "zero padding 1 doubles the transform";
    EXPECT_EQ(fft.getSettings().windowType, FFTProcessor::WindowType::blackman);

    // The window type alone: a sine between two bins leaks far less through Blackman-Harris than
    // through a rectangular window.
    const auto leakOf = [&](FFTProcessor::WindowType type)
    {
        fft.setSettings({1024, 0, type});
        const auto frame = analyser.analyseBlock(sine(1024, 100.5 * sampleRate / 1024));
        EXPECT_EQ(fft.getSettings().windowType, type);
        return frame.empty() ? 0.0f : frame[300].magnitude / frame[100].magnitude;
    };
    fft.setHopSize(1024);
    const float rectangularLeak = leakOf(FFTProcessor::WindowType::rectangular);
    const float blackmanHarrisLeak = leakOf(FFTProcessor::WindowType::blackmanHarris);
    EXPECT_GT(rectangularLeak, 1e-3f);
    EXPECT_LT(blackmanHarrisLeak, 1e-5f);

    // A change taken back before the analysis saw it is not applied.
    fft.setWindowLength(2047);
    fft.setWindowLength(1024);
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getWindowLength(), 1024);
    EXPECT_EQ(fft.getSettings().windowType, FFTProcessor::WindowType::blackmanHarris)
        << "a new window length keeps the window type";

    fft.setSettings({511, 2, FFTProcessor::WindowType::hann});
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getFftSize(), 2048) << "zero padding 2 quadruples the transform";

    fft.resetSettings();
    fft.runAnalysisPass();
    EXPECT_EQ(fft.getWindowLength(), 1023);
    EXPECT_EQ(fft.getFftSize(), 1024);
    EXPECT_EQ(fft.getSettings().zeroPadding, 0);
    EXPECT_EQ(fft.getSettings().windowType, FFTProcessor::WindowType::hann);
}

// The audio thread sets the window length while another thread sets the whole record: neither may
// undo the other's last change. The record's own window length is the audio thread's last one, so
// whichever call comes last, the result is that length with the other thread's last padding and type.
TEST(FFTProcessorThread, RacingSettingsKeepTheLastValueOfEveryField)
{
    constexpr int finalLength = 2047;
    constexpr int rounds = 100;
    constexpr int callsPerRound = 400;
    int lost = 0;

    for (int round = 0; round < rounds; ++round)
    {
        FFTProcessor fft(FFTProcessor::ThreadMode::manual);
        const auto lastType = static_cast<FFTProcessor::WindowType>(round % 8);
        const int lastPadding = 1 + round % 2;
        std::atomic<int> ready{0};

        std::thread audio(
            [&]
            {
                ready.fetch_add(1);
                while (ready.load() < 2)
                {
                }
                for (int i = 0; i < callsPerRound; ++i)
                    fft.setWindowLength(i % 2 == 0 ? 255 : 4095);
                fft.setWindowLength(finalLength);
            });
        std::thread other(
            [&]
            {
                ready.fetch_add(1);
                while (ready.load() < 2)
                {
                }
                for (int i = 0; i < callsPerRound; ++i)
                    fft.setSettings({finalLength, i % 3, static_cast<FFTProcessor::WindowType>(i % 9)});
                fft.setSettings({finalLength, lastPadding, lastType});
            });
        audio.join();
        other.join();

        fft.runAnalysisPass();
        const auto settings = fft.getSettings();
        if (settings.windowLength != finalLength || settings.zeroPadding != lastPadding ||
            settings.windowType != lastType)
            ++lost;
        EXPECT_EQ(fft.getFftSize(), 2048 << lastPadding);
    }

    EXPECT_EQ(lost, 0) << "rounds that lost a field's last value";
}

// A Gaussian window's analytic derivative gives the same exact reassignment of a sine.
TEST(FFTProcessor, GaussianWindowReassignsToo)
{
    ManualAnalyser analyser(1021, 1021, true);
    analyser.fft.setSettings({1023, 0, FFTProcessor::WindowType::gaussian});
    analyser.fft.setHopSize(1023);
    const double trueBin = 200.37;
    const auto frame = analyser.analyseBlock(sine(1023, trueBin * sampleRate / 1024));
    const int k = peakBin(frame);
    EXPECT_NEAR(k + static_cast<double>(frame[k].frequencyOffset) / (sampleRate / 1024), trueBin, 0.01);
}

//==============================================================================
#if JUCE_LINUX || JUCE_WINDOWS
// Runs the message loop until everything posted so far has been delivered.
void deliverPostedMessages()
{
    std::atomic<bool> marker{false};
    juce::MessageManager::callAsync([&marker] { marker = true; });
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&marker] { return marker.load(); }, 5000));
}

TEST(FFTProcessor, NewSampleRateIsReportedOnceOnTheMessageThread)
{
    FFTProcessor fft(FFTProcessor::ThreadMode::manual);
    std::vector<double> reported;
    fft.onSampleRateChanged = [&reported](double rate)
    {
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
        reported.push_back(rate);
    };

    fft.prepareToPlay(96000.0);
    EXPECT_EQ(fft.getSampleRate(), 96000.0);
    fft.prepareToPlay(96000.0);
    fft.prepareToPlay(0.0);
    fft.prepareToPlay(-44100.0);
    deliverPostedMessages();
    EXPECT_EQ(reported, std::vector<double>{96000.0});
    EXPECT_EQ(fft.getSampleRate(), 96000.0);
}

TEST(FFTProcessor, PostedSampleRateCallDoesNotOutliveTheProcessor)
{
    bool called = false;
    {
        FFTProcessor fft(FFTProcessor::ThreadMode::manual);
        fft.onSampleRateChanged = [&called](double) { called = true; };
        fft.prepareToPlay(22050.0);
    }
    deliverPostedMessages();
    EXPECT_FALSE(called);
}
#endif

//==============================================================================
TEST(FFTProcessorThread, ProducesFramesAndStopsCleanlyWhileBusy)
{
    auto fft = std::make_unique<FFTProcessor>();
    fft->setRunning(true);
    fft->setWindowLength(8191);
    fft->setEnhanced(true);
    fft->setHopSize(64);

    const auto block = sine(FFTProcessor::inputFifoSize - 1, 1000.0);
    fft->pushSamples(block.data(), static_cast<int>(block.size()));

    ASSERT_TRUE(waitUntil([&] { return fft->getNumFramesReady() > 0; })) << "the thread never woke";
    EXPECT_GT(fft->getNumSamplesWaiting(), 64) << "far more hops are waiting, so it is still busy";
    fft.reset(); // must stop the busy thread without waiting for the backlog
}

TEST(FFTProcessorThread, NotRunningItBlocksAndRunningItAnalyses)
{
    const auto before = kelotest::ThreadActivity::findThreads("ana");
    auto fft = std::make_unique<FFTProcessor>();

    // The new thread names itself once it runs.
    int id = -1;
    const auto findNewThread = [&]
    {
        for (int candidate : kelotest::ThreadActivity::findThreads("ana"))
            if (std::find(before.begin(), before.end(), candidate) == before.end())
                id = candidate;
        return id != -1;
    };
#if JUCE_LINUX
    ASSERT_TRUE(waitUntil(findNewThread, 5000)) << "no new thread named ana";
#endif

    // A thread that wakes up, even every few milliseconds, is switched out each time; a blocked one
    // never is.
    const auto switchesOver = [id](int ms)
    {
        const auto start = kelotest::ThreadActivity::getContextSwitches(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return kelotest::ThreadActivity::getContextSwitches(id) - start;
    };

    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // past the thread's start
    EXPECT_FALSE(fft->isRunning()) << "not running after construction";
    if (id != -1)
    {
        EXPECT_LE(switchesOver(500), 1) << "ana woke up although it was not running";
    }

    fft->setWindowLength(1023);
    fft->setHopSize(256);
    const auto block = sine(4096, 1000.0);
    fft->pushSamples(block.data(), 4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fft->getNumFramesReady(), 0) << "not running, nothing is analysed";

    fft->setRunning(true);
    EXPECT_TRUE(fft->isRunning());
    ASSERT_TRUE(waitUntil([&] { return fft->getNumFramesReady() == 16; }))
        << "running, every hop is analysed";

    fft->setRunning(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // lets a look at the flag finish
    if (id != -1)
    {
        EXPECT_LE(switchesOver(500), 1) << "ana woke up after it was stopped";
    }

    fft->pushSamples(block.data(), 4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fft->getNumSamplesWaiting(), 4096) << "stopped again, nothing is taken";

    fft->setRunning(true);
    EXPECT_TRUE(waitUntil([&] { return fft->getNumSamplesWaiting() < 256; }))
        << "resumed, the samples are analysed";

    // Destroyed while blocked: the thread is woken and the destructor returns (bounded, so that a
    // hang fails the test instead of stalling it).
    fft->setRunning(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto destroyed = std::async(std::launch::async, [&fft] { fft.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    destroyed.wait();
}

TEST(FFTProcessorThread, StoppingAndStartingAtOnceKeepsItAnalysing)
{
    // A start that comes while "ana" is between its look at the flag and its wait must not be lost.
    for (int i = 0; i < 50; ++i)
    {
        FFTProcessor fft;
        fft.setHopSize(255);
        fft.setWindowLength(255);
        fft.setRunning(true);
        const auto block = sine(255, 1000.0);
        fft.pushSamples(block.data(), 255);
        ASSERT_TRUE(waitUntil([&] { return fft.getNumFramesReady() == 1; }, 5000)) << "round " << i;
        fft.setRunning(false);
        fft.setRunning(true);
        fft.pushSamples(block.data(), 255);
        ASSERT_TRUE(waitUntil([&] { return fft.getNumFramesReady() == 2; }, 5000)) << "round " << i;
    }
}

// Audio thread pushing random block sizes and switching size and mode, the message thread changing
// the hop and flushing, the image thread pulling: every frame must describe itself consistently.
TEST(FFTProcessorThread, ConcurrentUseKeepsEveryFrameConsistent)
{
    FFTProcessor fft;
    fft.setRunning(true);
    fft.setHopSize(256);
    fft.setFloorDb(-120.0f);

    std::atomic<bool> stop{false};
    std::atomic<int> framesPulled{0};
    std::atomic<int> badFrames{0};

    std::thread audio(
        [&]
        {
            std::mt19937 rng(7);
            std::uniform_int_distribution<int> blockSize(1, 2048);
            const int sizes[] = {256, 512, 1024, 2048, 4096, 8192};
            std::vector<float> block(2048);
            double phase = 0.0;
            for (int n = 0; !stop.load(); ++n)
            {
                if (n % 40 == 0)
                    fft.setWindowLength(sizes[(n / 40) % 6] - 1);
                fft.setEnhanced((n / 25) % 2 == 1);
                fft.setFrozen(n % 500 > 490);
                const int count = blockSize(rng);
                for (int i = 0; i < count; ++i)
                {
                    block[static_cast<size_t>(i)] = static_cast<float>(std::sin(phase));
                    phase += 2.0 * pi * 1000.0 / sampleRate;
                }
                fft.pushSamples(block.data(), count);
                if (n % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    std::thread image(
        [&]
        {
            SpectralFrame frame;
            while (!stop.load())
            {
                if (!fft.popFrame(frame))
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                    continue;
                }
                framesPulled.fetch_add(1);
                const int size = frame.getFftSize();
                bool ok = size >= 256 && size <= 8192 && (size & (size - 1)) == 0 &&
                          frame.size() == size / 2 + 1 && paddedSize(frame.getWindowLength()) == size &&
                          frame.getHopSize() > 0 && frame.getSampleRate() > 0.0;
                for (const auto& bin : frame)
                    ok = ok && std::isfinite(bin.magnitude) && bin.magnitude >= 0.0f &&
                         std::isfinite(bin.timeOffset) && std::isfinite(bin.frequencyOffset) &&
                         (frame.isEnhanced() || (bin.timeOffset == 0.0f && bin.frequencyOffset == 0.0f));
                if (!ok)
                    badFrames.fetch_add(1);
                // The image thread also reads the processor's current values while frames flow.
                ok = fft.getFftSize() >= 256 && fft.getWindowLength() >= 255;
                if (!ok)
                    badFrames.fetch_add(1);
            }
        });

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> hop(32, 4096);
    for (int i = 0; i < 300 && framesPulled.load() < 400; ++i)
    {
        fft.setHopSize(hop(rng));
        if (i % 10 == 0)
            fft.flushFifos();
        fft.setRunning(i % 7 != 3); // the view hiding and showing
        fft.setFloorDb(i % 3 == 0 ? -150.0f : -100.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Make sure frames really flowed before stopping (bounded: the test fails rather than hangs).
    fft.setHopSize(128);
    fft.setRunning(true);
    EXPECT_TRUE(waitUntil([&] { return framesPulled.load() >= 50; }));
    stop.store(true);
    audio.join();
    image.join();

    EXPECT_EQ(badFrames.load(), 0);
}

} // namespace
