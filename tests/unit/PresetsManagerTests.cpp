/*
 * Tests how a plug-in instance saves, loads, copies and remembers presets, driving
 * `PresetsManager` through real processors and real files in a temporary folder. Most tests follow
 * one path: set parameters, write or load a file, then check the values, the current preset file,
 * the dirty flag, the undo history and what listeners were told. Dialogs, the clipboard and
 * failing disks are stood in for by fakes handed to the manager, which then owns them. Order
 * matters throughout: undo history is cleared and listeners are attached after the set-up, so that
 * what is seen afterwards comes from the step under test.
 */
#include "PresetsTestSupport.h"

#include "framework/presets/LoadPresetFileAction.h"
#include "framework/presets/PresetLocation.h"
#include "support/ScopedUnprivilegedUser.h"

#include <gtest/gtest.h>

#include <thread>

using namespace presetstest;
using ov::kelo::AudioPluginAudioProcessor;
using ov::pluginCore::PresetsManager;

namespace
{
// Absolute tolerance in the parameter's own units. Values that must land exactly, such as the 0/1
// switches and the ends of a range, are compared with EXPECT_EQ instead.
constexpr float tolerance = 1.0e-3f;

// GoogleTest builds a new fixture for each test, so `root` is constructed before a test body runs
// and destroyed after it.
struct PresetsManagerTest : ::testing::Test
{
    TempRoot root;

    // Construction and initialise() are separate steps. A test that has to act between them, like
    // the default preset test, builds its processor by hand.
    static std::unique_ptr<AudioPluginAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->initialise();
        return processor;
    }

    /** A preset written by its own instance, holding the given values and the defaults otherwise. */
    static void writePreset(const juce::File& file, const std::map<juce::String, float>& values)
    {
        // Writing from a separate instance leaves the processor under test alone: its current
        // preset, dirty flag and undo history do not change.
        auto author = makeProcessor();
        Params{*author}.set(values);
        // A write into a folder that does not exist fails, so the parent is created first.
        file.getParentDirectory().createDirectory();
        // ASSERT only returns from this helper, so the calling test records the failure but
        // carries on. It also requires the helper to return void.
        ASSERT_TRUE(author->getPresetsManager().writePresetFile(file, false)) << file.getFullPathName();
    }

    /** Lets the parameter tree catch up with the parameters, then forgets the undo steps that made. */
    static void settleUndoHistory(juce::AudioProcessor& processor)
    {
        // A cast to a reference throws std::bad_cast when the processor is of another type, so a
        // wrong argument fails the test at once.
        auto& p = dynamic_cast<ov::pluginCore::PluginProcessor&>(processor);
        (void)p.createStateXml(false);
        // Must come after the state has been created, because the steps to forget are the ones
        // that call produces.
        p.getUndoManager().clearUndoHistory();
    }

    // Turns the whole host state into text, so that one string comparison shows whether anything
    // in it changed.
    static juce::String chunkText(juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        return juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize())->toString();
    }
};
} // namespace

// Round trip through a file: ordinary parameters come back, while "freeze" and "internal" keep the
// value they have at the time of the load.
TEST_F(PresetsManagerTest, SavedPresetLoadsBackExceptLockedParameters)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    const Params params{*processor};
    const auto file = presets.getConfig().userFolder.getChildFile("Sub/a.ovpreset");
    file.getParentDirectory().createDirectory();

    params.set({{"floor", -80.0f},
                {"ceiling", -10.0f},
                {"speed", 70.0f},
                {"mode", 0.0f},
                {"freeze", 1.0f},
                {"internal", 0.25f}});
    ASSERT_TRUE(presets.writePresetFile(file, false));
    EXPECT_EQ(presets.getCurrentPresetFile(), file);
    EXPECT_FALSE(presets.isDirty());

    // The file is the partial state: parameters (locked ones included), none of the host-only parts.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    // With each CRLF pair removed, a remaining line feed would be one without its carriage return,
    // so this proves the line endings are uniform.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Kelo");
    ASSERT_NE(xml->getChildByName("PARAMS"), nullptr);
    // "freeze" is written to the file although loading ignores it. The lock works when a preset is
    // read, not when it is saved.
    EXPECT_NE(xml->getChildByName("PARAMS")->getChildByAttribute("id", "freeze"), nullptr);
    EXPECT_EQ(xml->getChildByName("Settings"), nullptr);
    EXPECT_EQ(xml->getChildByName("lastPreset"), nullptr);
    EXPECT_FALSE(xml->hasAttribute("lockedParams"));

    // Each value differs from the saved one, so a parameter the load skipped can be told from one
    // it restored.
    params.set({{"floor", -20.0f},
                {"ceiling", -5.0f},
                {"speed", 10.0f},
                {"mode", 1.0f},
                {"freeze", 0.0f},
                {"internal", 0.75f}});
    ASSERT_TRUE(presets.isDirty());

    // Attached only now, so the dirty report raised by the edits above is not meant to count; the
    // recorder should see the load alone.
    Recorder recorder;
    ScopedListener listening(presets, recorder);
    ASSERT_TRUE(presets.loadPresetFile(file, nullptr));

    EXPECT_NEAR(params.get("floor"), -80.0f, tolerance);
    EXPECT_NEAR(params.get("ceiling"), -10.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 70.0f, tolerance);
    EXPECT_EQ(params.get("mode"), 0.0f);
    // The file holds 1 and the live value was 0. It stays 0 because a load leaves locked
    // parameters alone; "internal" likewise stays at 0.75 instead of going back to 0.25.
    EXPECT_EQ(params.get("freeze"), 0.0f);
    EXPECT_NEAR(params.get("internal"), 0.75f, tolerance);
    EXPECT_EQ(presets.getCurrentPresetFile(), file);
    EXPECT_FALSE(presets.isDirty());
    EXPECT_EQ(recorder.loaded, std::vector<juce::File>{file});
    // One single report, false. The parameter changes made by the load itself must not show up as
    // a dirty report in between.
    EXPECT_EQ(recorder.dirtyCalls, std::vector<bool>{false});
}

// savePreset() rewrites the current file in place, but does not create it again once it is gone.
TEST_F(PresetsManagerTest, SavePresetOverwritesOnlyAnExistingCurrentFile)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    const auto file = presets.getConfig().userFolder.getChildFile("mine.ovpreset");
    writePreset(file, {{"floor", -77.0f}});
    ASSERT_TRUE(presets.loadPresetFile(file, nullptr));

    Params{*processor}.set("floor", -21.0f);
    // Empties the history after the edit, so a step found after savePreset() could only have come
    // from the save.
    settleUndoHistory(*processor);
    ASSERT_TRUE(presets.savePreset());
    EXPECT_FALSE(presets.isDirty());
    EXPECT_FALSE(processor->getUndoManager().canUndo()); // written, not read back
    // A fresh instance has only the file to go by, so reading -21 instead of -77 proves that the
    // file was overwritten.
    auto other = makeProcessor();
    ASSERT_TRUE(other->getPresetsManager().loadPresetFile(file, nullptr));
    EXPECT_NEAR(Params{*other}.get("floor"), -21.0f, tolerance);

    // Deleted meanwhile: nothing is written, the changes stay marked.
    ASSERT_TRUE(file.deleteFile());
    Params{*processor}.set("floor", -22.0f);
    EXPECT_FALSE(presets.savePreset());
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(presets.isDirty());
}

// An undoable load is one step that carries the parameter values, the current preset file and the
// dirty flag together.
TEST_F(PresetsManagerTest, UndoAndRedoOfALoad)
{
    // The temporary processor lives only until the end of this statement, so the folder is copied
    // out, not referenced.
    const auto folder = AudioPluginAudioProcessor().getPresetsManager().getConfig().userFolder;
    const auto first = folder.getChildFile("first.ovpreset");
    const auto second = folder.getChildFile("second.ovpreset");
    writePreset(first, {{"floor", -90.0f}, {"speed", 20.0f}});
    // This file says freeze 0 while the live value will be 1, so a load that ignored the lock
    // would be noticed.
    writePreset(second, {{"floor", -30.0f}, {"speed", 80.0f}, {"freeze", 0.0f}});

    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    auto& undo = processor->getUndoManager();
    const Params params{*processor};
    ASSERT_TRUE(presets.loadPresetFile(first, nullptr));
    params.set({{"freeze", 1.0f}, {"speed", 33.0f}}); // not yet caught up by the parameter tree
    // Drops what the first load and the edits left behind, so the load below is the step that
    // undo() takes back.
    undo.clearUndoHistory();

    ASSERT_TRUE(presets.loadPresetFile(second, &undo));
    EXPECT_NEAR(params.get("floor"), -30.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 80.0f, tolerance);
    EXPECT_EQ(params.get("freeze"), 1.0f);
    EXPECT_EQ(presets.getCurrentPresetFile(), second);
    EXPECT_FALSE(presets.isDirty());
    ASSERT_TRUE(undo.canUndo());

    // Let the parameter tree catch up between the steps, as it does in a running plug-in.
    pumpFor(700);
    // Undo has to return to the edited state: speed goes from 80 to the 33 set by hand, not to the
    // 20 stored in the first preset.
    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(params.get("floor"), -90.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 33.0f, tolerance); // the state at the load, not an older one
    EXPECT_EQ(params.get("freeze"), 1.0f);
    EXPECT_EQ(presets.getCurrentPresetFile(), first);
    EXPECT_TRUE(presets.isDirty()); // the values undo changes count as changes

    pumpFor(700);
    ASSERT_TRUE(undo.canRedo());
    ASSERT_TRUE(undo.redo());
    EXPECT_NEAR(params.get("floor"), -30.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 80.0f, tolerance);
    EXPECT_EQ(params.get("freeze"), 1.0f);
    EXPECT_EQ(presets.getCurrentPresetFile(), second);
    EXPECT_FALSE(presets.isDirty());

    pumpFor(700);
    // A second undo after the redo gives the same values, so redoing has not replaced the state
    // the step remembers.
    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(params.get("floor"), -90.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 33.0f, tolerance);
}

// The host state names the current preset by a root and a path relative to it, and keeps the dirty
// flag. The parameter values travel in the state itself, so they come back even when the preset
// cannot be named.
TEST_F(PresetsManagerTest, HostChunkCarriesCurrentPresetAndDirtyFlag)
{
    const auto config = AudioPluginAudioProcessor().getPresetsManager().getConfig();
    const auto outside = root.get().getChildFile("elsewhere/x.ovpreset");

    // `root` and `path` are what the host state should contain. A null `root` stands for a preset
    // outside the known folders, for which no root attribute is written.
    struct Case
    {
        juce::File preset;
        bool makeDirty;
        const char* root;
        const char* path;
    };
    const Case cases[] = {{config.userFolder.getChildFile("Sub/a.ovpreset"), false, "USER", "Sub/a.ovpreset"},
                          {config.userFolder.getChildFile("Sub/a.ovpreset"), true, "USER", "Sub/a.ovpreset"},
                          {config.designerFolder.getChildFile("d.ovpreset"), true, "DESIGNER", "d.ovpreset"},
                          {outside, false, nullptr, ""}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preset.getFullPathName() + (c.makeDirty ? " dirty" : " clean"));
        writePreset(c.preset, {{"floor", -60.0f}});

        auto processor = makeProcessor();
        ASSERT_TRUE(processor->getPresetsManager().loadPresetFile(c.preset, nullptr));
        // Dirtied through "speed", so that the check of "floor" at the end holds for clean and
        // dirty cases alike.
        if (c.makeDirty)
            Params{*processor}.set("speed", 55.0f);

        juce::MemoryBlock chunk;
        processor->getStateInformation(chunk);
        const auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), (int)chunk.getSize());
        const auto* lastPreset = xml->getChildByName("lastPreset");
        ASSERT_NE(lastPreset, nullptr);
        // getStringAttribute returns an empty string for an absent attribute as well as for an
        // empty one. The hasAttribute check on the next line tells the two apart.
        EXPECT_EQ(lastPreset->getStringAttribute("root"), c.root != nullptr ? c.root : "");
        EXPECT_EQ(lastPreset->hasAttribute("root"), c.root != nullptr);
        EXPECT_EQ(lastPreset->getStringAttribute("path"), c.path);
        EXPECT_EQ(lastPreset->getBoolAttribute("dirty"), c.makeDirty);

        auto restored = makeProcessor();
        restored->setStateInformation(chunk.getData(), (int)chunk.getSize());
        auto& presets = restored->getPresetsManager();
        // For the file outside the known folders the new instance ends up with no current preset,
        // yet "floor" is still -60.
        EXPECT_EQ(presets.getCurrentPresetFile(), c.root != nullptr ? c.preset : juce::File());
        EXPECT_EQ(presets.isDirty(), c.makeDirty);
        EXPECT_NEAR(Params{*restored}.get("floor"), -60.0f, tolerance);
    }
}

// The default preset is chosen in one instance and picked up by the next, by way of the settings
// file. It counts as the starting state, so there is nothing to undo.
TEST_F(PresetsManagerTest, DefaultPresetAppliesToANewInstanceAndIsNotUndoable)
{
    // Declared outside the block because the file is still needed after the first instance has
    // gone.
    juce::File preset;
    {
        auto processor = makeProcessor();
        auto& presets = processor->getPresetsManager();
        preset = presets.getConfig().factoryFolder.getChildFile("Bright/default.ovpreset");
        writePreset(preset, {{"floor", -70.0f}, {"speed", 90.0f}, {"freeze", 1.0f}});

        // Two refusals come first: a path outside the preset folders, and a file inside them that
        // does not exist.
        EXPECT_FALSE(presets.setAsDefaultPreset(root.get().getChildFile("outside.ovpreset")));
        EXPECT_FALSE(presets.setAsDefaultPreset(preset.getSiblingFile("missing.ovpreset")));
        EXPECT_TRUE(presets.setAsDefaultPreset(preset));
    } // the last instance going writes the settings file

    // Not made with makeProcessor(): the history is cleared between construction and initialise(),
    // so a step found later must come from the start-up load.
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->getUndoManager().clearUndoHistory();
    processor->initialise();
    const Params params{*processor};
    EXPECT_NEAR(params.get("floor"), -70.0f, tolerance);
    EXPECT_NEAR(params.get("speed"), 90.0f, tolerance);
    EXPECT_EQ(params.get("freeze"), 0.0f); // locked: a preset never sets it
    EXPECT_EQ(processor->getPresetsManager().getCurrentPresetFile(), preset);
    EXPECT_FALSE(processor->getPresetsManager().isDirty());

    // Once the parameter tree has caught up, the start-up load must still not be an undo step.
    pumpFor(1200);
    EXPECT_FALSE(processor->getUndoManager().canUndo());
}

// A stored default preset whose path climbs out of its root is ignored, and the instance starts
// with default values and no current preset.
TEST_F(PresetsManagerTest, DefaultPresetOutsideItsRootIsNotLoaded)
{
    const auto config = AudioPluginAudioProcessor().getPresetsManager().getConfig();
    // A file that the escaping references would reach if they were followed.
    const auto escaped = config.userFolder.getParentDirectory().getChildFile("escaped.ovpreset");
    // The file really exists and holds a floor of -33, so the default of -100 seen below means the
    // reference was refused, not that the file was not found.
    writePreset(escaped, {{"floor", -33.0f}});

    // Both paths end one level above the user folder. The second goes down into "Sub" and then up
    // twice, so looking only for a leading ".." would not catch it.
    for (const auto* path : {"../escaped.ovpreset", "Sub/../../escaped.ovpreset"})
    {
        SCOPED_TRACE(path);
        {
            // The block ends this instance before the next one is created, so the altered setting
            // is in place when the new processor starts up.
            AudioPluginAudioProcessor writer;
            juce::XmlElement element("defaultPreset");
            element.setAttribute("root", "USER");
            element.setAttribute("path", path);
            writer.getGlobalSettings().setProperty("defaultPreset", element.toString());
        }
        auto processor = makeProcessor();
        EXPECT_NEAR(Params{*processor}.get("floor"), -100.0f, tolerance); // the parameter's default
        EXPECT_EQ(processor->getPresetsManager().getCurrentPresetFile(), juce::File());
    }
}

TEST_F(PresetsManagerTest, CopyAndPasteThroughTheClipboard)
{
    auto source = makeProcessor();
    // The manager takes ownership on the next line. The raw pointer is kept to look at the text,
    // and is valid only as long as the manager holds the fake.
    auto* clipboard = new FakeClipboard();
    source->getPresetsManager().setClipboard(std::unique_ptr<FakeClipboard>(clipboard));
    Params{*source}.set({{"floor", -55.0f}, {"speed", 12.0f}});
    ASSERT_TRUE(source->getPresetsManager().copyStateToClipboard());

    const auto copied = juce::parseXML(clipboard->text);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getTagName(), "Kelo");
    EXPECT_EQ(copied->getChildByName("Settings"), nullptr);
    EXPECT_TRUE(clipboard->text.startsWith("<?xml"));

    auto target = makeProcessor();
    auto& presets = target->getPresetsManager();
    const auto current = presets.getConfig().userFolder.getChildFile("current.ovpreset");
    writePreset(current, {{"floor", -99.0f}});
    ASSERT_TRUE(presets.loadPresetFile(current, nullptr));
    auto* targetClipboard = new FakeClipboard();
    presets.setClipboard(std::unique_ptr<FakeClipboard>(targetClipboard));

    // Nothing usable on the clipboard: nothing changes, the preset stays clean.
    const juce::String unusable[] = {
        "", "plain text", clipboard->text.substring(0, clipboard->text.length() / 2),
        clipboard->text.replace("<Kelo ", "<OtherPlugin ").replace("</Kelo>", "</OtherPlugin>")};
    // The texts are, in turn, empty, not XML, XML cut off half-way, and well-formed XML with
    // another plug-in's root tag. Each has to be refused without touching the loaded preset.
    for (const auto& text : unusable)
    {
        targetClipboard->text = text;
        EXPECT_FALSE(presets.pasteStateFromClipboard()) << text;
        EXPECT_NEAR(Params{*target}.get("floor"), -99.0f, tolerance);
        EXPECT_FALSE(presets.isDirty());
    }

    targetClipboard->text = clipboard->text;
    ASSERT_TRUE(presets.pasteStateFromClipboard());
    EXPECT_NEAR(Params{*target}.get("floor"), -55.0f, tolerance);
    EXPECT_NEAR(Params{*target}.get("speed"), 12.0f, tolerance);
    // Pasting replaces the values but not the current file, so the result counts as unsaved
    // changes to that preset.
    EXPECT_TRUE(presets.isDirty());
    EXPECT_EQ(presets.getCurrentPresetFile(), current);
}

// Follows several dialogs in a row, since the start folder of one depends on where earlier saves
// went. The fake chooser records each launch, and finish() plays the user's answer.
TEST_F(PresetsManagerTest, SavePresetAsThroughTheChooser)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    auto& undo = processor->getUndoManager();
    auto* chooser = new FakeChooser();
    presets.setFileChooser(std::unique_ptr<FakeChooser>(chooser));
    const auto& config = presets.getConfig();
    const auto mine = config.userFolder.getChildFile("Mine");
    mine.createDirectory();

    // Collects the callback's file and success flag for each finished dialog, so a missing or
    // repeated call would show in the size.
    std::vector<std::pair<juce::File, bool>> results;
    const auto record = [&results](const juce::File& f, bool written) { results.emplace_back(f, written); };

    // A fresh instance starts in the user folder.
    presets.savePresetAs(true, record);
    ASSERT_EQ(chooser->launches.size(), 1u);
    EXPECT_EQ(chooser->launches[0].title, "save...");
    EXPECT_EQ(chooser->launches[0].pattern, "*.ovpreset");
    EXPECT_EQ(chooser->launches[0].flags, 2 | 4 | 128);
    EXPECT_EQ(chooser->launches[0].startFolder, config.userFolder);

    Params{*processor}.set("floor", -44.0f);
    // Cleared while the dialog is still open, so the undo step expected after finish() has to come
    // from the save.
    undo.clearUndoHistory();
    const auto saved = mine.getChildFile("x.ovpreset");
    chooser->finish(saved);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].second);
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(presets.getCurrentPresetFile(), saved);
    EXPECT_FALSE(presets.isDirty());
    ASSERT_TRUE(undo.canUndo()); // read back through an undoable load

    // Undoing that read-back keeps the new file current and the values as saved.
    undo.undo();
    EXPECT_EQ(presets.getCurrentPresetFile(), saved);
    EXPECT_NEAR(Params{*processor}.get("floor"), -44.0f, tolerance);

    // Next dialog: the folder of the last save inside the user folder.
    presets.savePresetAs(true, record);
    EXPECT_EQ(chooser->launches.back().startFolder, mine);

    // A save outside the user folder leaves that folder remembered.
    const auto factoryFile = config.factoryFolder.getChildFile("f.ovpreset");
    chooser->finish(factoryFile);
    EXPECT_TRUE(factoryFile.existsAsFile());
    presets.savePresetAs(true, record);
    EXPECT_EQ(chooser->launches.back().startFolder, mine);

    // Cancelling writes nothing and changes nothing.
    chooser->finish(juce::File());
    // An empty file stands for a cancelled dialog. The callback is still called, with the empty
    // file and false.
    EXPECT_EQ(results.back(), std::make_pair(juce::File(), false));
    EXPECT_EQ(presets.getCurrentPresetFile(), factoryFile);

    // Without the remembered folder: the current user preset's folder, else the user folder.
    mine.deleteRecursively();
    presets.savePresetAs(true, record);
    EXPECT_EQ(chooser->launches.back().startFolder, config.userFolder); // current is a factory preset
    const auto other = config.userFolder.getChildFile("Other/z.ovpreset");
    // An empty map sets nothing, so this preset holds the defaults; only its folder matters here.
    writePreset(other, {});
    ASSERT_TRUE(presets.loadPresetFile(other, nullptr));
    presets.savePresetAs(true, record);
    EXPECT_EQ(chooser->launches.back().startFolder, other.getParentDirectory());
}

// The extension is added to what was typed, never put in place of a part of it, and one already
// there is recognised whatever its case.
TEST_F(PresetsManagerTest, SavePresetAsAddsTheExtensionTheDialogLeftOut)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    auto* chooser = new FakeChooser();
    presets.setFileChooser(std::unique_ptr<FakeChooser>(chooser));
    const auto folder = presets.getConfig().userFolder;

    struct Case
    {
        const char* typed;
        const char* written;
    };
    // "Warm.v2" becomes "Warm.v2.ovpreset": ".v2" belongs to the name and is not replaced.
    // "Loud.OVPRESET" already counts as a preset and keeps its spelling.
    const Case cases[] = {{"Warm", "Warm.ovpreset"},
                          {"Warm.v2", "Warm.v2.ovpreset"},
                          {"Cold.ovpreset", "Cold.ovpreset"},
                          {"Loud.OVPRESET", "Loud.OVPRESET"}};

    for (const auto& c : cases)
    {
        juce::File reported;
        // The callback refers to a variable of this loop pass. That works because finish() is
        // called, and the result read, before the pass ends.
        presets.savePresetAs(true, [&reported](const juce::File& file, bool) { reported = file; });
        chooser->finish(folder.getChildFile(c.typed));

        const auto expected = folder.getChildFile(c.written);
        EXPECT_TRUE(expected.existsAsFile()) << c.typed;
        EXPECT_TRUE(presets.isPresetFile(expected)) << c.typed;
        EXPECT_EQ(presets.getCurrentPresetFile(), expected) << c.typed;
        EXPECT_EQ(reported, expected) << c.typed;
        // Where the name already had the extension, the typed file is the expected one and must
        // exist, so this check is left out.
        if (juce::String(c.typed) != c.written)
        {
            EXPECT_FALSE(folder.getChildFile(c.typed).exists()) << c.typed;
        }
    }

    // All of them are presets, and nothing else was written.
    const auto files = folder.findChildFiles(juce::File::findFiles, false);
    // One file for each of the four cases; a leftover temporary or a copy without the extension
    // would raise the count.
    EXPECT_EQ(files.size(), 4);
    for (const auto& file : files)
        EXPECT_TRUE(presets.isPresetFile(file)) << file.getFileName();
}

// A load that fails must have no effect at all: the same state, current preset, dirty flag and
// undo history, and no call to a listener.
TEST_F(PresetsManagerTest, RefusedFilesLeaveEverythingAsItWas)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    auto& undo = processor->getUndoManager();
    const auto folder = presets.getConfig().userFolder;
    const auto good = folder.getChildFile("good.ovpreset");
    writePreset(good, {{"floor", -77.0f}});
    const auto goodText = good.loadFileAsString();

    const auto make = [&folder](const char* name, const juce::String& content)
    {
        const auto file = folder.getChildFile(name);
        file.replaceWithText(content);
        return file;
    };
    juce::MemoryBlock garbage(300);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random(7).fillBitsRandomly(garbage.getData(), garbage.getSize());
    const auto binary = folder.getChildFile("binary.ovpreset");
    binary.replaceWithData(garbage.getData(), garbage.getSize());
    const auto folderNamedLikeAPreset = folder.getChildFile("folder.ovpreset");
    folderNamedLikeAPreset.createDirectory();

    const juce::File refused[] = {
        make("truncated.ovpreset", goodText.substring(0, goodText.length() / 2)),
        make("empty.ovpreset", ""),
        binary,
        make("foreign.ovpreset",
             goodText.replace("<Kelo ", "<OtherPlugin ").replace("</Kelo>", "</OtherPlugin>")),
        folderNamedLikeAPreset,
        folder.getChildFile("missing.ovpreset"),
    };

    ASSERT_TRUE(presets.loadPresetFile(good, nullptr));
    // Leaves the preset dirty on purpose, so a refused load that wrongly cleared the flag would be
    // noticed.
    Params{*processor}.set("speed", 61.0f);
    Recorder recorder;
    ScopedListener listening(presets, recorder);
    // Taken before the history is emptied, so that steps made by creating the state are forgotten
    // too.
    const auto before = chunkText(*processor);
    settleUndoHistory(*processor);

    for (const auto& file : refused)
    {
        SCOPED_TRACE(file.getFileName());
        EXPECT_FALSE(presets.loadPresetFile(file, nullptr));
        EXPECT_FALSE(presets.loadPresetFile(file, &undo));
        // The action itself has to report failure, because juce::UndoManager discards an action
        // whose perform() returns false instead of keeping it as a step.
        EXPECT_FALSE(ov::pluginCore::LoadPresetFileAction(*processor, presets, file).perform());

        EXPECT_EQ(chunkText(*processor), before);
        EXPECT_EQ(presets.getCurrentPresetFile(), good);
        EXPECT_TRUE(presets.isDirty());
        EXPECT_FALSE(undo.canUndo());
    }
    EXPECT_TRUE(recorder.loaded.empty());
    EXPECT_TRUE(recorder.dirtyCalls.empty());
}

// Values from a file are fitted to the parameter's range: 500 becomes 0, -1000 becomes -140, and
// mode 7 becomes 1. A parameter the file leaves out keeps its live value.
TEST_F(PresetsManagerTest, OutOfRangeValuesAreSnappedAndUnknownIdsIgnored)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    const Params params{*processor};
    // Speed is removed from the file below, so this 25 has to survive the load.
    params.set("speed", 25.0f);

    // floor and ceiling span -140..0 dB, mode has the two choices 0 and 1, speed is missing.
    auto state = processor->createStateXml(false);
    auto* paramsXml = state->getChildByName("PARAMS");
    paramsXml->getChildByAttribute("id", "floor")->setAttribute("value", 500.0);
    paramsXml->getChildByAttribute("id", "ceiling")->setAttribute("value", -1000.0);
    paramsXml->getChildByAttribute("id", "mode")->setAttribute("value", 7.0);
    // The second argument makes removeChildElement delete the element as well as detach it.
    paramsXml->removeChildElement(paramsXml->getChildByAttribute("id", "speed"), true);
    auto* unknown = paramsXml->createNewChildElement("PARAM");
    unknown->setAttribute("id", "noSuchParameter");
    unknown->setAttribute("value", 3.0);
    const auto file = presets.getConfig().userFolder.getChildFile("odd.ovpreset");
    ASSERT_TRUE(file.replaceWithText(PresetsManager::toPresetText(*state)));

    ASSERT_TRUE(presets.loadPresetFile(file, nullptr));
    EXPECT_EQ(params.get("floor"), 0.0f);
    EXPECT_EQ(params.get("ceiling"), -140.0f);
    EXPECT_EQ(params.get("mode"), 1.0f);
    EXPECT_NEAR(params.get("speed"), 25.0f, tolerance);
    EXPECT_EQ(processor->getParameterState().getParameter("noSuchParameter"), nullptr);
}

// Whatever makes a write fail, the caller gets false, the earlier file keeps its content and the
// unsaved edit stays in the processor.
TEST_F(PresetsManagerTest, FailedWritesAreReportedAndKeepThePreviousFile)
{
    const auto userFolder = AudioPluginAudioProcessor().getPresetsManager().getConfig().userFolder;
    const auto folder = userFolder.getChildFile("Target");
    const auto good = folder.getChildFile("good.ovpreset");
    writePreset(good, {{"floor", -77.0f}});
    const auto goodBytes = good.loadFileAsString();

    const auto regularFile = userFolder.getChildFile("plain.txt");
    regularFile.replaceWithText("not a folder");
    const auto readOnly = userFolder.getChildFile("ReadOnly");
    readOnly.createDirectory();
    readOnly.setReadOnly(true);
    // Written as the user of a real session: permissions do not stop the superuser.
    kelotest::ScopedUnprivilegedUser ordinaryUser(root.get());
    ASSERT_TRUE(ordinaryUser.holds());
    // Confirms that the folder really refuses writes. If this write succeeded, the read-only case
    // below would prove nothing.
    ASSERT_FALSE(readOnly.getChildFile("probe").replaceWithText("x"));

    // `writer` is a factory because each case needs its own object to hand over. When it is empty,
    // the manager keeps the writer it already has and the target path causes the failure.
    struct Case
    {
        const char* name;
        juce::File target;
        std::function<std::unique_ptr<ov::pluginCore::PresetFileWriter>()> writer;
    };
    std::vector<Case> cases = {
        {"missing folder", userFolder.getChildFile("Missing/x.ovpreset"), nullptr},
        {"parent is a file", regularFile.getChildFile("x.ovpreset"), nullptr},
        {"target is a folder", folder, nullptr},
        {"disk full at once", good, [] { return std::make_unique<FailingWriter>(0); }},
        {"disk full half-way", good,
         [&] { return std::make_unique<FailingWriter>((size_t)goodBytes.length() / 2); }},
        {"read-only folder", readOnly.getChildFile("x.ovpreset"), nullptr},
    };
    // Linux provides this device, on which writes fail for lack of space. Where it does not exist,
    // the case is left out.
    if (juce::File("/dev/full").exists())
        cases.push_back(
            {"no space left on device", good, [] { return std::make_unique<FullDeviceWriter>(); }});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto processor = makeProcessor();
        auto& presets = processor->getPresetsManager();
        if (c.writer)
            presets.setFileWriter(c.writer());
        ASSERT_TRUE(presets.loadPresetFile(good, nullptr));
        Params{*processor}.set("floor", -12.0f);
        // Without this, the edit above could leave an undo step behind and spoil the canUndo()
        // check.
        settleUndoHistory(*processor);
        Recorder recorder;
        ScopedListener listening(presets, recorder);

        // Both values of the second argument are tried, as a failed write must leave the processor
        // alone either way.
        EXPECT_FALSE(presets.writePresetFile(c.target, true));
        EXPECT_FALSE(presets.writePresetFile(c.target, false));
        // savePreset() writes to the current file, which is `good` in all cases. Only the cases
        // aimed at that file make such a write fail; in the others it could succeed and change the
        // bytes compared below.
        if (c.target == good)
        {
            EXPECT_FALSE(presets.savePreset());
        }

        EXPECT_TRUE(presets.isDirty());
        EXPECT_EQ(presets.getCurrentPresetFile(), good);
        EXPECT_NEAR(Params{*processor}.get("floor"), -12.0f, tolerance); // nothing reloaded over it
        EXPECT_FALSE(processor->getUndoManager().canUndo());
        EXPECT_TRUE(recorder.loaded.empty());
        EXPECT_TRUE(recorder.dirtyCalls.empty());
        EXPECT_EQ(good.loadFileAsString(), goodBytes);
        EXPECT_EQ(entriesOf(folder), juce::StringArray{"good.ovpreset"}); // no temporary left behind
        // Limited to targets named x.ovpreset, since the other targets, the folder and the good
        // preset, exist from the start.
        EXPECT_FALSE(c.target.getFileName() == "x.ovpreset" && c.target.exists());
    }

    // Makes the folder writable again before the fixture's temporary files are torn down.
    readOnly.setReadOnly(false);
}

TEST_F(PresetsManagerTest, SaveAsReportsAFailedWrite)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    auto* chooser = new FakeChooser();
    presets.setFileChooser(std::unique_ptr<FakeChooser>(chooser));
    presets.setFileWriter(std::make_unique<FailingWriter>(10));
    Params{*processor}.set("floor", -12.0f);

    // Starts as true, so the false expected below can only have been set by the callback.
    bool reported = true;
    presets.savePresetAs(true, [&reported](const juce::File&, bool written) { reported = written; });
    const auto target = presets.getConfig().userFolder.getChildFile("new.ovpreset");
    chooser->finish(target);

    EXPECT_FALSE(reported);
    EXPECT_FALSE(target.exists());
    EXPECT_TRUE(presets.isDirty());
    // The chosen file becomes current only when it has been written; this instance had no preset
    // before and still has none.
    EXPECT_EQ(presets.getCurrentPresetFile(), juce::File());
}

// The flag itself changes at once on whichever thread sets it, but listeners hear of it later, on
// the message thread.
TEST_F(PresetsManagerTest, DirtyFlagRaisedOffTheMessageThreadIsReportedOnIt)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    Recorder recorder;
    ScopedListener listening(presets, recorder);

    // Host automation: parameter changes on another thread, many of them.
    std::thread automation(
        [&processor]
        {
            const Params params{*processor};
            for (int i = 0; i < 50; ++i)
                params.set("speed", (float)i);
        });
    // While join() blocks, the message loop does not run, so the flag can be checked before a
    // listener could have been told.
    automation.join();

    EXPECT_TRUE(presets.isDirty());
    EXPECT_TRUE(recorder.dirtyCalls.empty()); // not told on the automation thread
    ASSERT_TRUE(pumpUntil([&] { return !recorder.dirtyCalls.empty(); }));
    pumpFor(200);
    // Fifty parameter changes lead to one report. The extra pumping before this line gives any
    // repeated report time to arrive.
    EXPECT_EQ(recorder.dirtyCalls, std::vector<bool>{true});

    // Cleared from another thread, raised again on the message thread: each change once, in order.
    std::thread([&presets] { presets.setDirty(false); }).join();
    // The clear has to be reported before the flag is raised again: going from true to false and
    // back between two polls would look like no change.
    ASSERT_TRUE(pumpUntil([&] { return recorder.dirtyCalls.size() == 2; }));
    presets.setDirty(true);
    // Setting the same value again is no change, so the two calls add only one entry to the list.
    presets.setDirty(true);
    pumpFor(200);
    EXPECT_EQ(recorder.dirtyCalls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(recorder.offMessageThreadCalls.load(), 0);
}

// The poll starts with the first listener and stops with the last, and a listener hears only of
// changes made after it was added.
TEST_F(PresetsManagerTest, TheDirtyFlagIsPolledOnlyWhileSomeoneListens)
{
    auto processor = makeProcessor();
    auto& presets = processor->getPresetsManager();
    EXPECT_FALSE(presets.isWatchingDirtyFlag()) << "an instance nobody watches wakes nobody";

    // Dirty before anyone listens: a listener starts from the flag as it finds it.
    std::thread([&presets] { presets.setDirty(true); }).join();
    Recorder recorder;
    {
        // The block limits the listener's life: it is removed at the closing brace, and that is
        // what stops the poll.
        ScopedListener listening(presets, recorder);
        EXPECT_TRUE(presets.isWatchingDirtyFlag());
        pumpFor(150);
        EXPECT_TRUE(recorder.dirtyCalls.empty()) << "nothing changed since it came";

        std::thread([&presets] { presets.setDirty(false); }).join();
        ASSERT_TRUE(pumpUntil([&] { return !recorder.dirtyCalls.empty(); }));
        // The first report is false. The earlier true was set before the listener came and is
        // never passed on to it.
        EXPECT_EQ(recorder.dirtyCalls, std::vector<bool>{false});
    }
    EXPECT_FALSE(presets.isWatchingDirtyFlag()) << "the last listener gone, the poll stops";
}
