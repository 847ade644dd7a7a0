#include "HostEnvironment.h"

#include "HostedKelo.h"

namespace ov::kelo::hosttest
{
namespace
{
HostEnvironment* currentEnvironment = nullptr;
}

void HostEnvironment::SetUp()
{
    currentEnvironment = this;
    initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    format = std::make_unique<juce::VST3PluginFormat>();
    types = std::make_unique<juce::OwnedArray<juce::PluginDescription>>();

    // Scanning builds an instance, so it gets a data folder of its own like every test.
    const ScopedDataRoot dataRoot;
    format->findAllTypesForFile(*types, getBundle().getFullPathName());
}

void HostEnvironment::TearDown()
{
    types.reset();
    format.reset();
    initialiser.reset();
    currentEnvironment = nullptr;
}

HostEnvironment& HostEnvironment::get()
{
    jassert(currentEnvironment != nullptr);
    return *currentEnvironment;
}

juce::File HostEnvironment::getBundle()
{
    // The bundle this build made, unless KELO_TEST_BUNDLE names another one (the Release bundle that
    // the install command ships is tested with the same tests).
    const auto other = juce::SystemStats::getEnvironmentVariable("KELO_TEST_BUNDLE", {});
    if (other.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile(other);
    return juce::File(juce::String::fromUTF8(KELO_VST3_BUNDLE));
}

std::unique_ptr<juce::AudioPluginInstance> HostEnvironment::createInstance(double sampleRate, int blockSize,
                                                                           juce::String& error)
{
    if (types == nullptr || types->isEmpty())
    {
        error = "no plug-in type found in " + getBundle().getFullPathName();
        return {};
    }
    return format->createInstanceFromDescription(*types->getFirst(), sampleRate, blockSize, error);
}

} // namespace ov::kelo::hosttest
