/*
 * Checks what the plug-in writes into its saved state and what it takes back, always through
 * hosted instances. The tests look at the layout of the chunk, the real values in PARAMS, a round
 * trip into a second instance, and the two parameters that a restore must leave alone. The Index
 * constants are host parameter indices and also positions in the value vectors, so both must
 * follow the same order.
 */
#include "AudioChecks.h"
#include "HostedKelo.h"
#include "StateChunks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ov::kelo::hosttest
{
namespace
{

// Host indices of the parameters the tests change.
enum Index
{
    mode = 0,
    fftSize = 1,
    hiDPI = 2,
    freeze = 3,
    drawMode = 4,
    floorGain = 5,
    ceilingGain = 6,
    minFreq = 7,
    maxFreq = 8,
    speed = 9,
    ruler = 10,
    freqScale = 11,
    keyboard = 12,
    autoFreeze = 13,
    internal = 14,
    colourMap = 15
};

// Looked up by host index for failure messages, so the entries must keep the order of Index. Two
// ids differ from their constants: "floor" for floorGain and "ceiling" for ceilingGain.
const juce::StringArray parameterIds{
    "mode",    "fftSize", "hiDPI", "freeze",    "drawMode", "floor",      "ceiling",  "minFreq",
    "maxFreq", "speed",   "ruler", "freqScale", "keyboard", "autoFreeze", "internal", "colourMap"};

/** Moves every parameter that a state restore may change away from its default. */
void changeUnlockedParameters(juce::AudioPluginInstance& instance)
{
    // Values are normalised to 0..1. A choice is its index divided by the highest index, so 4/5
    // selects 4 on a range of 0 to 5; a gain is (dB + 140) / 140, so 80/140 is -60 dB. Freeze and
    // internal are left out because a restore would not carry them over.
    setParameter(instance, mode, 0.0f);                   // Classic
    setParameter(instance, fftSize, 9.0f / 9.0f);         // a padded choice
    setParameter(instance, hiDPI, 1.0f);                  // 2x
    setParameter(instance, drawMode, 1.0f);               // Scroll
    setParameter(instance, floorGain, 80.0f / 140.0f);    // -60 dB
    setParameter(instance, ceilingGain, 120.0f / 140.0f); // -20 dB
    setParameter(instance, minFreq, 0.5f);
    setParameter(instance, maxFreq, 0.75f);
    setParameter(instance, speed, 0.85f);
    setParameter(instance, ruler, 1.0f);
    setParameter(instance, freqScale, 4.0f / 5.0f); // ERB
    setParameter(instance, keyboard, 1.0f);
    setParameter(instance, autoFreeze, 1.0f);
    setParameter(instance, colourMap, 127.0f / 127.0f); // an index without a map
}

std::vector<float> pluginParameterValues(const juce::AudioPluginInstance& instance)
{
    auto values = getParameterValues(instance);
    // Drops whatever the host lists after the plug-in's own parameters; a shorter list would be
    // filled up with zeros.
    values.resize(numPluginParameters);
    return values;
}

// The result points into params, so the XML tree must outlive it. It is null when no PARAM child
// has the id.
const juce::XmlElement* findParam(const juce::XmlElement& params, const juce::String& id)
{
    for (const auto* child : params.getChildIterator())
        if (child->hasTagName("PARAM") && child->getStringAttribute("id") == id)
            return child;
    return nullptr;
}

using StateTest = HostedKeloTest;

TEST_F(StateTest, ChunkIsBinaryXmlWithTheKeloRootAndItsChildrenInOrder)
{
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    // Taken apart step by step instead of with getPluginChunk, which drops the bytes after the
    // plug-in's chunk that the tail check needs.
    const auto componentState = extractComponentState(getHostChunk(*instance));
    ASSERT_TRUE(componentState.has_value());
    ASSERT_GE(componentState->getSize(), 9u);
    EXPECT_EQ(std::memcmp(componentState->getData(), "VC2!", 4), 0);

    const auto chunk = readBinaryXmlChunk(*componentState);
    ASSERT_TRUE(chunk.has_value()) << "count and terminating zero must match the text";
    EXPECT_TRUE(chunk->text.startsWith("<?xml")) << chunk->text;
    EXPECT_FALSE(chunk->text.containsAnyOf("\r\n")) << "the text is on a single line";

    // What follows the plug-in's own chunk is the VST3 wrapper's private data, which ends in its tag.
    const juce::String tail(
        static_cast<const char*>(componentState->getData()) + componentState->getSize() - 15, 15);
    EXPECT_EQ(tail, "JUCEPrivateData");

    const auto xml = juce::parseXML(chunk->text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Kelo");
    EXPECT_EQ(xml->getStringAttribute("version"), KELO_VERSION_TEXT);
    EXPECT_EQ(xml->getStringAttribute("lockedParams"), "freeze;internal");
    EXPECT_FALSE(xml->hasAttribute("pluginEditorWidth"));
    EXPECT_FALSE(xml->hasAttribute("pluginEditorHeight"));

    juce::StringArray children;
    for (const auto* child : xml->getChildIterator())
        children.add(child->getTagName());
    EXPECT_EQ(children, juce::StringArray({"PARAMS", "Settings"})) << children.joinIntoString(", ");

    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    // The lookups below stop at the first match, so only this count notices a duplicate or an
    // extra entry.
    EXPECT_EQ(params->getNumChildElements(), numPluginParameters);
    for (const auto& id : parameterIds)
        EXPECT_NE(findParam(*params, id), nullptr) << id;

    const auto* settings = xml->getChildByName("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(settings->getChildByName("UIVIEW"), nullptr);
}

TEST_F(StateTest, ParamsHoldRealValues)
{
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);
    changeUnlockedParameters(*instance);

    const auto xml = getPluginStateXml(*instance);
    ASSERT_NE(xml, nullptr);
    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);

    struct Expected
    {
        const char* id;
        double value;
    };
    // Real values: gain -140 + 140 n; the frequency range 0..100 with skew s gives 100 n^(1/s).
    const double skew = (double)std::nextafter((float)std::log10(2.0), 0.0f);
    // With the skew close to log10(2), 1/s is about 3.32, so minFreq at 0.5 becomes about 10 and
    // maxFreq at 0.75 about 38.5. Choices and switches are stored as their index.
    for (const auto& expected :
         {Expected{"mode", 0.0}, Expected{"fftSize", 9.0}, Expected{"floor", -60.0},
          Expected{"ceiling", -20.0}, Expected{"minFreq", 100.0 * std::pow(0.5, 1.0 / skew)},
          Expected{"maxFreq", 100.0 * std::pow(0.75, 1.0 / skew)}, Expected{"speed", 85.0},
          Expected{"freqScale", 4.0}, Expected{"colourMap", 127.0}, Expected{"ruler", 1.0}})
    {
        const auto* param = findParam(*params, expected.id);
        ASSERT_NE(param, nullptr) << expected.id;
        EXPECT_NEAR(param->getDoubleAttribute("value"), expected.value, 1.0e-3) << expected.id;
    }
}

TEST_F(StateTest, RestoredIntoAFreshInstanceGivesTheSameValuesAndTheSameBytes)
{
    const auto source = createKelo();
    ASSERT_NE(source, nullptr);
    changeUnlockedParameters(*source);
    const auto changed = pluginParameterValues(*source);
    const auto saved = getHostChunk(*source);

    const auto restored = createKelo();
    ASSERT_NE(restored, nullptr);
    // Read before the restore, for the check that each unlocked value really was moved: a
    // parameter still on its default would match afterwards even if the restore had skipped it.
    const auto defaults = pluginParameterValues(*restored);
    restored->setStateInformation(saved.getData(), (int)saved.getSize());

    const auto values = pluginParameterValues(*restored);
    for (int i = 0; i < numPluginParameters; ++i)
    {
        EXPECT_NEAR(values[(size_t)i], changed[(size_t)i], 1.0e-6) << parameterIds[i];
        if (i != freeze && i != internal)
        {
            EXPECT_NE(changed[(size_t)i], defaults[(size_t)i])
                << parameterIds[i] << " was meant to be changed";
        }
    }

    const auto savedAgain = getHostChunk(*restored);
    // Compares the whole host chunk, so the parts around the plug-in's own XML must come out the
    // same too.
    EXPECT_EQ(savedAgain, saved) << "saving the restored instance must give the same bytes";

    // Restoring the same chunk once more changes nothing.
    restored->setStateInformation(saved.getData(), (int)saved.getSize());
    EXPECT_EQ(getHostChunk(*restored), saved);
    EXPECT_EQ(pluginParameterValues(*restored), values);

    // The restored instance still passes audio untouched.
    restored->prepareToPlay(48000.0, 512);
    juce::Random random(7);
    EXPECT_TRUE(passesThroughUnchanged(*restored, 512, 4, ProcessPath::normal, random));
    restored->releaseResources();
}

// "freeze" and "internal" are locked: a restore keeps the values the instance already has.
TEST_F(StateTest, LockedParametersKeepTheirValuesOnRestore)
{
    const auto source = createKelo();
    ASSERT_NE(source, nullptr);
    // All three leave their defaults, so a kept value can be told from a restored one: freeze and
    // internal must still read 0 in the second instance, while the floor must arrive as 0.5, which
    // is -70 dB.
    setParameter(*source, freeze, 1.0f);
    setParameter(*source, internal, 0.5f);
    setParameter(*source, floorGain, 0.5f);
    const auto saved = getHostChunk(*source);

    const auto xml = getPluginStateXml(*source);
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(xml->getChildByName("PARAMS"), nullptr);
    const auto* savedFreeze = findParam(*xml->getChildByName("PARAMS"), "freeze");
    ASSERT_NE(savedFreeze, nullptr);
    // Rules out that freeze stays at 0 further down merely because the source never saved a 1.
    EXPECT_EQ(savedFreeze->getDoubleAttribute("value"), 1.0) << "the chunk does hold the locked value";

    const auto restored = createKelo();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(saved.getData(), (int)saved.getSize());

    const auto values = pluginParameterValues(*restored);
    EXPECT_EQ(values[freeze], 0.0f);
    EXPECT_EQ(values[internal], 0.0f);
    EXPECT_NEAR(values[floorGain], 0.5f, 1.0e-6) << "unlocked parameters are restored";
}

} // namespace
} // namespace ov::kelo::hosttest
