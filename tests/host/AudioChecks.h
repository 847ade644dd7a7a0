#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::kelo::hosttest
{

enum class ProcessPath
{
    normal,
    bypassed
};

/** Random audio in [-1, 1) with a sprinkling of values a pass-through must not alter either:
    denormals, signed zeros, full scale and far above it. */
juce::AudioBuffer<float> makeTestSignal(int numChannels, int numSamples, juce::Random& random);

/** Every sample of every channel equal bit for bit; the first difference otherwise. */
::testing::AssertionResult bitIdentical(const juce::AudioBuffer<float>& expected,
                                        const juce::AudioBuffer<float>& actual);

/** Runs numBlocks blocks of fresh test signal through the instance, as its current layout asks,
    and checks that each comes out bit for bit as it went in. */
::testing::AssertionResult passesThroughUnchanged(juce::AudioPluginInstance& instance, int blockSize,
                                                  int numBlocks, ProcessPath path, juce::Random& random);

} // namespace ov::kelo::hosttest
