#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::kelo::hosttest
{

/** Process-wide host: JUCE's GUI initialiser, the VST3 format and the plug-in types found in the
    built bundle. The bundle is scanned once; every test creates its own instances from it. */
class HostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static HostEnvironment& get();

    static juce::File getBundle();
    const juce::OwnedArray<juce::PluginDescription>& getFoundTypes() const { return *types; }

    /** A new instance of the first type found in the bundle; null (with the host's message in
        error) when there is none or the host cannot create it. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate, int blockSize,
                                                              juce::String& error);

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    std::unique_ptr<juce::VST3PluginFormat> format;
    // Held by pointer so that nothing of JUCE outlives TearDown (its leak checks run at exit).
    std::unique_ptr<juce::OwnedArray<juce::PluginDescription>> types;
};

} // namespace ov::kelo::hosttest
