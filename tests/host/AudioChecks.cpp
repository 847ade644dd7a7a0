/*
 * Sends random audio through a hosted plug-in and compares the result with what was sent, bit for
 * bit. passesThroughUnchanged makes a new signal for each block, lets the plug-in work in place on
 * a copy, and stops at the first block that differs, adding the block's number, size and path to
 * the message from bitIdentical. The caller's Random drives the signal, so a fixed seed repeats
 * it.
 */
#include "AudioChecks.h"

#include <array>
#include <cstring>
#include <limits>

namespace ov::kelo::hosttest
{

juce::AudioBuffer<float> makeTestSignal(int numChannels, int numSamples, juce::Random& random)
{
    // The first three are denormals, which flush-to-zero arithmetic would turn into zero; 8.0
    // would show up a clip at full scale.
    static const std::array<float, 8> specials{std::numeric_limits<float>::denorm_min(),
                                               -std::numeric_limits<float>::denorm_min() * 1000.0f,
                                               std::numeric_limits<float>::min() * 0.5f,
                                               -0.0f,
                                               0.0f,
                                               1.0f,
                                               -1.0f,
                                               8.0f};

    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        // About one sample in 61 is a special value; the others map nextFloat's [0, 1) to [-1, 1),
        // so 0.25 becomes -0.5.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = random.nextInt(61) == 0 ? specials[(size_t)random.nextInt((int)specials.size())]
                                                 : random.nextFloat() * 2.0f - 1.0f;
    }
    return buffer;
}

::testing::AssertionResult bitIdentical(const juce::AudioBuffer<float>& expected,
                                        const juce::AudioBuffer<float>& actual)
{
    // Shapes come first: the loops below read both buffers by the expected one's counts.
    if (expected.getNumChannels() != actual.getNumChannels() ||
        expected.getNumSamples() != actual.getNumSamples())
        return ::testing::AssertionFailure()
               << "shape " << actual.getNumChannels() << "x" << actual.getNumSamples() << ", expected "
               << expected.getNumChannels() << "x" << expected.getNumSamples();

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
    {
        const auto* want = expected.getReadPointer(channel);
        const auto* got = actual.getReadPointer(channel);
        // Compares bytes, as == would take -0.0 for 0.0 and a NaN for different from itself.
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (std::memcmp(want + i, got + i, sizeof(float)) != 0)
                return ::testing::AssertionFailure() << "channel " << channel << " sample " << i << ": got "
                                                     << got[i] << ", sent " << want[i];
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult passesThroughUnchanged(juce::AudioPluginInstance& instance, int blockSize,
                                                  int numBlocks, ProcessPath path, juce::Random& random)
{
    // JUCE processes in place, so the buffer has to hold the larger of the input and output
    // channel counts.
    const int numChannels =
        juce::jmax(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto sent = makeTestSignal(numChannels, blockSize, random);
        auto buffer = sent;

        if (path == ProcessPath::normal)
            instance.processBlock(buffer, midi);
        else
            instance.processBlockBypassed(buffer, midi);

        if (auto result = bitIdentical(sent, buffer); !result)
            return result << " (block " << block << " of " << blockSize << " samples, "
                          << (path == ProcessPath::normal ? "processBlock" : "processBlockBypassed") << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace ov::kelo::hosttest
