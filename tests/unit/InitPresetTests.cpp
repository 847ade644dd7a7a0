// The "Init" preset ships in the factory folder; it must hold every parameter at its default, in the
// file format the presets manager writes.

#include "engine/AudioPluginAudioProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <map>

using kelotest::ScopedDataRoot;
using ov::kelo::AudioPluginAudioProcessor;

namespace
{
// Points at the preset in the folder named by a build definition. Existence is not checked here.
juce::File shippedInitPreset()
{
    return juce::File(KELO_FACTORY_PRESETS_DIR).getChildFile("Init.ovpreset");
}

/** Every parameter's default in real units, read from the processor itself. */
std::map<juce::String, float> defaultsOf(const juce::AudioProcessor& processor)
{
    // getDefaultValue() is normalised to 0..1, and convertFrom0to1() turns it into real units: on
    // a linear range from 20 to 120, 0.5 becomes 70. Parameters that are not a
    // RangedAudioParameter are left out.
    std::map<juce::String, float> defaults;
    for (auto* base : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
            defaults[parameter->getParameterID()] = parameter->convertFrom0to1(parameter->getDefaultValue());
    return defaults;
}

// Maps each child's id to its value. A repeated id keeps the last value and makes the map smaller
// than the number of children, and a missing value attribute reads as 0.
std::map<juce::String, float> valuesIn(const juce::XmlElement& params)
{
    std::map<juce::String, float> values;
    for (const auto* child : params.getChildIterator())
        values[child->getStringAttribute("id")] = (float)child->getDoubleAttribute("value");
    return values;
}
} // namespace

TEST(InitPreset, HoldsExactlyTheParameterDefaults)
{
    // Declared before the processor, so it exists when the processor is constructed and is
    // destroyed after it.
    ScopedDataRoot root;
    const AudioPluginAudioProcessor fresh;

    const auto file = shippedInitPreset();
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ(file.getFileName(), fresh.getPresetsManager().getConfig().initPresetFile.getFileName());

    const auto xml = juce::parseXML(file);
    // parseXML() returns null for text it cannot parse, so this must stop the test before the
    // pointer is used.
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), fresh.getStateTagName());
    ASSERT_EQ(xml->getNumChildElements(), 1) << "parameters only: the product keeps no preset data";
    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);

    const auto expected = defaultsOf(fresh);
    const auto stored = valuesIn(*params);
    // Equal sizes, together with finding every expected id below, mean that the preset holds no
    // unknown id either.
    ASSERT_EQ(stored.size(), expected.size());
    for (const auto& [id, value] : expected)
    {
        const auto found = stored.find(id);
        ASSERT_NE(found, stored.end()) << id;
        EXPECT_FLOAT_EQ(found->second, value) << id;
    }
}

TEST(InitPreset, IsWhatThePresetsManagerWritesForAFreshInstance)
{
    ScopedDataRoot root;
    AudioPluginAudioProcessor fresh;
    const auto written = root.get().getChildFile("written.ovpreset");
    ASSERT_TRUE(fresh.getPresetsManager().writePresetFile(written, false));

    // The same bytes, line ends included; only the version may have moved on since it was written.
    const auto shippedText = shippedInitPreset().loadFileAsString();
    // The version is taken from the shipped text and swapped for the current one before the
    // comparison. Any other difference, even in spacing or attribute order, fails the test.
    const auto shippedVersion = juce::parseXML(shippedText)->getStringAttribute("version");
    EXPECT_TRUE(shippedText.contains("\r\n"));
    EXPECT_EQ(shippedText.replace("version=\"" + shippedVersion + "\"",
                                  "version=\"" + fresh.getVersionString(false) + "\""),
              written.loadFileAsString());
}

// Each parameter first goes to the far end of its normalised range: a default of 0.3 is set to 1,
// a default of 0.5 to 0. It then sits at least half the range from its default, so one that
// loading leaves untouched cannot pass by chance.
TEST(InitPreset, LoadingItBringsEveryUnlockedParameterBackToItsDefault)
{
    ScopedDataRoot root;
    AudioPluginAudioProcessor processor;
    processor.initialise();
    const auto defaults = defaultsOf(processor);

    // Every parameter away from its default.
    for (auto* base : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
            parameter->setValueNotifyingHost(parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    ASSERT_TRUE(processor.getPresetsManager().loadPresetFile(shippedInitPreset(), nullptr));

    // Locked parameters are checked the other way round: they must still differ from their
    // default, so a load that overwrites them fails as well.
    const auto& locked = processor.getLockedParameterIds();
    for (auto* base : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
        {
            const auto id = parameter->getParameterID();
            // Converted to the same real units as the defaults. Looking up the id cannot fail, as
            // defaultsOf() went through the same parameters with the same cast.
            const auto value = parameter->convertFrom0to1(parameter->getValue());
            if (locked.contains(id))
                EXPECT_NE(value, defaults.at(id)) << id << " is locked and keeps its value";
            else
                EXPECT_FLOAT_EQ(value, defaults.at(id)) << id;
        }
}
