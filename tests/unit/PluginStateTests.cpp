/*
 * Checks how a plugin's state is saved to a chunk and restored from one, by driving test
 * processors through their public calls and reading back the result. Most tests take a chunk or an
 * XML tree from one processor, sometimes edit it, load it into another and compare values, trees
 * or whole chunks. Loads go in by two routes: setStateInformation for a host's binary chunk, and
 * setStateFromXml with false for a load that leaves host-only state alone. HostRecorder listens
 * where the order and number of notifications matter. The fixture holds the data root, so it
 * outlives the processors a test body creates.
 */
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <map>

using kelotest::FrameworkTestProcessor;
using kelotest::ScopedDataRoot;

namespace
{
juce::MemoryBlock chunkOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// Gives null when the chunk has no valid header or its text does not parse, so callers check the
// result before using it. The caller owns the returned tree.
std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), (int)chunk.getSize());
}

// Looks at direct children only and keeps their document order, so a comparison also pins the
// order in which sections are written.
juce::StringArray childTags(const juce::XmlElement& element)
{
    juce::StringArray tags;
    for (auto* child : element.getChildIterator())
        tags.add(child->getTagName());
    return tags;
}

/** Counts gestures and value changes per parameter, as a host would see them. */
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    // Registers with each parameter at once, so changes made before construction are not counted.
    // Create it after the set-up calls and after the processor, so that it is destroyed first and
    // can still unregister.
    explicit HostRecorder(juce::AudioProcessor& p) : processor(p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }
    ~HostRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }

    // Listener callbacks pass an index into getParameters(). The cast is not checked, so each
    // parameter of the processor has to carry an ID.
    juce::String idOf(int index) const
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID*>(processor.getParameters()[index])
            ->getParameterID();
    }
    void parameterValueChanged(int index, float) override { ++changes[idOf(index)]; }
    void parameterGestureChanged(int index, bool starting) override
    {
        (starting ? begins : ends)[idOf(index)]++;
        events.add(idOf(index) + (starting ? ":begin" : ":end"));
    }

    juce::AudioProcessor& processor;
    // Reading an absent key through [] inserts a zero, which is why tests can compare a parameter
    // that never notified with 0.
    std::map<juce::String, int> changes, begins, ends;
    // Gestures only, in the order they arrived across all parameters; value changes go to the
    // counters alone.
    juce::StringArray events;
};

struct PluginStateTest : ::testing::Test
{
    ScopedDataRoot root;
};
} // namespace

TEST_F(PluginStateTest, FreshFullStateHasTheDocumentedShape)
{
    FrameworkTestProcessor processor;
    const auto chunk = chunkOf(processor);

    // copyXmlToBinary: magic, little-endian length of the text, the text on one line, a zero byte.
    ASSERT_GT(chunk.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*>(chunk.getData());
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes), 4), "VC2!");
    // Lowest byte first: a text of 300 bytes is stored as 44, 1, 0, 0, since 44 + 1 * 256 = 300,
    // and the whole chunk is then 8 + 300 + 1 = 309 bytes.
    const auto length = (size_t)(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24));
    ASSERT_EQ(chunk.getSize(), 8 + length + 1);
    EXPECT_EQ(bytes[8 + length], 0);
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), (int)length);
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_FALSE(text.containsAnyOf("\r\n"));

    const auto xml = xmlOf(chunk);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Kelo");
    // With no editor size set, neither size attribute is written, which leaves just these two.
    EXPECT_EQ(xml->getNumAttributes(), 2);
    EXPECT_EQ(xml->getAttributeName(0), "version");
    EXPECT_EQ(xml->getAttributeValue(0), KELO_VERSION_TEXT);
    EXPECT_EQ(xml->getAttributeName(1), "lockedParams");
    EXPECT_EQ(xml->getAttributeValue(1), "freeze;internal");
    EXPECT_EQ(childTags(*xml), (juce::StringArray{"PARAMS", "Settings"}));

    const auto* params = xml->getChildByName("PARAMS");
    EXPECT_EQ(params->getNumChildElements(), 4);
    EXPECT_DOUBLE_EQ(params->getChildByAttribute("id", "gain")->getDoubleAttribute("value"), -6.0);
    EXPECT_NE(xml->getChildByName("Settings")->getChildByName("UIVIEW"), nullptr);
}

TEST_F(PluginStateTest, FullStateCarriesEditorSizeLastPresetAndData)
{
    FrameworkTestProcessor processor;
    processor.getEditorWidth() = 900;
    processor.getEditorHeight() = 500;
    processor.getDataTree().setProperty("note", "x", nullptr);
    // The file is only named, not created here; a current preset is enough for the lastPreset
    // element to appear.
    const auto preset = root.commonFolder().getChildFile("presets/Sub/a.ovpreset");
    processor.getPresetsManager().setCurrentPresetFile(preset);

    const auto xml = xmlOf(chunkOf(processor));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getAttributeName(0), "version");
    EXPECT_EQ(xml->getAttributeName(1), "pluginEditorWidth");
    EXPECT_EQ(xml->getIntAttribute("pluginEditorWidth"), 900);
    EXPECT_EQ(xml->getAttributeName(2), "pluginEditorHeight");
    EXPECT_EQ(xml->getAttributeName(3), "lockedParams");
    // Compared with a fresh state, lastPreset and Data are added, and they come after the two
    // sections that are there from the start.
    EXPECT_EQ(childTags(*xml), (juce::StringArray{"PARAMS", "Settings", "lastPreset", "Data"}));
}

TEST_F(PluginStateTest, FullRestoreIntoAFreshInstanceRoundTrips)
{
    // Declared outside the block so that the bytes are all that remains of the source when the
    // second processor is built.
    juce::MemoryBlock saved;
    {
        FrameworkTestProcessor source;
        source.set("gain", -30.0f);
        source.set("mode", 2.0f);
        source.getEditorWidth() = 1200;
        source.getEditorHeight() = 660;
        source.getSettingsTree().getChildWithName("UIVIEW").setProperty("CLEAN_VIEW_MODE", true, nullptr);
        saved = chunkOf(source);
    }

    FrameworkTestProcessor restored;
    restored.setStateInformation(saved.getData(), (int)saved.getSize());

    EXPECT_FLOAT_EQ(restored.value("gain"), -30.0f);
    EXPECT_FLOAT_EQ(restored.value("mode"), 2.0f);
    EXPECT_EQ(restored.getEditorWidth(), 1200);
    EXPECT_EQ(restored.getEditorHeight(), 660);
    EXPECT_TRUE((bool)restored.getSettingsTree().getChildWithName("UIVIEW").getProperty("CLEAN_VIEW_MODE"));
    // Saving again must give the same bytes, which also covers whatever the checks above do not
    // name.
    EXPECT_EQ(chunkOf(restored), saved);
}

TEST_F(PluginStateTest, MissingEditorSizeResetsToNone)
{
    FrameworkTestProcessor processor;
    processor.getEditorWidth() = 800;
    processor.getEditorHeight() = 400;

    // A fresh processor writes no size attributes, so its chunk stands for a state in which no
    // size is known.
    FrameworkTestProcessor other;
    const auto chunk = chunkOf(other);
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());

    EXPECT_EQ(processor.getEditorWidth(), -1);
    EXPECT_EQ(processor.getEditorHeight(), -1);
}

TEST_F(PluginStateTest, PartialRestoreLeavesHostOnlyStateAlone)
{
    // Each piece of host-only state differs between the two processors: width 800 against none,
    // "keep" against "other", the default locked list against an empty one. Any of them leaking
    // through would show.
    FrameworkTestProcessor processor;
    processor.getEditorWidth() = 800;
    auto uiView = processor.getSettingsTree().getChildWithName("UIVIEW");
    uiView.setProperty("CLEAN_BOUNDS", "keep", nullptr);

    FrameworkTestProcessor other;
    other.set("gain", -12.0f);
    other.getSettingsTree().getChildWithName("UIVIEW").setProperty("CLEAN_BOUNDS", "other", nullptr);
    other.getLockedParameterIds().clear();
    // The full form is built on purpose: the host-only parts are present in the XML, and it is the
    // false passed to the load that has to keep them out.
    auto state = other.createStateXml(true);

    processor.setStateFromXml(*state, false);

    EXPECT_FLOAT_EQ(processor.value("gain"), -12.0f);
    EXPECT_EQ(processor.getEditorWidth(), 800);
    EXPECT_EQ(uiView.getProperty("CLEAN_BOUNDS").toString(), "keep");
    EXPECT_EQ(processor.getLockedParameterIds(), (juce::StringArray{"freeze", "internal"}));
}

TEST_F(PluginStateTest, LockedParametersSurviveRestoresWithOneGestureEach)
{
    FrameworkTestProcessor source;
    source.set("gain", -40.0f);
    const auto chunk = chunkOf(source); // freeze off, internal 0

    FrameworkTestProcessor processor;
    processor.set("freeze", 1.0f);
    processor.set("internal", 0.5f);

    // Attached after the two set calls, so it records only what the restore does.
    HostRecorder host(processor);
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());

    EXPECT_FLOAT_EQ(processor.value("gain"), -40.0f);
    EXPECT_FLOAT_EQ(processor.value("freeze"), 1.0f);
    EXPECT_FLOAT_EQ(processor.value("internal"), 0.5f);
    // Each locked parameter is wrapped in its own complete gesture, one after the other in the
    // order of the locked list, while gain is restored without one.
    EXPECT_EQ(host.events,
              (juce::StringArray{"freeze:begin", "freeze:end", "internal:begin", "internal:end"}));
    EXPECT_EQ(host.begins["gain"], 0);
}

TEST_F(PluginStateTest, RestoringTheSameChunkTwiceOnlyRenotifiesLockedParameters)
{
    FrameworkTestProcessor processor;
    processor.set("gain", -20.0f);
    const auto chunk = chunkOf(processor);

    HostRecorder host(processor);
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());

    // The chunk holds the values already in place, so the unlocked parameters have nothing to
    // report. The locked ones get their gesture even though their values do not move.
    EXPECT_EQ(host.changes["gain"], 0);
    EXPECT_EQ(host.changes["mode"], 0);
    EXPECT_EQ(host.begins["freeze"], 1);
    EXPECT_EQ(host.begins["internal"], 1);
}

TEST_F(PluginStateTest, EmptyLockedListFromHostUnlocksForLaterLoads)
{
    // The receiving processor still has freeze in its own list when this chunk arrives. That list
    // governs the values of this load, so freeze stays at 0; the empty list from the chunk counts
    // from the next load on.
    FrameworkTestProcessor source;
    source.getLockedParameterIds().clear();
    source.set("freeze", 1.0f);
    const auto chunk = chunkOf(source);
    ASSERT_EQ(xmlOf(chunk)->getStringAttribute("lockedParams"), "");

    FrameworkTestProcessor processor;
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_TRUE(processor.getLockedParameterIds().isEmpty());
    // Locked lists are applied after the values: the restore itself already set freeze from the chunk.
    EXPECT_FLOAT_EQ(processor.value("freeze"), 0.0f);

    FrameworkTestProcessor presetSource;
    presetSource.set("freeze", 1.0f);
    // Now that the list is empty, the same value of 1 gets through. The temporary XML lives until
    // the end of the full statement, so dereferencing it here is valid.
    processor.setStateFromXml(*presetSource.createStateXml(false), false);
    EXPECT_FLOAT_EQ(processor.value("freeze"), 1.0f);
}

TEST_F(PluginStateTest, LockedIdThatNamesNoParameterIsSkipped)
{
    FrameworkTestProcessor processor;
    // The unknown ID comes first, so the check on freeze also shows that skipping it does not end
    // the walk through the list.
    processor.getLockedParameterIds() = juce::StringArray{"nothing", "freeze"};
    processor.set("freeze", 1.0f);

    FrameworkTestProcessor other;
    other.set("gain", -50.0f);
    processor.setStateFromXml(*other.createStateXml(false), false);

    EXPECT_FLOAT_EQ(processor.value("freeze"), 1.0f);
    EXPECT_FLOAT_EQ(processor.value("gain"), -50.0f);
}

TEST_F(PluginStateTest, BadChunksChangeNothing)
{
    FrameworkTestProcessor processor;
    processor.set("gain", -33.0f);
    // A load can clear this flag, so raising it first makes a wrongly accepted chunk visible.
    processor.getPresetsManager().setDirty(true);
    const auto before = chunkOf(processor);

    std::vector<juce::MemoryBlock> chunks;
    chunks.emplace_back();                                       // empty
    chunks.emplace_back(before.getData(), 7);                    // shorter than the header
    chunks.emplace_back(before.getData(), before.getSize() / 2); // truncated XML
    // The fixed seed gives the same garbage in each run, so a failure can be repeated.
    juce::Random random(42);
    for (int i = 0; i < 20; ++i)
    {
        // The end of the range is exclusive, so sizes run from 1 to 599 bytes.
        juce::MemoryBlock garbage((size_t)random.nextInt({1, 600}));
        random.fillBitsRandomly(garbage.getData(), garbage.getSize());
        chunks.push_back(garbage);
    }
    {
        // Another product's chunk with an otherwise valid body.
        auto foreign = xmlOf(before);
        // Only the tag makes this chunk unacceptable. Its other edits differ from the processor's
        // state, with gain at -1 against -33, an empty locked list, a preset and a cleared dirty
        // flag, so each part that got applied would be noticed.
        foreign->setTagName("OtherPlugin");
        foreign->setAttribute("lockedParams", "");
        foreign->getChildByName("PARAMS")->getChildByAttribute("id", "gain")->setAttribute("value", -1.0);
        auto* lastPreset = foreign->createNewChildElement("lastPreset");
        lastPreset->setAttribute("root", "USER");
        lastPreset->setAttribute("path", "x.ovpreset");
        lastPreset->setAttribute("dirty", 0);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*foreign, block);
        chunks.push_back(block);
    }

    // All chunks go into the same processor, so a change that slipped in would also make the later
    // comparisons fail.
    for (const auto& chunk : chunks)
    {
        processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
        EXPECT_EQ(chunkOf(processor), before) << "chunk of " << chunk.getSize() << " bytes";
        EXPECT_TRUE(processor.getPresetsManager().isDirty());
    }
    EXPECT_EQ(processor.getLockedParameterIds(), (juce::StringArray{"freeze", "internal"}));
}

TEST_F(PluginStateTest, UnknownAndOutOfRangeValuesAreIgnoredOrSnapped)
{
    FrameworkTestProcessor processor;
    auto state = processor.createStateXml(false);
    auto* params = state->getChildByName("PARAMS");
    // The load limits 500 to the top of gain's range, 0, and moves 1.6 to the nearest step of
    // mode, 2. The extra PARAM matches no parameter and must not disturb the others.
    params->getChildByAttribute("id", "gain")->setAttribute("value", 500.0);
    params->getChildByAttribute("id", "mode")->setAttribute("value", 1.6);
    auto* unknown = params->createNewChildElement("PARAM");
    unknown->setAttribute("id", "unknown");
    unknown->setAttribute("value", 3.0);

    processor.setStateFromXml(*state, false);

    EXPECT_FLOAT_EQ(processor.value("gain"), 0.0f);
    EXPECT_FLOAT_EQ(processor.value("mode"), 2.0f);
}

TEST_F(PluginStateTest, HandleStateRestoredRunsOncePerRestoreOnTheNextProcessedBlock)
{
    FrameworkTestProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    const auto chunk = chunkOf(processor);

    // No restore has happened yet, so an ordinary block must not run the hook.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.resetCalls, 0);

    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
    processor.processBlockBypassed(buffer, midi);
    EXPECT_EQ(processor.resetCalls, 0) << "bypassed blocks leave the hook pending";

    processor.processBlock(buffer, midi);
    // The second block shows that the first one used up the pending request: the count stays at 1.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.resetCalls, 1);

    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
    processor.setStateFromXml(*processor.createStateXml(false), false);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.resetCalls, 2) << "two loads before one block run the hook once";
    // Four processBlock calls were made: one before the restore, two after it and one after the
    // double load. The bypassed block is not counted.
    EXPECT_EQ(processor.processedBlocks, 4);
}

TEST_F(PluginStateTest, RestoreKeepsBoundSettingsNodesBound)
{
    FrameworkTestProcessor processor;
    auto uiView = processor.getSettingsTree().getChildWithName("UIVIEW");
    // The cached value is tied to this particular node. A restore that swapped in a new node would
    // leave it watching the old one, so the load has to copy properties into the existing tree.
    juce::CachedValue<juce::String> bounds(uiView, "NORMAL_BOUNDS", nullptr);

    FrameworkTestProcessor other;
    other.getSettingsTree().getChildWithName("UIVIEW").setProperty("NORMAL_BOUNDS", "0 0 900 500", nullptr);
    const auto chunk = chunkOf(other);
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());

    // ValueTree equality compares identity, not content, so this holds only if the node itself was
    // kept.
    EXPECT_EQ(processor.getSettingsTree().getChildWithName("UIVIEW"), uiView);
    EXPECT_EQ(bounds.get(), "0 0 900 500");
}

TEST_F(PluginStateTest, DirtyFlagFollowsParameterChangesOutsideLoads)
{
    FrameworkTestProcessor processor;
    processor.initialise();
    auto& presets = processor.getPresetsManager();

    struct Recorder : ov::pluginCore::PresetsManager::Listener
    {
        void presetLoaded(const juce::File&) override {}
        void presetDirtyStateChanged(bool isDirty) override { calls.push_back(isDirty); }
        std::vector<bool> calls;
    } recorder;
    presets.addListener(&recorder);

    processor.set("gain", -10.0f);
    processor.set("gain", -11.0f);
    processor.set("internal", 0.01f);
    EXPECT_TRUE(presets.isDirty());
    // Three changes produce one call, because listeners hear when the flag flips and not each time
    // it is raised again.
    EXPECT_EQ(recorder.calls, std::vector<bool>{true});

    // A restore with "dirty" = 0 clears it, and its own parameter changes do not raise it again.
    const auto preset = root.userFolder().getChildFile("Orvane/Kelo/presets/p.ovpreset");
    presets.setCurrentPresetFile(preset);
    // The flag is cleared before the chunk is taken, so the chunk records a clean preset together
    // with gain at -11, the last value set.
    presets.setDirty(false);
    auto chunk = chunkOf(processor);
    processor.set("gain", -50.0f);
    ASSERT_TRUE(presets.isDirty());
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_FALSE(presets.isDirty());
    EXPECT_EQ(presets.getCurrentPresetFile(), preset);
    EXPECT_FLOAT_EQ(processor.value("gain"), -11.0f);

    // The recorder is declared after the processor and so destroyed before it; the listener has to
    // be taken off while both still exist.
    presets.removeListener(&recorder);
}

TEST_F(PluginStateTest, LastPresetOutsideItsRootResolvesToNoFile)
{
    FrameworkTestProcessor processor;
    const auto base = xmlOf(chunkOf(processor));

    struct Case
    {
        const char* root;
        const char* path;
    };
    // The cases cover paths that climb out of the root, an absolute path and root names that are
    // not recognised. In "a/../../b.ovpreset" the first step up only undoes "a" and the second
    // leaves the root; "user" differs from "USER" in case alone.
    const Case cases[] = {{"USER", "../../escape.ovpreset"},
                          {"USER", "/etc/passwd"},
                          {"FACTORY", "a/../../b.ovpreset"},
                          {"user", "a.ovpreset"},
                          {"", "a.ovpreset"},
                          {"OTHER", "a.ovpreset"}};

    for (const auto& c : cases)
    {
        auto xml = std::make_unique<juce::XmlElement>(*base);
        auto* lastPreset = xml->createNewChildElement("lastPreset");
        // An empty root name leaves the attribute off altogether, so that case stands for a
        // missing root.
        if (*c.root != 0)
            lastPreset->setAttribute("root", c.root);
        lastPreset->setAttribute("path", c.path);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*xml, block);

        // Setting a file before each load proves that the restore itself cleared it, and that no
        // empty value was left from the previous case.
        processor.getPresetsManager().setCurrentPresetFile(juce::File("/tmp/previous.ovpreset"));
        processor.setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(processor.getPresetsManager().getCurrentPresetFile(), juce::File())
            << c.root << " " << c.path;
    }
}

TEST_F(PluginStateTest, EveryCutOffChunkAndEveryOtherCaseOfTheTagIsRefused)
{
    FrameworkTestProcessor source;
    source.set("gain", -44.0f);
    source.set("mode", 1.0f);
    const auto full = chunkOf(source);

    FrameworkTestProcessor processor;
    const auto before = chunkOf(processor);
    // Starts with no bytes at all and ends one byte short, where only the closing zero is absent.
    for (size_t length = 0; length < full.getSize(); ++length)
    {
        processor.setStateInformation(full.getData(), (int)length);
        ASSERT_EQ(chunkOf(processor), before) << "prefix of " << length << " bytes";
    }

    // Both routes are tried with each spelling, as the tag has to match exactly whether the state
    // comes as a chunk or as XML.
    for (const char* tag : {"kelo", "KELO", "KeLo"})
    {
        auto xml = xmlOf(full);
        xml->setTagName(tag);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
        processor.setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(chunkOf(processor), before) << tag;
        processor.setStateFromXml(*xml, false);
        EXPECT_EQ(chunkOf(processor), before) << tag;
    }

    // The uncut chunk is accepted by the same processor, so the refusals above came from the cuts
    // and the tags and not from the content.
    processor.setStateInformation(full.getData(), (int)full.getSize());
    EXPECT_FLOAT_EQ(processor.value("gain"), -44.0f);
}
