// VST3 hosts deliver automation on the audio thread: the wrapper calls setValueNotifyingHost there, so
// every parameter listener runs on it. JUCE's own parameter code takes two uncontended locks per change
// (the parameter's listener lock and the parameter tree's listener lock); Kelo's listeners must add
// nothing to that. The reference is a bare processor over the same parameter layout, which has only
// JUCE's own listeners, fed the same values.

#include "AudioThreadMonitor.h"
#include "RealtimeTestSupport.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/ParameterLayout.h"
#include "support/NullProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using kelotest::AudioThreadMonitor;

namespace
{
constexpr int numChanges = 1000;
constexpr int blockSize = 256;

/** The parameter tree of the product with no listener of the product's own. */
class BareProcessor : public kelotest::NullProcessor
{
public:
    BareProcessor()
        : NullProcessor(BusesProperties()
                            .withInput("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          state(*this, nullptr, "PARAMS", ov::kelo::createParameterLayout())
    {
    }

    juce::AudioProcessorValueTreeState state;
};

juce::RangedAudioParameter& findParameter(juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* base : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
            if (parameter->getParameterID() == id)
                return *parameter;
    throw std::runtime_error("no parameter " + id.toStdString());
}

/** Applies the values on a marked audio thread, one change before each block as the VST3 wrapper does,
    while this thread runs the message loop. The counts and stacks stay for a report until the next reset. */
AudioThreadMonitor::Counts automate(juce::AudioProcessor& processor, juce::RangedAudioParameter& parameter,
                                    const std::vector<float>& values)
{
    std::atomic<bool> done{false};
    AudioThreadMonitor::reset();

    std::thread audioThread(
        [&]
        {
            juce::AudioBuffer<float> storage(2, blockSize);
            storage.clear();
            float* channels[2] = {storage.getWritePointer(0), storage.getWritePointer(1)};
            juce::MidiBuffer midi;

            {
                const AudioThreadMonitor::ScopedAudioThread mark;
                for (const float value : values)
                {
                    parameter.setValueNotifyingHost(value);
                    juce::AudioBuffer<float> buffer(channels, 2, blockSize);
                    processor.processBlock(buffer, midi);
                }
            }
            done.store(true);
        });

    while (!done.load())
    {
        kelotest::pumpPendingMessages();
        kelotest::spinPause();
    }
    audioThread.join();
    return AudioThreadMonitor::counts();
}

struct HostAutomationOnTheAudioThread : ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(HostAutomationOnTheAudioThread, AddsNothingToJucesOwnListenerLocks)
{
    const juce::String id(GetParam());

    std::mt19937 rng(31u);
    std::vector<float> values;
    for (int i = 0; i < numChanges; ++i)
        values.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));

    BareProcessor bare;
    const auto reference = automate(bare, findParameter(bare, id), values);
    // The reference itself must be JUCE's locks and nothing else, or the comparison would hide a cost.
    ASSERT_GT(reference.locks, 0);
    ASSERT_EQ(reference.total(), reference.locks) << AudioThreadMonitor::report();
    AudioThreadMonitor::reset();

    kelotest::ScopedDataRoot root;
    ov::kelo::AudioPluginAudioProcessor processor;
    processor.initialise();
    processor.setRateAndBufferSizeDetails(48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);
    processor.setAnalysisSuspended(false);
    processor.getFftProcessor().setHopSize(128);
    kelotest::pumpPendingMessages();

    const auto kelo = automate(processor, findParameter(processor, id), values);

    EXPECT_EQ(kelo.allocations, 0);
    EXPECT_EQ(kelo.deallocations, 0);
    EXPECT_EQ(kelo.waits, 0);
    EXPECT_EQ(kelo.systemCalls, 0);
    EXPECT_EQ(kelo.locks, reference.locks)
        << "JUCE's own parameter code takes " << reference.locks << " locks for these changes";
    EXPECT_EQ(kelo.total(), reference.total()) << "Kelo's audio thread:\n" << AudioThreadMonitor::report();
    AudioThreadMonitor::reset();
    kelotest::pumpPendingMessages();
}

INSTANTIATE_TEST_SUITE_P(EveryParameter, HostAutomationOnTheAudioThread,
                         ::testing::Values("mode", "fftSize", "hiDPI", "freeze", "drawMode", "floor",
                                           "ceiling", "minFreq", "maxFreq", "speed", "ruler", "freqScale",
                                           "keyboard", "autoFreeze", "internal", "colourMap"));
