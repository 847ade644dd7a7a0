#include "AudioChecks.h"
#include "HostedKelo.h"
#include "StateChunks.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::kelo::hosttest
{
namespace
{

void setValues(juce::AudioPluginInstance& instance, const std::vector<std::pair<int, float>>& values)
{
    for (const auto& [index, value] : values)
        setParameter(instance, index, value);
}

// Two sets of values that differ in every parameter a restore may change; freeze (3) and
// internal (14) are locked against restores and are left alone in the "other" set.
const std::vector<std::pair<int, float>> currentValues{
    {0, 0.0f},  {1, 1.0f / 9.0f}, {2, 1.0f},  {3, 1.0f},          {4, 1.0f},  {5, 0.25f},
    {6, 0.9f},  {7, 0.2f},        {8, 0.6f},  {9, 0.1f},          {10, 1.0f}, {11, 0.0f},
    {12, 1.0f}, {13, 1.0f},       {14, 0.3f}, {15, 2.0f / 127.0f}};
const std::vector<std::pair<int, float>> otherValues{
    {1, 5.0f / 9.0f}, {4, 0.0f},  {5, 0.75f}, {6, 0.4f},  {7, 0.7f},  {8, 0.95f},
    {9, 0.9f},        {10, 0.0f}, {11, 0.6f}, {12, 0.0f}, {13, 0.0f}, {15, 45.0f / 127.0f}};

/** An instance on non-default values, prepared and processing, plus the valid chunk of another
    instance whose values differ: whatever a bad chunk does must leave the first one as it was. */
class StateRobustnessTest : public HostedKeloTest
{
protected:
    void SetUp() override
    {
        instance = createKelo();
        ASSERT_NE(instance, nullptr);
        setValues(*instance, currentValues);

        // A skewed range does not give back exactly the normalised value it was set to; a restore
        // of the instance's own state makes the host's cached values those the plug-in really has.
        const auto own = getHostChunk(*instance);
        instance->setStateInformation(own.getData(), (int)own.getSize());

        instance->prepareToPlay(44100.0, 512);
        ASSERT_TRUE(passesThroughUnchanged(*instance, 512, 2, ProcessPath::normal, random));

        baselineValues = getParameterValues(*instance);
        const auto baselineChunk = getPluginChunk(*instance);
        ASSERT_TRUE(baselineChunk.has_value());
        baselineText = baselineChunk->text;

        const auto other = createKelo();
        ASSERT_NE(other, nullptr);
        setValues(*other, otherValues);
        const auto otherChunk = getPluginChunk(*other);
        ASSERT_TRUE(otherChunk.has_value());
        otherPluginChunk = otherChunk->bytes;
        otherText = otherChunk->text;
        ASSERT_NE(otherText, baselineText);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    ::testing::AssertionResult valuesUnchanged() const
    {
        const auto values = getParameterValues(*instance);
        if (values.size() != baselineValues.size())
            return ::testing::AssertionFailure() << "parameter count changed";
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] != baselineValues[i])
                return ::testing::AssertionFailure()
                       << "parameter " << i << " is " << values[i] << ", was " << baselineValues[i];
        return ::testing::AssertionSuccess();
    }

    void expectInstanceUntouched()
    {
        EXPECT_TRUE(valuesUnchanged());
        const auto chunk = getPluginChunk(*instance);
        ASSERT_TRUE(chunk.has_value());
        EXPECT_EQ(chunk->text, baselineText);
        // Bypassed first: a normal block afterwards hands the host's bypass switch back to off.
        EXPECT_TRUE(passesThroughUnchanged(*instance, 512, 1, ProcessPath::bypassed, random));
        EXPECT_TRUE(passesThroughUnchanged(*instance, 512, 2, ProcessPath::normal, random));
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::Random random{1234};
    std::vector<float> baselineValues;
    juce::String baselineText;
    juce::MemoryBlock otherPluginChunk;
    juce::String otherText;
};

//==============================================================================
juce::MemoryBlock randomBytes(size_t size, juce::int64 seed)
{
    juce::Random random(seed);
    juce::MemoryBlock block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char)random.nextInt(256);
    return block;
}

juce::MemoryBlock withHeader(juce::uint32 count, const juce::MemoryBlock& body)
{
    juce::MemoryBlock block("VC2!", 4);
    const juce::uint8 bytes[4] = {(juce::uint8)(count & 0xff), (juce::uint8)((count >> 8) & 0xff),
                                  (juce::uint8)((count >> 16) & 0xff), (juce::uint8)(count >> 24)};
    block.append(bytes, 4);
    block.append(body.getData(), body.getSize());
    return block;
}

juce::MemoryBlock retagged(const juce::String& validText, const juce::String& tag)
{
    auto xml = juce::parseXML(validText);
    jassert(xml != nullptr);
    xml->setTagName(tag);
    return makeBinaryXmlChunk(xml->toString(juce::XmlElement::TextFormat().singleLine()));
}

struct BadChunk
{
    const char* name;
    juce::MemoryBlock (*make)(const juce::String& validText);
    bool toHostItself; // handed to the host as its own chunk instead of as the plug-in's state
};

TEST_F(StateRobustnessTest, BadChunksLeaveTheInstanceAsItWas)
{
    const BadChunk cases[] = {
        {"one random byte", [](const juce::String&) { return randomBytes(1, 1); }, false},
        {"nine random bytes", [](const juce::String&) { return randomBytes(9, 2); }, false},
        {"random kilobytes", [](const juce::String&) { return randomBytes(4096, 3); }, false},
        {"random megabyte", [](const juce::String&) { return randomBytes(1 << 20, 4); }, false},
        {"header then random text",
         [](const juce::String&) { return withHeader(2000, randomBytes(2001, 5)); }, false},
        {"header claiming 2 GB",
         [](const juce::String& text)
         { return withHeader(0x7fffffffu, juce::MemoryBlock(text.toRawUTF8(), 64)); },
         false},
        {"header with zero length",
         [](const juce::String& text)
         {
             juce::MemoryBlock body(text.toRawUTF8(), text.getNumBytesAsUTF8());
             return withHeader(0, body);
         },
         false},
        {"empty", [](const juce::String&) { return juce::MemoryBlock(); }, false},
        {"root Other", [](const juce::String& text) { return retagged(text, "Other"); }, false},
        {"root OrvaneKelo", [](const juce::String& text) { return retagged(text, "OrvaneKelo"); }, false},
        {"root PARAMS", [](const juce::String& text) { return retagged(text, "PARAMS"); }, false},
        {"plain XML text",
         [](const juce::String& text)
         { return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()); },
         false},
        {"XML that does not parse",
         [](const juce::String&) { return makeBinaryXmlChunk("<Kelo version=\"1.2.1\"><PARAMS>"); }, false},
        {"host chunk of random bytes", [](const juce::String&) { return randomBytes(777, 6); }, true},
        {"host chunk empty", [](const juce::String&) { return juce::MemoryBlock(); }, true},
    };

    for (const auto& badChunk : cases)
    {
        SCOPED_TRACE(badChunk.name);
        const auto bytes = badChunk.make(otherText);

        if (badChunk.toHostItself)
            instance->setStateInformation(bytes.getData(), (int)bytes.getSize());
        else
            deliverComponentState(*instance, bytes);

        expectInstanceUntouched();
    }

    // The same route does apply a good chunk, so the checks above can see a change.
    deliverComponentState(*instance, otherPluginChunk);
    const auto values = getParameterValues(*instance);
    for (const auto& [index, value] : otherValues)
        EXPECT_NEAR(values[(size_t)index], value, 1.0e-6) << "parameter " << index;
}

// The state tag is "Kelo" exactly; XML tags are case-sensitive.
TEST_F(StateRobustnessTest, RootTagDifferingOnlyInCaseIsIgnored)
{
    for (const auto* tag : {"kelo", "KELO"})
    {
        SCOPED_TRACE(tag);
        deliverComponentState(*instance, retagged(otherText, tag));
        expectInstanceUntouched();
    }
}

TEST_F(StateRobustnessTest, EveryTruncatedChunkIsIgnored)
{
    const auto* bytes = static_cast<const char*>(otherPluginChunk.getData());
    // The XML is complete once the header and the whole text are there; every shorter prefix is cut.
    const size_t complete = otherPluginChunk.getSize() - 1;
    const auto ownChunk = getPluginChunk(*instance);
    ASSERT_TRUE(ownChunk.has_value());

    juce::StringArray applied;
    for (size_t length = 0; length < complete; ++length)
    {
        deliverComponentState(*instance, juce::MemoryBlock(bytes, length));

        const auto chunk = getPluginChunk(*instance);
        ASSERT_TRUE(chunk.has_value());
        if (!valuesUnchanged() || chunk->text != baselineText)
        {
            applied.add(juce::String((int)length));
            deliverComponentState(*instance, ownChunk->bytes); // back to the baseline for the next one
            ASSERT_TRUE(valuesUnchanged());
        }

        if (length % 97 == 0)
        {
            ASSERT_TRUE(passesThroughUnchanged(*instance, 512, 1, ProcessPath::normal, random));
        }
    }
    EXPECT_TRUE(applied.isEmpty()) << applied.size() << " of " << complete
                                   << " truncated chunks changed the instance; their lengths in bytes: "
                                   << applied.joinIntoString(" ");
    expectInstanceUntouched();

    deliverComponentState(*instance, otherPluginChunk);
    const auto values = getParameterValues(*instance);
    for (const auto& [index, value] : otherValues)
        EXPECT_NEAR(values[(size_t)index], value, 1.0e-6)
            << "the whole chunk does apply, parameter " << index;
}

} // namespace
} // namespace ov::kelo::hosttest
