// Runs Kelo's processor on a marked audio thread for thousands of blocks while the message thread
// changes every parameter, shows and hides the analysis and moves the hop size, as a host and an open
// editor would. Every allocation, lock, wait and system call on the audio thread is counted: there
// must be none.

#include "AudioThreadMonitor.h"
#include "RealtimeTestSupport.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <thread>

using kelotest::AudioThreadMonitor;
using kelotest::pumpPendingMessages;
using kelotest::spinPause;
using ov::kelo::AudioPluginAudioProcessor;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 512;
constexpr int numBlocks = 20000;

/** Reports playing or stopped, as the host's transport says; read on the audio thread. */
struct TransportPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing.load());
        info.setTimeInSamples(samplePosition.load());
        return info;
    }

    std::atomic<bool> playing{false};
    std::atomic<juce::int64> samplePosition{0};
};

/** What the audio thread saw, tallied without allocating. */
struct AudioThreadTally
{
    int blocks = 0;
    int bypassed = 0;
    int suspended = 0;
    int analysed = 0;
    int autoFrozen = 0;
    int notAutoFrozen = 0;
    int playing = 0;
    std::array<int, maxBlockSize + 1> sizes{};
};

/** Changes parameters the way a host's message thread or an editor does, from a fixed seed. */
class ParameterDriver
{
public:
    explicit ParameterDriver(AudioPluginAudioProcessor& processor) : rng(20250611u)
    {
        for (auto* base : processor.getParameters())
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
                parameters.push_back(parameter);
    }

    size_t size() const { return parameters.size(); }

    /** Every parameter in turn, then one more at random; "fftSize" walks all its choices. */
    void step(int index)
    {
        change(*parameters[(size_t)index % parameters.size()]);
        change(*parameters[std::uniform_int_distribution<size_t>(0, parameters.size() - 1)(rng)]);
    }

    const std::map<juce::String, int>& changesPerParameter() const { return changes; }
    const std::set<int>& fftSizeChoicesVisited() const { return fftSizeChoices; }

private:
    void change(juce::RangedAudioParameter& parameter)
    {
        const auto id = parameter.getParameterID();
        float value = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&parameter))
        {
            const int count = choice->choices.size();
            // 7 is prime to the 10 choices, so consecutive changes visit every one, padded ones too.
            const int index = id == "fftSize" ? (fftSizeStep++ * 7) % count
                                              : std::uniform_int_distribution<int>(0, count - 1)(rng);
            value = choice->convertTo0to1((float)index);
            if (id == "fftSize")
                fftSizeChoices.insert(index);
        }
        else if (dynamic_cast<juce::AudioParameterBool*>(&parameter) != nullptr)
        {
            value = value < 0.5f ? 0.0f : 1.0f;
        }

        parameter.setValueNotifyingHost(value);
        ++changes[id];
    }

    std::mt19937 rng;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::map<juce::String, int> changes;
    std::set<int> fftSizeChoices;
    int fftSizeStep = 0;
};

struct AudioPathRealtime : ::testing::Test
{
    AudioPathRealtime()
    {
        processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->initialise();
        processor->setPlayHead(&playHead);
        processor->setRateAndBufferSizeDetails(sampleRate, maxBlockSize);
        processor->prepareToPlay(sampleRate, maxBlockSize);
        processor->getFftProcessor().setHopSize(256);
        pumpPendingMessages();
    }

    ~AudioPathRealtime() override
    {
        processor.reset();
        pumpPendingMessages();
    }

    /** The host's audio callback: only the work a host does per block, with storage made up front. */
    void runAudioThread(const std::atomic<int>& published, std::atomic<int>& processed,
                        const std::atomic<bool>& abandon)
    {
        juce::AudioBuffer<float> storage(2, maxBlockSize);
        float* channels[2] = {storage.getWritePointer(0), storage.getWritePointer(1)};
        juce::MidiBuffer midi;
        std::mt19937 rng(7u);
        double phase = 0.0;

        const AudioThreadMonitor::ScopedAudioThread mark;

        for (int block = 0; block < numBlocks; ++block)
        {
            while (published.load() < block)
            {
                if (abandon.load())
                    return;
                spinPause();
            }

            const int samples = std::uniform_int_distribution<int>(1, maxBlockSize)(rng);
            for (int i = 0; i < samples; ++i)
            {
                const auto value = (float)std::sin(phase);
                channels[0][i] = value;
                channels[1][i] = -0.5f * value;
                phase = std::fmod(phase + 2.0 * juce::MathConstants<double>::pi * 997.0 / sampleRate,
                                  2.0 * juce::MathConstants<double>::pi);
            }

            // Stops and starts every 40 blocks, as a user pressing play and stop.
            const bool playing = (block / 40) % 2 == 1;
            playHead.playing.store(playing);

            juce::AudioBuffer<float> buffer(channels, 2, samples);
            const bool bypass = block % 11 == 5;
            const bool suspended = processor->getAnalysisSuspended().load();
            if (bypass)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);

            playHead.samplePosition.store(playHead.samplePosition.load() + samples);

            ++tally.blocks;
            ++tally.sizes[(size_t)samples];
            tally.playing += playing ? 1 : 0;
            tally.bypassed += bypass ? 1 : 0;
            tally.suspended += !bypass && suspended ? 1 : 0;
            tally.analysed += !bypass && !suspended ? 1 : 0;
            if (!bypass && !suspended)
                (processor->getAutoFrozen().load() ? tally.autoFrozen : tally.notAutoFrozen) += 1;

            processed.store(block);
        }
    }

    kelotest::ScopedDataRoot root;
    TransportPlayHead playHead;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    AudioThreadTally tally;
};
} // namespace

TEST_F(AudioPathRealtime, NeverAllocatesLocksOrBlocksWhileEveryParameterChanges)
{
    auto& fft = processor->getFftProcessor();
    ParameterDriver driver(*processor);
    ASSERT_EQ(driver.size(), 16u);

    std::mt19937 rng(99u);
    std::set<int> windowLengths;
    int stepsWithFramesReady = 0;

    std::atomic<int> published{-1}, processed{-1};
    std::atomic<bool> abandon{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    AudioThreadMonitor::reset();
    std::thread audioThread([&] { runAudioThread(published, processed, abandon); });

    for (int step = 0; step < numBlocks && !abandon.load(); ++step)
    {
        // Changes for this step overlap the block before it.
        driver.step(step);

        // The view shows and hides; showing empties both FIFOs.
        if (step % 300 == 0)
            processor->setAnalysisSuspended((step / 300) % 2 != 0);

        if (step % 37 == 0)
            fft.setHopSize(std::uniform_int_distribution<int>(32, 4096)(rng));

        while (processed.load() < step - 1)
        {
            if (std::chrono::steady_clock::now() > deadline)
                abandon.store(true);
            if (abandon.load())
                break;
            pumpPendingMessages();
            spinPause();
        }

        published.store(step);
        pumpPendingMessages();

        windowLengths.insert(fft.getWindowLength());
        if (fft.getNumFramesReady() > 0)
            ++stepsWithFramesReady;
    }

    audioThread.join();
    ASSERT_FALSE(abandon.load()) << "the audio thread did not keep up within a minute";

    const auto counts = AudioThreadMonitor::counts();
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.deallocations, 0);
    EXPECT_EQ(counts.locks, 0);
    EXPECT_EQ(counts.waits, 0);
    EXPECT_EQ(counts.systemCalls, 0);
    EXPECT_EQ(counts.total(), 0) << AudioThreadMonitor::report();

    // The run went through every path it claims to cover.
    EXPECT_EQ(tally.blocks, numBlocks);
    EXPECT_GT(tally.bypassed, numBlocks / 20);
    EXPECT_GT(tally.suspended, numBlocks / 5);
    EXPECT_GT(tally.analysed, numBlocks / 5);
    EXPECT_GT(tally.autoFrozen, 0);
    EXPECT_GT(tally.notAutoFrozen, 0);
    EXPECT_GT(tally.sizes[1] + tally.sizes[2] + tally.sizes[3], 0) << "tiny blocks";
    EXPECT_GT(tally.sizes[maxBlockSize - 2] + tally.sizes[maxBlockSize - 1] + tally.sizes[maxBlockSize], 0);

    for (const auto& [id, changes] : driver.changesPerParameter())
        EXPECT_GE(changes, numBlocks / 16) << id;
    EXPECT_EQ(driver.changesPerParameter().size(), 16u);
    EXPECT_EQ(driver.fftSizeChoicesVisited().size(), 10u);

    // "ana" applied the audio thread's window lengths and made frames meanwhile.
    EXPECT_GE(windowLengths.size(), 3u);
    EXPECT_GT(stepsWithFramesReady, 0);
}

TEST_F(AudioPathRealtime, ABlockLargerThanAnnouncedReachesTheAnalysisWithoutAllocating)
{
    // With the hop at 0 "ana" takes nothing, so every sample handed over stays in the input FIFO.
    auto& fft = processor->getFftProcessor();
    fft.setHopSize(0);
    processor->getAnalysisSuspended().store(false);
    constexpr int samples = 4 * maxBlockSize + 37;

    juce::AudioBuffer<float> storage(2, samples);
    for (int i = 0; i < samples; ++i)
    {
        storage.setSample(0, i, std::sin(0.01f * (float)i));
        storage.setSample(1, i, 0.25f);
    }
    juce::MidiBuffer midi;

    // A first, announced block hands the window length over before anything is counted.
    {
        juce::AudioBuffer<float> first(storage.getArrayOfWritePointers(), 2, maxBlockSize);
        processor->processBlock(first, midi);
    }
    fft.flushFifos();
    const auto before = storage;

    AudioThreadMonitor::reset();
    std::thread audioThread(
        [&]
        {
            const AudioThreadMonitor::ScopedAudioThread mark;
            processor->processBlock(storage, midi);
        });
    audioThread.join();

    const auto counts = AudioThreadMonitor::counts();
    EXPECT_EQ(counts.total(), 0) << AudioThreadMonitor::report();
    EXPECT_EQ(fft.getNumSamplesWaiting(), samples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < samples; ++i)
            ASSERT_EQ(storage.getSample(channel, i), before.getSample(channel, i)) << channel << ", " << i;

    processor->getAnalysisSuspended().store(true);
}
