#pragma once

#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace ov::kelo::hosttest
{

/** Every test points the plug-in at a data folder of its own through the environment, which the
    bundle reads. */
using ScopedDataRoot = kelotest::BasicScopedDataRoot<kelotest::DataRootThroughEnvironment>;

/** Number of parameters the plug-in itself declares; the VST3 wrapper adds its bypass after them. */
constexpr int numPluginParameters = 16;

/** A new hosted instance, or null after recording a test failure. */
std::unique_ptr<juce::AudioPluginInstance> createKelo(double sampleRate = 44100.0, int blockSize = 512);

/** The normalised values of every parameter the host sees, in host order. */
std::vector<float> getParameterValues(const juce::AudioPluginInstance& instance);

/** Sets one parameter the way a host's automation lane does. */
void setParameter(juce::AudioPluginInstance& instance, int index, float normalisedValue);

/** Fixture base: a data folder of its own for every test, set before any instance exists. */
class HostedKeloTest : public ::testing::Test
{
protected:
    ScopedDataRoot dataRoot;
};

} // namespace ov::kelo::hosttest
