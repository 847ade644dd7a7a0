/*
 * Drives a real processor the way a host does and watches what reaches the spectrum analysis.
 * Audio goes in through processBlock, its mono mix lands in the FFT's sample FIFO, the analysis
 * thread turns hops of samples into frames, and the image builder maps those frames on a thread of
 * its own. The fixture leaves the analysis suspended, so a test that needs samples or frames first
 * calls setAnalysisSuspended(false). Because the work happens on other threads, results are polled
 * with waitFor, often while the condition itself keeps feeding audio.
 */
#include "engine/AudioPluginAudioProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using ov::kelo::AudioPluginAudioProcessor;

namespace
{
// An empty position and a stopped transport are different answers: hasPosition = false yields an
// empty Optional, while playing = false yields a position that says stopped.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying(playing);
        return info;
    }
    bool hasPosition = true;
    bool playing = false;
};

// Polls on the calling thread, with 1 ms sleeps, until the condition holds or the time is up. The
// condition runs at least once and possibly many times, and callers rely on that by pushing
// another audio block from inside it.
template <typename Condition> bool waitFor(Condition condition, int milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct AnalysisPathTest : ::testing::Test
{
    AnalysisPathTest()
    {
        processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->initialise();
        processor->setPlayHead(&playHead);
        prepare(48000.0, 512);
    }

    // As a host does it: the rate the processor reports, then the prepare call.
    void prepare(double rate, int blockSize)
    {
        processor->setRateAndBufferSizeDetails(rate, blockSize);
        processor->prepareToPlay(rate, blockSize);
    }

    // Takes the value in the parameter's own units and hands the setter the 0 to 1 form, for
    // example choice 3 of fftSize (range 0 to 9) becomes 3/9. The id must name an existing
    // parameter.
    void setParameter(const juce::String& id, float realValue)
    {
        auto* p = processor->getParameterState().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(realValue));
    }

    void process(juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }

    /** Stereo sine blocks with the right channel scaled by rightGain. */
    juce::AudioBuffer<float> sineBlock(int samples, float rightGain)
    {
        juce::AudioBuffer<float> buffer(2, samples);
        for (int i = 0; i < samples; ++i)
        {
            // 1000 Hz at 48000 Hz repeats every 48 samples. phase counts the samples already made,
            // so a 512-sample block, which is not a whole number of periods, continues in the next
            // one without a jump that would spread energy over the spectrum.
            const auto v =
                (float)std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * (phase + i) / 48000.0);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v * rightGain);
        }
        phase += samples;
        return buffer;
    }

    // Members are destroyed in reverse order: the processor goes before the play head it points
    // to, and the data root, which must exist before the processor is built, goes last.
    kelotest::ScopedDataRoot root;
    FakePlayHead playHead;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    double phase = 0.0;
};
} // namespace

TEST_F(AnalysisPathTest, NothingIsAnalysedWhileNoViewShows)
{
    auto& fft = processor->getFftProcessor();
    // 20 blocks of 512 samples are 160 hops of 64, so a feed would show up either as waiting
    // samples or as frames.
    fft.setHopSize(64);
    for (int block = 0; block < 20; ++block)
    {
        auto buffer = sineBlock(512, 1.0f);
        const auto copy = buffer;
        process(buffer);
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(std::memcmp(buffer.getReadPointer(c), copy.getReadPointer(c), 512 * sizeof(float)), 0);
    }
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0);
    EXPECT_EQ(fft.getNumFramesReady(), 0);
}

// The view showing resumes the analysis with both FIFOs empty and "ana" awake; hiding it stops
// the feed and lets "ana" block, leaving the FIFOs alone.
TEST_F(AnalysisPathTest, ResumingEmptiesBothFifosAndWakesTheAnalysis)
{
    auto& fft = processor->getFftProcessor();
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    EXPECT_FALSE(fft.isRunning()) << "no view yet: the analysis thread blocks";

    setParameter("fftSize", 0.0f); // window 255
    fft.setHopSize(256);
    processor->setAnalysisSuspended(false);
    EXPECT_FALSE(processor->getAnalysisSuspended().load());
    EXPECT_TRUE(fft.isRunning());
    ASSERT_TRUE(waitFor(
        [&]
        {
            auto buffer = sineBlock(512, 1.0f);
            process(buffer);
            return fft.getNumFramesReady() >= 4;
        }))
        << "frames flow once the view shows";

    processor->setAnalysisSuspended(true);
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    EXPECT_FALSE(fft.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // lets a pass in progress finish
    const int framesLeft = fft.getNumFramesReady();
    const int samplesLeft = fft.getNumSamplesWaiting();
    // pushSamples goes round processBlock, which feeds nothing while suspended, and so tests the
    // analysis thread itself: 512 samples are two hops of 256 and would be used up if it still
    // ran.
    fft.pushSamples(sineBlock(512, 1.0f).getReadPointer(0), 512); // left over from an earlier block
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fft.getNumSamplesWaiting(), samplesLeft + 512) << "suspended, nothing is analysed";
    EXPECT_EQ(fft.getNumFramesReady(), framesLeft) << "suspending leaves the FIFOs alone";

    processor->setAnalysisSuspended(false);
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0);
    EXPECT_EQ(fft.getNumFramesReady(), 0);
    EXPECT_TRUE(fft.isRunning());
}

TEST_F(AnalysisPathTest, TheMonoMixOfOppositeChannelsCancels)
{
    auto& fft = processor->getFftProcessor();
    fft.setHopSize(256);
    setParameter("fftSize", 0.0f); // window 255
    processor->setAnalysisSuspended(false);

    // The newest frame after 16 hops of the signal: a frame that "ana" was already making when the
    // FIFOs were emptied may still arrive, but only before the others.
    auto peakOfNewestFrame = [&](float rightGain)
    {
        fft.flushFifos();
        for (int block = 0; block < 8; ++block)
        {
            auto buffer = sineBlock(512, rightGain);
            const auto copy = buffer;
            process(buffer);
            EXPECT_EQ(std::memcmp(buffer.getReadPointer(1), copy.getReadPointer(1), 512 * sizeof(float)), 0);
        }
        // The -1 returned on a timeout fails both checks below, since it is neither above 0.5 nor
        // equal to 0.
        if (!waitFor([&] { return fft.getNumFramesReady() >= 8; }))
            return -1.0f;

        // Draining the FIFO leaves its last frame in newest, so an older frame can't decide the
        // peak.
        ov::kelo::SpectralFrame frame, newest;
        while (fft.popFrame(frame))
            newest = frame;
        float peak = 0.0f;
        for (const auto& bin : newest)
            peak = std::max(peak, bin.magnitude);
        return peak;
    };

    EXPECT_GT(peakOfNewestFrame(1.0f), 0.5f) << "a full-scale sine in both channels reads near 0 dB";
    EXPECT_EQ(peakOfNewestFrame(-1.0f), 0.0f) << "(L + R) / 2 of L = -R is silence";
}

TEST_F(AnalysisPathTest, FftSizeChoicesSetTheWindowLengthAndPaddedChoicesActAs8192)
{
    auto& fft = processor->getFftProcessor();
    fft.setHopSize(512);
    processor->setAnalysisSuspended(false);

    // The window is 256 * 2^choice - 1 samples: choice 3 gives 2048 - 1 = 2047. From choice 5 on
    // it stays at 8191. Ending with choice 1 checks the way back from long to short.
    for (const auto& [choice, length] : {std::pair{0, 255}, std::pair{3, 2047}, std::pair{5, 8191},
                                         std::pair{6, 8191}, std::pair{9, 8191}, std::pair{1, 511}})
    {
        setParameter("fftSize", (float)choice);
        const bool applied = waitFor(
            [&]
            {
                auto buffer = sineBlock(64, 1.0f);
                process(buffer);
                return fft.getWindowLength() == length;
            });
        EXPECT_TRUE(applied) << "choice " << choice << " gave " << fft.getWindowLength();
        EXPECT_GT(fft.getFftSize(), 0);
    }
}

TEST_F(AnalysisPathTest, AutoFreezeFollowsTheTransport)
{
    auto& fft = processor->getFftProcessor();
    fft.setHopSize(1 << 20); // keep every sample waiting in the FIFO
    processor->setAnalysisSuspended(false);
    setParameter("autoFreeze", 1.0f);

    playHead.playing = false;
    auto buffer = sineBlock(256, 1.0f);
    process(buffer);
    EXPECT_TRUE(processor->getAutoFrozen().load());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0);

    playHead.playing = true;
    buffer = sineBlock(256, 1.0f);
    process(buffer);
    EXPECT_FALSE(processor->getAutoFrozen().load());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 256);

    // Without a position the last known state stays.
    playHead.hasPosition = false;
    buffer = sineBlock(256, 1.0f);
    process(buffer);
    EXPECT_FALSE(processor->getAutoFrozen().load());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 512);

    // "freeze" freezes whatever the transport does, without raising autoFrozen.
    setParameter("freeze", 1.0f);
    buffer = sineBlock(256, 1.0f);
    process(buffer);
    EXPECT_FALSE(processor->getAutoFrozen().load());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 512);
}

TEST_F(AnalysisPathTest, SampleRateChangesAreReportedOnce)
{
    std::vector<double> rates;
    processor->setOnSampleRateChanged([&](double rate) { rates.push_back(rate); });

    // The fixture has already prepared 48000, so this call reports nothing. 96000 is reported
    // once, as the next call changes only the block size; a rate of 0 is not reported; 44100 is
    // the second report.
    prepare(48000.0, 512);
    prepare(96000.0, 512);
    prepare(96000.0, 128);
    prepare(0.0, 512);
    prepare(44100.0, 64);
    EXPECT_EQ(rates, (std::vector<double>{96000.0, 44100.0}));

    // The callback refers to the local rates, which goes out of scope before the fixture's
    // processor does, so it is removed here.
    processor->setOnSampleRateChanged({});
    prepare(48000.0, 512);
    EXPECT_EQ(rates.size(), 2u);
    EXPECT_EQ(processor->getFftProcessor().getSampleRate(), 48000.0);
}

TEST_F(AnalysisPathTest, ABlockWithoutSampleRateIsSilenced)
{
    // Initialised but never prepared, so it has no sample rate. The input is a full-scale sine, so
    // a magnitude of 0 means that processBlock cleared the buffer.
    AudioPluginAudioProcessor unprepared;
    unprepared.initialise();
    unprepared.setAnalysisSuspended(false);
    auto buffer = sineBlock(128, 1.0f);
    juce::MidiBuffer midi;
    unprepared.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 128), 0.0f);
}

TEST_F(AnalysisPathTest, EngineSettingsFollowTheirParameters)
{
    auto& builder = processor->getImageBuilder();
    auto& fft = processor->getFftProcessor();

    // Defaults reach the engine at construction.
    EXPECT_FALSE(builder.isScrollMode());
    EXPECT_FLOAT_EQ(builder.getFloorDb(), -100.0f);
    EXPECT_FLOAT_EQ(builder.getCeilingDb(), 0.0f);
    EXPECT_FLOAT_EQ(builder.getMaxFrequencyFraction(), 1.0f);
    EXPECT_EQ(builder.getFrequencyScale().getScaleType(), 1);
    EXPECT_FLOAT_EQ(fft.getFloorThreshold(), std::pow(10.0f, -100.0f / 20.0f));

    setParameter("drawMode", 1.0f);
    setParameter("minFreq", 50.0f);
    setParameter("maxFreq", 80.0f);
    setParameter("freqScale", 3.0f);
    EXPECT_TRUE(builder.isScrollMode());
    EXPECT_NEAR(builder.getMinFrequencyFraction(), 0.5f, 1.0e-5f);
    EXPECT_NEAR(builder.getMaxFrequencyFraction(), 0.8f, 1.0e-5f);
    EXPECT_EQ(builder.getFrequencyScale().getScaleType(), 3);

    // A floor above the ceiling: the analysis cuts at the lower one, the image gets both as they are.
    setParameter("floor", -20.0f);
    setParameter("ceiling", -60.0f);
    EXPECT_FLOAT_EQ(builder.getFloorDb(), -20.0f);
    EXPECT_FLOAT_EQ(builder.getCeilingDb(), -60.0f);
    // min(-20, -60) = -60 dB gives a linear threshold of 10^(-60/20) = 0.001.
    EXPECT_NEAR(fft.getFloorThreshold(), std::pow(10.0f, -60.0f / 20.0f), 1.0e-7f);

    setParameter("floor", -140.0f);
    // The bottom of the range means no cut at all: the threshold is exactly 0, not the 10^-7 that
    // -140 dB works out to.
    EXPECT_EQ(fft.getFloorThreshold(), 0.0f);
}

TEST_F(AnalysisPathTest, AScaleChangeFromAnotherThreadWaitsForTheImageThread)
{
    auto& builder = processor->getImageBuilder();
    // Joined before the check, so the parameter has certainly changed and the old scale type can
    // only mean that the change is pending.
    std::thread automation([&] { setParameter("freqScale", 2.0f); });
    automation.join();
    EXPECT_EQ(builder.getFrequencyScale().getScaleType(), 1) << "not applied on the automating thread";

    // Applied with the next frame the image thread maps.
    auto& fft = processor->getFftProcessor();
    fft.setHopSize(256);
    builder.setRenderSize(16, 16);
    processor->setAnalysisSuspended(false);
    ASSERT_TRUE(builder.startThread());
    // The scale changes only when a frame is mapped, so the condition keeps audio flowing from
    // here through the analysis to the image thread.
    const bool applied = waitFor(
        [&]
        {
            auto block = sineBlock(512, 1.0f);
            process(block);
            builder.takeNewestImageAndTick(1.0f);
            return builder.getFrequencyScale().getScaleType() == 2;
        });
    builder.stopThread(1000);
    processor->setAnalysisSuspended(true);
    EXPECT_TRUE(applied);
}
