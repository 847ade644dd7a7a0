// The settings panel's presets menu, built from a real folder tree in a temporary data root.

#include "PresetsTestSupport.h"
#include "SettingsPanelTestSupport.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "framework/presets/PresetsManager.h"

#include "X11AtomGuard.h"
#include "support/ScopedUnprivilegedUser.h"

#include <gtest/gtest.h>

using namespace settingstest;
using kelotest::HostGestureLog;

namespace
{
/** One line per item: id, text, "(off)" when disabled, "[x]" when ticked; sub-menus as "> title" with
    their items indented below. */
void describe(const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator is not recursive, so it visits one level only. Sub-menus are entered by the
    // explicit recursion below, which is what lets each level know its own indentation.
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            // A separator has no id or text worth printing; without the early continue it would
            // come out as an item line with an empty title.
            lines.add(indent + "---");
            continue;
        }
        juce::String line = indent;
        // A sub-menu title shows "> " in place of its id, because choosing it returns no result of
        // its own. A file reads "7 in-a" and its folder "> a".
        line << (item.subMenu != nullptr ? juce::String("> ") : juce::String(item.itemID) + " ") << item.text;
        if (!item.isEnabled)
            line << " (off)";
        if (item.isTicked)
            line << " [x]";
        lines.add(line);
        // Each level adds two spaces, so a preset in Deep/Er below "Presets" ends up with six: "
        // 11 bottom".
        if (item.subMenu != nullptr)
            describe(*item.subMenu, lines, indent + "  ");
    }
}

juce::StringArray describe(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe(menu, lines);
    return lines;
}

juce::String joined(const juce::StringArray& lines)
{
    // The leading newline puts both lists of a failed comparison at the start of a line, so that
    // their columns match.
    return "\n" + lines.joinIntoString("\n");
}

struct PresetsMenuTest : PanelFixture
{
    ov::pluginCore::PresetsManager& presets() { return processor->getPresetsManager(); }
    juce::File userFolder() { return presets().getConfig().userFolder; }
    juce::File initFile() { return presets().getConfig().initPresetFile; }

    /** The shipped initial preset, where the product looks for it. */
    void installInitPreset()
    {
        // The copy does not create missing folders, and in a fresh data root the product's folder
        // may not exist yet.
        initFile().getParentDirectory().createDirectory();
        // An ASSERT in a helper returns from the helper only. The calling test goes on, though it
        // is already marked as failed.
        ASSERT_TRUE(
            juce::File(KELO_FACTORY_PRESETS_DIR).getChildFile("Init.ovpreset").copyFileTo(initFile()));
    }

    /** A real preset of this plug-in, written by another instance with the given values. */
    void writePreset(const juce::File& file, const std::map<juce::String, float>& values)
    {
        // A second processor writes the file, so the parameters, undo history and current preset
        // of the one under test stay as they were.
        auto author = makeProcessor();
        for (const auto& [id, value] : values)
            setValue(*author, id, value);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(author->getPresetsManager().writePresetFile(file, false)) << file.getFullPathName();
    }

    static void touch(const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // The content is no preset at all, which is enough where only names and places count.
        // Tests that load a file need writePreset() instead.
        ASSERT_TRUE(file.replaceWithText("<not read by the menu/>"));
    }

    /** Lets the parameter tree catch up with the parameters, then forgets the undo steps that made. */
    void settleUndoHistory()
    {
        (void)processor->createStateXml(false);
        processor->getUndoManager().clearUndoHistory();
    }

    int idOf(const juce::String& text)
    {
        // Searches all levels and returns the first item with this text. Items with a sub-menu are
        // passed over, so a folder of the same name cannot be taken for a preset. The result is 0
        // when nothing matches, which is also the result of a dismissed menu, so callers check for
        // at least 7.
        juce::PopupMenu::MenuItemIterator it(editor->panel.getPresetsMenu(), true);
        while (it.next())
            if (it.getItem().text == text && it.getItem().subMenu == nullptr)
                return it.getItem().itemID;
        return 0;
    }
};
} // namespace

TEST_F(PresetsMenuTest, WithoutPresetsOnlyTheFixedItems)
{
    auto& panel = openPanel();
    panel.createPresetsMenu();
    // With no current preset there is nothing to save over or to make the default, so items 1 and
    // 4 are off. Id 3 is absent because it belongs to "Init": ids are tied to commands, not to
    // positions, and do not move up when an item is left out.
    EXPECT_EQ(joined(describe(panel.getPresetsMenu())),
              joined({"1 Save (off)", "2 Save as...", "---", "4 Set Preset as Default (off)", "---",
                      "6 Manual", "---"}));
    // Presets are numbered straight after the last fixed id, 6. A preset's place in
    // getPresetMenuFiles() is therefore its id minus 7.
    EXPECT_EQ(panel.getFirstPresetItemId(), 7);
    EXPECT_TRUE(panel.getPresetMenuFiles().isEmpty());

    // With the initial preset in place, "Init" follows; while it is current it cannot be the default.
    installInitPreset();
    presets().setCurrentPresetFile(initFile());
    // The menu is built again on the same panel. The expected text holds each item once, so a
    // build has to replace the earlier content rather than add to it.
    panel.createPresetsMenu();
    EXPECT_EQ(joined(describe(panel.getPresetsMenu())),
              joined({"1 Save (off)", "2 Save as...", "---", "4 Set Preset as Default (off)", "3 Init", "---",
                      "6 Manual", "---"}));
}

TEST_F(PresetsMenuTest, UserFolderTreeInNaturalOrderWithTicks)
{
    const auto user = userFolder();
    // The names cover the sorting and filtering rules: A9 comes before A10 because digits compare
    // as numbers, case is ignored, folders are mixed in among files, and "x.y" loses only its last
    // extension. The hidden file and the two files of other types must not appear.
    for (const char* name :
         {"b.ovpreset", "A10.ovpreset", "A9.ovpreset", "x.y.ovpreset", "a/in-a.ovpreset", "Live/set.ovpreset",
          ".hidden.ovpreset", "notes.txt", "a/readme.md", "Deep/Er/bottom.ovpreset"})
        touch(user.getChildFile(name));
    // A folder without presets gets no sub-menu, whether it is empty or, like "onlyText" below,
    // holds only other files.
    ASSERT_TRUE(user.getChildFile("empty").createDirectory());
    touch(user.getChildFile("onlyText").getChildFile("t.txt"));
    // A link back up to the user folder: followed once, and the walk ends there.
    ASSERT_EQ(symlink(user.getFullPathName().toRawUTF8(),
                      user.getChildFile("Live").getChildFile("loop").getFullPathName().toRawUTF8()),
              0);
    // A link to a folder of presets elsewhere is followed.
    touch(root.get().getChildFile("elsewhere").getChildFile("far.ovpreset"));
    // The sub-menu takes the name of the link, "linked", and not that of its target, "elsewhere".
    ASSERT_EQ(symlink(root.get().getChildFile("elsewhere").getFullPathName().toRawUTF8(),
                      user.getChildFile("linked").getFullPathName().toRawUTF8()),
              0);

    auto& panel = openPanel();
    // The current preset lies one folder down, so that the tick is expected both on the file and
    // on the "Live" title leading to it.
    const auto current = user.getChildFile("Live").getChildFile("set.ovpreset");
    presets().setCurrentPresetFile(current);
    panel.createPresetsMenu();

    // Ids are given depth first, in the order shown: the file inside "a" gets 7 before A9 on the
    // level above gets 8. "Init" is missing since its file was not installed, and "Live" lists
    // nothing but "set", so the loop link leaves no trace.
    EXPECT_EQ(joined(describe(panel.getPresetsMenu())),
              joined({"1 Save",     "2 Save as...", "---",          "4 Set Preset as Default",
                      "---",        "6 Manual",     "---",          "> Presets",
                      "  > a",      "    7 in-a",   "  8 A9",       "  9 A10",
                      "  10 b",     "  > Deep",     "    > Er",     "      11 bottom",
                      "  > linked", "    12 far",   "  > Live [x]", "    13 set [x]",
                      "  14 x.y"}));

    const auto& files = panel.getPresetMenuFiles();
    ASSERT_EQ(files.size(), 8);
    // The list runs parallel to the ids: "b" has id 10 and so sits at index 10 - 7 = 3, and "far"
    // with id 12 at index 5.
    EXPECT_EQ(files[0], user.getChildFile("a/in-a.ovpreset"));
    EXPECT_EQ(files[3], user.getChildFile("b.ovpreset"));
    // Compared by name only, which leaves open whether the stored path runs through the link or
    // through its target.
    EXPECT_EQ(files[5].getFileName(), "far.ovpreset");
    EXPECT_EQ(files[13 - 7], current);
}

TEST_F(PresetsMenuTest, SaveOnlyForWritableUserPresets)
{
    installInitPreset();
    const auto userPreset = userFolder().getChildFile("mine.ovpreset");
    const auto factoryPreset = presets().getConfig().factoryFolder.getChildFile("Bright.ovpreset");
    touch(userPreset);
    touch(factoryPreset);
    auto& panel = openPanel();

    auto itemEnabled = [&](int id)
    {
        // Enabled states are settled while the menu is built, so every query builds it anew for
        // the preset that is current at that moment.
        panel.createPresetsMenu();
        juce::PopupMenu::MenuItemIterator it(panel.getPresetsMenu());
        while (it.next())
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;
        // ASSERT macros return without a value and cannot be used in a lambda that returns bool,
        // hence the recorded failure and the explicit return.
        ADD_FAILURE() << "no item " << id;
        return false;
    };

    struct Case
    {
        juce::File current;
        bool save;
        bool setDefault;
    };
    // A user preset can be saved and made the default; a factory preset can only be made the
    // default; the initial preset and "no preset" allow neither.
    for (const auto& c : {Case{userPreset, true, true}, Case{factoryPreset, false, true},
                          Case{initFile(), false, false}, Case{juce::File(), false, false}})
    {
        presets().setCurrentPresetFile(c.current);
        EXPECT_EQ(itemEnabled(1), c.save) << c.current.getFullPathName();
        EXPECT_EQ(itemEnabled(4), c.setDefault) << c.current.getFullPathName();
        // "Save as..." and "Init" do not depend on the current preset, so they stay enabled in all
        // four cases, even while the initial preset is itself current.
        EXPECT_TRUE(itemEnabled(2));
        EXPECT_TRUE(itemEnabled(3));
    }
}

TEST_F(PresetsMenuTest, SaveDisabledForAReadOnlyUserPreset)
{
    const auto locked = userFolder().getChildFile("locked.ovpreset");
    const auto open = userFolder().getChildFile("open.ovpreset");
    touch(locked);
    touch(open);
    ASSERT_TRUE(locked.setReadOnly(true));
    auto& panel = openPanel();

    {
        // Asked as the user of a real session: the superuser may write any file.
        kelotest::ScopedUnprivilegedUser ordinaryUser(root.get());
        ASSERT_TRUE(ordinaryUser.holds());
        // Checks the premise: if the file could still be written here, a disabled "Save" would say
        // nothing about permissions.
        ASSERT_FALSE(locked.hasWriteAccess());
        // The writable file is the control case. It shows that "Save" is off because of the file's
        // permissions and not because of the changed user.
        for (const auto& [preset, saveEnabled] : {std::pair{open, true}, std::pair{locked, false}})
        {
            presets().setCurrentPresetFile(preset);
            panel.createPresetsMenu();
            juce::PopupMenu::MenuItemIterator it(panel.getPresetsMenu());
            // "Save" is the first item of the menu, so a single step of the iterator reaches it.
            ASSERT_TRUE(it.next());
            EXPECT_EQ(it.getItem().itemID, 1);
            EXPECT_EQ(it.getItem().isEnabled, saveEnabled) << preset.getFileName();
        }
    }
    // Write access is given back only after the scoped user has ended, so the change is made with
    // the rights the test started with.
    locked.setReadOnly(false);
}

TEST_F(PresetsMenuTest, AaxBuildHasNoSetAsDefault)
{
    // A processor takes its wrapper type when it is constructed and keeps it, so the fixture's
    // instance has to be replaced. This comes before openPanel(), whose editor belongs to the
    // processor.
    processor.reset();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_AAX);
    processor = makeProcessor();
    // The type applies to each processor created afterwards on this thread, so it is put back at
    // once; otherwise later instances would be AAX ones as well.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ(processor->wrapperType, juce::AudioProcessor::wrapperType_AAX);

    installInitPreset();
    auto& panel = openPanel();
    panel.createPresetsMenu();
    // Only item 4 is gone. "Init" keeps its id 3 and "Manual" its id 6, so results are handled
    // alike in all formats.
    EXPECT_EQ(joined(describe(panel.getPresetsMenu())),
              joined({"1 Save (off)", "2 Save as...", "---", "3 Init", "---", "6 Manual", "---"}));
}

TEST_F(PresetsMenuTest, InitResetsAllButTheColourMapInOneUndoStep)
{
    installInitPreset();
    auto& panel = openPanel();
    setValue(*processor, "floor", -40.0f);
    setValue(*processor, "speed", 77.0f);
    setValue(*processor, "colourMap", 9.0f);
    // The changes made so far must be delivered and then forgotten. Otherwise they could join the
    // history, and the check for exactly one undo step would fail.
    kelotest::pumpPendingMessages();
    settleUndoHistory();
    // The log starts after the setup, so it holds only what choosing "Init" sends to the host.
    HostGestureLog log(*processor);

    panel.handlePresetsMenuResult(3, {});
    const auto& floorParam = param(*processor, "floor");
    // getDefaultValue() is normalised, while valueOf() is compared in real units, so the default
    // is converted first.
    EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), floorParam.convertFrom0to1(floorParam.getDefaultValue()));
    const auto& speedParam = param(*processor, "speed");
    EXPECT_FLOAT_EQ(valueOf(*processor, "speed"), speedParam.convertFrom0to1(speedParam.getDefaultValue()));
    EXPECT_FLOAT_EQ(valueOf(*processor, "colourMap"), 9.0f);
    // The map goes back within a gesture of its own, so that the host records it as one change.
    const auto events = log.events("colourMap");
    ASSERT_GE(events.size(), 3u) << events;
    // The log is cut at its first 'B', so that changes reported before the gesture begins are not
    // counted against it. If there were no 'B', substr() would throw and the test would fail.
    EXPECT_TRUE(HostGestureLog::isOneGesture(events.substr(events.find('B')))) << events;
    EXPECT_EQ(presets().getCurrentPresetFile(), initFile());

    // One undo brings back everything as it was.
    kelotest::pumpMessagesFor(100);
    // The wait above gives the parameter tree time to take over the new values; undo works on that
    // tree and not on the parameters directly.
    auto& undo = processor->getUndoManager();
    ASSERT_TRUE(undo.canUndo());
    ASSERT_TRUE(undo.undo());
    EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), -40.0f);
    EXPECT_FLOAT_EQ(valueOf(*processor, "speed"), 77.0f);
    EXPECT_FLOAT_EQ(valueOf(*processor, "colourMap"), 9.0f);
    // Nothing is left to undo, which proves that the load and the restored colour map share one
    // step.
    EXPECT_FALSE(undo.canUndo());

    // Without the initial preset, "Init" does nothing.
    ASSERT_TRUE(initFile().deleteFile());
    setValue(*processor, "floor", -50.0f);
    panel.handlePresetsMenuResult(3, {});
    EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), -50.0f);
}

TEST_F(PresetsMenuTest, ManualOpensTheVersionedPageThroughTheSeam)
{
    juce::Array<juce::URL> opened;
    // The override lasts until the end of the test. Its lambda refers to "opened", which is
    // declared earlier and so outlives it.
    const ov::pluginCore::WebPageOpener::ScopedOverride noBrowser(
        [&](const juce::URL& url)
        {
            opened.add(url);
            return true;
        });
    auto& panel = openPanel();
    panel.handlePresetsMenuResult(6, {});
    ASSERT_EQ(opened.size(), 1);
    // With "true" the address includes its query, which is where the version is found. The release
    // notes address below is taken without one, as it serves only as a prefix.
    const auto address = opened[0].toString(true);
    const auto version = processor->getVersionString(true);
    // The compact version has no blanks, so it can stand in the address without being escaped.
    EXPECT_FALSE(version.containsAnyOf(" \t"));
    EXPECT_TRUE(address.endsWith("manual.html?s=kelo&v=" + version)) << address;
    EXPECT_TRUE(address.startsWith(juce::URL(processor->getReleaseNotesUrl()).toString(false))) << address;

    // Dismissing the menu does nothing at all.
    panel.handlePresetsMenuResult(0, {});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PresetsMenuTest, PresetItemsLoadTheirFileInOneUndoStep)
{
    writePreset(userFolder().getChildFile("A9.ovpreset"), {{"floor", -90.0f}});
    writePreset(userFolder().getChildFile("A10.ovpreset"), {{"floor", -20.0f}});
    writePreset(userFolder().getChildFile("Live/b.ovpreset"), {{"floor", -60.0f}});
    auto& panel = openPanel();
    // -45 differs from the values in all three presets, so every load has a visible effect.
    setValue(*processor, "floor", -45.0f);
    kelotest::pumpPendingMessages();
    settleUndoHistory();

    struct Case
    {
        const char* name;
        float floor;
    };
    for (const auto& c : {Case{"A10", -20.0f}, Case{"b", -60.0f}, Case{"A9", -90.0f}})
    {
        panel.createPresetsMenu();
        const int id = idOf(c.name);
        // idOf() returns 0 for a missing item, so this also catches a preset that did not make it
        // into the menu.
        ASSERT_GE(id, 7) << c.name;
        // Each round starts from the value the last one loaded: -45, then -20, then -60. Undo has
        // to return to exactly that value.
        const float before = valueOf(*processor, "floor");
        panel.handlePresetsMenuResult(id, {});
        EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), c.floor) << c.name;
        EXPECT_EQ(presets().getCurrentPresetFile().getFileNameWithoutExtension(), c.name);

        kelotest::pumpMessagesFor(100);
        auto& undo = processor->getUndoManager();
        ASSERT_TRUE(undo.undo()) << c.name;
        EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), before) << c.name;
        // Redo restores the loaded preset, so the next round starts from it; clearing the history
        // then keeps the rounds apart.
        ASSERT_TRUE(undo.redo()) << c.name;
        settleUndoHistory();
    }

    // A file that vanished after the menu was built leaves the state as it was.
    panel.createPresetsMenu();
    const int id = idOf("A10");
    // The file is deleted after the menu was built, so the id still points to an entry in the
    // panel's list and the failure occurs on loading.
    ASSERT_TRUE(userFolder().getChildFile("A10.ovpreset").deleteFile());
    panel.handlePresetsMenuResult(id, {});
    EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), -90.0f);
    // Ids past the list do nothing.
    panel.handlePresetsMenuResult(id + 50, {});
    EXPECT_FLOAT_EQ(valueOf(*processor, "floor"), -90.0f);
}

TEST_F(PresetsMenuTest, SaveAndDefaultActOnTheRightFiles)
{
    const auto mine = userFolder().getChildFile("mine.ovpreset");
    const auto other = userFolder().getChildFile("other.ovpreset");
    writePreset(mine, {{"floor", -70.0f}});
    writePreset(other, {{"floor", -10.0f}});
    auto& panel = openPanel();
    // Loading makes "mine" the current preset, which is the file that "Save" writes to.
    ASSERT_TRUE(presets().loadPresetFile(mine, nullptr));

    setValue(*processor, "floor", -33.0f);
    panel.handlePresetsMenuResult(1, {});
    // A fresh processor reads the file back, so the value must come from disk and not from the
    // instance that saved it.
    auto reader = makeProcessor();
    ASSERT_TRUE(reader->getPresetsManager().loadPresetFile(mine, nullptr));
    EXPECT_FLOAT_EQ(valueOf(*reader, "floor"), -33.0f);

    // The default is the preset that was current when the menu opened.
    panel.handlePresetsMenuResult(4, other);
    const auto stored = processor->getGlobalSettings().getProperty("defaultPreset", {}).toString();
    EXPECT_TRUE(stored.contains("other.ovpreset")) << stored;
    EXPECT_FALSE(stored.contains("mine.ovpreset")) << stored;
}

TEST_F(PresetsMenuTest, SaveAsWritesTheChosenFileAndLoadsIt)
{
    auto chooser = std::make_unique<presetstest::FakeChooser>();
    // The manager takes over the chooser, so this plain pointer stays valid only as long as the
    // manager keeps it.
    auto* dialog = chooser.get();
    presets().setFileChooser(std::move(chooser));
    auto& panel = openPanel();
    setValue(*processor, "floor", -66.0f);
    kelotest::pumpPendingMessages();
    settleUndoHistory();

    // This only opens the dialog. Nothing is written until finish() runs the callback with the
    // chosen file.
    panel.handlePresetsMenuResult(2, {});
    ASSERT_EQ(dialog->launches.size(), 1u);
    // The name is given without an extension, so the file expected below, "Saved.ovpreset", shows
    // that one is added.
    const auto chosen = userFolder().getChildFile("Saved");
    dialog->finish(chosen);

    const auto written = chosen.withFileExtension(".ovpreset");
    ASSERT_TRUE(written.existsAsFile());
    EXPECT_EQ(presets().getCurrentPresetFile(), written);
    // Loaded back as one undoable step.
    EXPECT_TRUE(processor->getUndoManager().canUndo());
    auto reader = makeProcessor();
    ASSERT_TRUE(reader->getPresetsManager().loadPresetFile(written, nullptr));
    EXPECT_FLOAT_EQ(valueOf(*reader, "floor"), -66.0f);
}

TEST_F(PresetsMenuTest, ResultAfterThePanelIsGoneDoesNothing)
{
    // A popup menu needs a display: JUCE places it on one.
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    installInitPreset();
    auto& panel = openPanel();
    auto* modal = juce::ModalComponentManager::getInstance();
    // Counts are compared with this starting value, so that other modal components do not matter.
    const int modalBefore = modal->getNumModalComponents();
    panel.showPresetsMenu();
    ASSERT_EQ(modal->getNumModalComponents(), modalBefore + 1);

    // The editor closes while the menu is open; the menu then ends with result 0 and its callback
    // must not reach the deleted panel (the address sanitizer build would catch it).
    editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing takes effect through the message loop, so the test waits for the menu to leave
    // the modal list and then pumps a little longer for a late callback. "panel" refers to a
    // deleted object by now and must not be used.
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return modal->getNumModalComponents() == modalBefore; }));
    kelotest::pumpMessagesFor(50);
}

TEST_F(PresetsMenuTest, PictureOfTheOpenMenu)
{
    // A popup menu needs a display: JUCE places it on one.
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    installInitPreset();
    for (const char* name : {"Ambient.ovpreset", "Voice.ovpreset", "Live/Drums.ovpreset"})
        writePreset(userFolder().getChildFile(name), {});
    auto& panel = openPanel();
    // Makes "Voice" current, so the picture shows a ticked item.
    presets().setCurrentPresetFile(userFolder().getChildFile("Voice.ovpreset"));

    // The menu opens at once as a child of the editor; it is pictured before any message runs, since
    // off screen its own timer would soon close it for want of a focused window.
    const int before = editor->getNumChildComponents();
    panel.showPresetsMenu();
    ASSERT_EQ(editor->getNumChildComponents(), before + 1);
    // A new child is added at the end, so the former number of children is the index of the menu.
    auto* menuWindow = editor->getChildComponent(before);
    // The margin may reach beyond the editor, so the area is clipped to it before the snapshot.
    const auto area = menuWindow->getBounds().getUnion(panel.getPresetsButton().getBounds()).expanded(16);
    const auto image =
        editor->createComponentSnapshot(area.getIntersection(editor->getLocalBounds()), true, 1.0f);
    writeImage(image, "presets-menu-open.png");
    EXPECT_GE(menuWindow->getWidth(), panel.getPresetsButton().getWidth());

    // The menu is a child of the editor, so it is closed and its messages are run before the
    // fixture takes the editor down.
    juce::PopupMenu::dismissAllActiveMenus();
    kelotest::pumpMessagesFor(50);
}
