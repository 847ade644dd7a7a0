/*
 * Runs a presets bar against preset files on disk and checks what its menus, buttons and layout
 * do. The menus are flattened to lines of text and compared, while choices go straight to the
 * handlers as item ids, so no menu window has to open. Building the presets menu also fills the
 * list of paths that turns an id back into a file. The current preset, the dirty flag and the undo
 * history belong to the processor and its manager, and the tests read them there to see what a
 * choice did. Triggered clicks and changes made on another thread arrive through the message loop,
 * so those checks pump messages first.
 */
#include "PresetsTestSupport.h"

#include "framework/gui/editor/WebPageOpener.h"
#include "framework/gui/files/PresetsBar.h"
#include "framework/gui/look/FrameworkIcons.h"
#include "framework/gui/look/LookAndFeel.h"
#include "support/ScopedUnprivilegedUser.h"

#include <gtest/gtest.h>

#include <thread>

using namespace presetstest;
using ov::pluginCore::PresetsBar;

namespace
{

/** The test product with a manual. */
struct ProcessorWithManual : FrameworkTestProcessor
{
    using FrameworkTestProcessor::FrameworkTestProcessor;
    juce::URL getManualUrl() const override { return manual; }
    // Can be assigned, so a test can swap the address between bars built on the same processor.
    juce::URL manual{"https://www.example.com/manual.html"};
};

/** Records the pages the bar asks for instead of starting a browser. */
struct PagesOpened
{
    std::vector<juce::String> addresses;
    // The callback holds this, so the object must stay where it was created while the override is
    // in force. The addresses are declared first and so exist before the callback is installed and
    // outlive it.
    ov::pluginCore::WebPageOpener::ScopedOverride browser{[this](const juce::URL& url)
                                                          {
                                                              // Passing true keeps the query part; an address
                                                              // ending in manual?lang=de would otherwise be
                                                              // recorded without it and fail to match.
                                                              addresses.push_back(url.toString(true));
                                                              return true;
                                                          }};
};

/** One line per menu entry: "id text" with "[off]" when disabled and "[x]" when ticked; sub-menus as
    "> name" with their entries indented; "---" separators; "# title" section headers. */
void describe(const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    // The iterator stays on one level by default, and next() has to move it onto an entry before
    // getItem() may be called.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        std::string line = indent;
        if (item.isSeparator)
            line += "---";
        else if (item.isSectionHeader)
            line += "# " + item.text.toStdString();
        else if (item.subMenu != nullptr)
            line += "> " + item.text.toStdString();
        else
            line += std::to_string(item.itemID) + " " + item.text.toStdString();
        // Separators and headers cannot be chosen, so their enabled state is left out. A line with
        // both marks reads "[off]" before "[x]".
        if (!item.isSeparator && !item.isSectionHeader && !item.isEnabled)
            line += " [off]";
        if (item.isTicked)
            line += " [x]";
        lines.push_back(line);
        // Entries of a sub-menu follow directly below their parent, two blanks deeper per level,
        // so preset ids read in ascending order from top to bottom.
        if (item.subMenu != nullptr)
            describe(*item.subMenu, lines, indent + "  ");
    }
}

std::vector<std::string> describe(const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describe(menu, lines);
    return lines;
}

/** A real preset tree: presets at several depths, a factory "Legacy" folder and a deeper one, a folder
    without presets, the initial preset, and links that lead back to folders above them. */
struct PresetsBarTest : ::testing::Test
{
    // Declared first because the three folders below are worked out from it.
    TempRoot root;
    juce::File factory = root.get().getChildFile("tree/factory");
    juce::File user = root.get().getChildFile("tree/user");
    juce::File designer = root.get().getChildFile("tree/designer");
    std::unique_ptr<ProcessorWithManual> processor;

    void SetUp() override
    {
        processor = std::make_unique<ProcessorWithManual>(0, configBelow(factory, user, designer));
        // These names pin down the sort order: a2 before a10 needs numbers compared by value, and
        // Aaa between a10 and b shows folders sorted in among the files.
        for (const auto* path : {"Init", "b", "a10", "a2", "Legacy/old", "Aaa/x", "Aaa/Legacy/deep"})
            preset(factory, path);
        for (const auto* path : {"mine", "readonly", "Sub/s"})
            preset(user, path);
        // create() makes the missing parent folder too. A folder without presets gets no entry in
        // the menu.
        factory.getChildFile("Empty/readme.txt").create();
        // A relative target starts at the folder holding the link, so this one leads to the
        // factory root and the next to the user root. Following them without a stop would never
        // end.
        link(factory.getChildFile("loop/toFactory"), "..");
        link(user.getChildFile("Sub/back"), "..");
        // Preparing the presets moves a parameter, which may leave undo steps. With the history
        // emptied here, canUndo() speaks for what happens after the set-up.
        processor->getUndoManager().clearUndoHistory();
    }

    /** A preset of the test product whose "gain" tells it apart. Writing makes a file the current
        preset: the current preset and the dirty flag are put back as they were. */
    void preset(const juce::File& folder, const juce::String& path)
    {
        const auto file = folder.getChildFile(path + ".ovpreset");
        file.getParentDirectory().createDirectory();
        const auto previous = manager().getCurrentPresetFile();
        const bool wasDirty = manager().isDirty();
        // Masking with 31 gives 0 to 31 even for a negative hash, so the gain lies between -1 and
        // -32: a hash of 37 gives 5 and a gain of -6.
        processor->set("gain", -1.0f - static_cast<float>(file.getFullPathName().hashCode() & 31));
        // A failed ASSERT_TRUE returns from this helper alone; the calling test is marked as
        // failed but goes on.
        ASSERT_TRUE(manager().writePresetFile(file, false)) << path;
        manager().setCurrentPresetFile(previous);
        manager().setDirty(wasDirty);
    }

    static void link(const juce::File& at, const juce::String& target)
    {
        at.getParentDirectory().createDirectory();
        ASSERT_TRUE(juce::File::createSymbolicLink(at, target, true)) << at.getFullPathName();
    }

    ov::pluginCore::PresetsManager& manager() { return processor->getPresetsManager(); }
    juce::File current() { return manager().getCurrentPresetFile(); }
};

} // namespace

TEST_F(PresetsBarTest, MenuListsTheRootsInOrderWithLegacyLastAtTheFactoryRootAndTicksTheCurrentPreset)
{
    // Set before the build, because the ticks are stored in the menu as it is put together: one on
    // the preset and one on each folder above it, here Aaa.
    manager().setCurrentPresetFile(factory.getChildFile("Aaa/x.ovpreset"));
    PresetsBar bar(*processor);
    bar.buildPresetsMenu();

    // Ids 1 to 5 are fixed, and presets count on from 6 through the user and then the factory
    // folder. Init has an entry of its own and is missing from the factory list. Legacy at the
    // factory root moves behind a separator, while the one inside Aaa keeps its sorted place. The
    // folder loop is listed, but its sub-menu is empty and so disabled.
    const std::vector<std::string> expected{
        "1 Save [off]",
        "2 Save as...",
        "---",
        "3 Init",
        "---",
        "5 Show presets location...",
        "4 Manual",
        "---",
        "# User Presets",
        "6 mine",
        "7 readonly",
        "> Sub",
        "  8 s",
        "# Factory Presets",
        "9 a2",
        "10 a10",
        "> Aaa [x]",
        "  > Legacy",
        "    11 deep",
        "  12 x [x]",
        "13 b",
        "> loop [off]",
        "---",
        "> Legacy",
        "  14 old",
    };
    EXPECT_EQ(describe(bar.getPresetsMenu()), expected);

    // The arrows step through the presets in menu order, the ids less the first preset id.
    const juce::StringArray expectedPaths{
        user.getChildFile("mine.ovpreset").getFullPathName(),
        user.getChildFile("readonly.ovpreset").getFullPathName(),
        user.getChildFile("Sub/s.ovpreset").getFullPathName(),
        factory.getChildFile("a2.ovpreset").getFullPathName(),
        factory.getChildFile("a10.ovpreset").getFullPathName(),
        factory.getChildFile("Aaa/Legacy/deep.ovpreset").getFullPathName(),
        factory.getChildFile("Aaa/x.ovpreset").getFullPathName(),
        factory.getChildFile("b.ovpreset").getFullPathName(),
        factory.getChildFile("Legacy/old.ovpreset").getFullPathName(),
    };
    // Subtracting 6 from an id gives the place in this list, counted from 0: id 12 gives place 6,
    // which is Aaa/x.
    EXPECT_EQ(bar.getPresetPaths(), expectedPaths);
    EXPECT_EQ(PresetsBar::firstPresetItemId, 6);

    // A second build starts again from nothing.
    bar.buildPresetsMenu();
    // If a build added to the old list instead of replacing it, there would be 18 paths here, not
    // 9.
    EXPECT_EQ(bar.getPresetPaths().size(), expectedPaths.size());
}

TEST_F(PresetsBarTest, DesignerPresetsGetTheirSectionOnceTheFolderHoldsOne)
{
    // SetUp puts nothing in the designer folder, and in that state the menu has no designer
    // heading.
    preset(designer, "Deep/d");
    PresetsBar bar(*processor);
    bar.buildPresetsMenu();
    const auto lines = describe(bar.getPresetsMenu());
    ASSERT_GE(lines.size(), 3u);
    // The preset d comes after the nine user and factory presets, so its id is 6 + 9 = 15. The
    // size check above keeps lines.end() - 3 inside the vector.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"# Designer Presets", "> Deep", "  15 d"}));
}

TEST_F(PresetsBarTest, SaveIsOfferedOnlyForAWritableUserPreset)
{
    const auto readOnly = user.getChildFile("readonly.ovpreset");
    ASSERT_TRUE(readOnly.setReadOnly(true));

    struct Case
    {
        juce::File currentPreset;
        bool saveEnabled;
    };
    // Save needs a current preset that exists, lies in the user folder or a sub-folder of it, and
    // can be written. Here b fails on its folder, readonly on its permission, gone on being
    // absent, and the empty File on naming no preset.
    const Case cases[] = {
        {user.getChildFile("mine.ovpreset"), true},
        {user.getChildFile("Sub/s.ovpreset"), true},
        {readOnly, false},
        {factory.getChildFile("b.ovpreset"), false},
        {user.getChildFile("gone.ovpreset"), false},
        {juce::File(), false},
    };

    PresetsBar bar(*processor);
    // Asked as the user of a real session: the superuser may write any file.
    kelotest::ScopedUnprivilegedUser ordinaryUser(root.get());
    // With superuser rights the read-only file would count as writable and its case would prove
    // nothing, so the test stops if the switch of user did not work.
    ASSERT_TRUE(ordinaryUser.holds());
    for (const auto& c : cases)
    {
        manager().setCurrentPresetFile(c.currentPreset);
        // Whether Save is enabled is stored in the menu when it is built, so each current preset
        // needs a build of its own.
        bar.buildPresetsMenu();
        const auto lines = describe(bar.getPresetsMenu());
        EXPECT_EQ(lines.front(), c.saveEnabled ? "1 Save" : "1 Save [off]")
            << c.currentPreset.getFullPathName();
    }
    readOnly.setReadOnly(false);
}

TEST_F(PresetsBarTest, BrowseOnlyOffersTheFolderAndThePresetsAndNoInitWithoutAnInitialPreset)
{
    PresetsBar bar(*processor);
    // Browse-only drops Save, Save as, Init and Manual together with the separators, so the first
    // heading follows straight after the location entry. The nine preset paths stay.
    bar.setBrowseOnly(true);
    bar.buildPresetsMenu();
    auto lines = describe(bar.getPresetsMenu());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "5 Show presets location...");
    EXPECT_EQ(lines[1], "# User Presets");
    EXPECT_EQ(bar.getPresetPaths().size(), 9);

    // Without the initial preset on disk, the full menu has no "Init" and only one separator before it.
    bar.setBrowseOnly(false);
    // The file is looked for at each build, so its removal shows without a new bar.
    ASSERT_TRUE(factory.getChildFile("Init.ovpreset").deleteFile());
    bar.buildPresetsMenu();
    lines = describe(bar.getPresetsMenu());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"1 Save [off]", "2 Save as...", "---", "5 Show presets location...",
                                        "4 Manual", "---"}));
}

TEST_F(PresetsBarTest, ManualIsListedOnlyForABarWithAProcessorThatHasOne)
{
    FrameworkTestProcessor withoutManual(0, configBelow(factory, user, designer));
    // Two ways to have no manual: a processor that supplies none, and a bar given just a manager.
    // That manager belongs to the fixture's processor, which has a manual, yet the bar must not
    // offer it.
    for (auto* bar : {new PresetsBar(withoutManual), new PresetsBar(manager(), nullptr)})
    {
        // Both bars exist before the loop starts. Each pass takes over one and deletes it at its
        // end, so the body must not leave the loop early.
        std::unique_ptr<PresetsBar> owned(bar);
        bar->buildPresetsMenu();
        for (const auto& line : describe(bar->getPresetsMenu()))
            EXPECT_NE(line, "4 Manual");
        PagesOpened pages;
        // The id is passed although the menu did not offer it, so the handler itself has to cope
        // with a missing manual.
        bar->presetsMenuItemChosen(PresetsBar::manualItemId);
        EXPECT_TRUE(pages.addresses.empty());
    }
}

TEST_F(PresetsBarTest, TheManualOpensOnlyAsAWebPage)
{
    // Only http and https reach the browser. The entry is listed for all five addresses, so the
    // scheme counts when the entry is chosen, not when the menu is built.
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/manual.html", true},
        {"http://www.example.com/manual?lang=de", true},
        {"file:///etc/passwd", false},
        {"ftp://www.example.com/manual.pdf", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [address, opens] : cases)
    {
        processor->manual = juce::URL(address);
        PresetsBar bar(*processor);
        bar.buildPresetsMenu();
        const auto lines = describe(bar.getPresetsMenu());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "4 Manual"), lines.end()) << address;

        // A new recorder per address starts empty, so the comparison also shows that no page
        // opened twice.
        PagesOpened pages;
        bar.presetsMenuItemChosen(PresetsBar::manualItemId);
        EXPECT_EQ(pages.addresses, opens ? std::vector<juce::String>{address} : std::vector<juce::String>{})
            << address;
    }
}

TEST_F(PresetsBarTest, MenuResultsSaveLoadRevealAndOpenTheManual)
{
    PresetsBar bar(*processor);
    std::vector<juce::File> revealed;
    PagesOpened pages;
    bar.revealInFileBrowser = [&](const juce::File& f) { revealed.push_back(f); };

    // This id and the manual's are fixed and do not depend on the path list, so they work before
    // the test has built a menu.
    bar.presetsMenuItemChosen(PresetsBar::showLocationItemId);
    EXPECT_EQ(revealed, std::vector<juce::File>{user});
    bar.presetsMenuItemChosen(PresetsBar::manualItemId);
    EXPECT_EQ(pages.addresses, std::vector<juce::String>{"https://www.example.com/manual.html"});

    // A preset picked from the list loads undoably.
    bar.buildPresetsMenu();
    // 6 + 3 = 9 is the entry a2, at place 3 of the path list behind mine, readonly and Sub/s.
    bar.presetsMenuItemChosen(PresetsBar::firstPresetItemId + 3);
    EXPECT_EQ(current(), factory.getChildFile("a2.ovpreset"));
    EXPECT_TRUE(processor->getUndoManager().canUndo());

    // "Save" writes the current preset file; results of 0 or less and past the list do nothing.
    const auto mine = user.getChildFile("mine.ovpreset");
    ASSERT_TRUE(manager().loadPresetFile(mine, nullptr));
    // This lies outside the -1 to -32 that preset() writes, so finding it in the file shows that
    // Save stored the changed state.
    processor->set("gain", -42.0f);
    bar.presetsMenuItemChosen(PresetsBar::saveItemId);
    EXPECT_TRUE(mine.loadFileAsString().contains("-42"));
    // juce::PopupMenu reports 0 when a menu is dismissed. With nine presets the ids end at 14, so
    // 106 lies past the list.
    for (const int result : {0, -1, PresetsBar::firstPresetItemId + 100})
    {
        bar.presetsMenuItemChosen(result);
        EXPECT_EQ(current(), mine) << result;
    }

    // "Save as" asks for a file and loads what it wrote.
    auto chooser = std::make_unique<FakeChooser>();
    // The manager takes over the chooser, so the test keeps a plain pointer, valid for as long as
    // the manager holds on to it.
    auto* dialog = chooser.get();
    manager().setFileChooser(std::move(chooser));
    bar.presetsMenuItemChosen(PresetsBar::saveAsItemId);
    // Choosing the entry just opens the dialog; the preset is written and becomes current once
    // finish() hands back a file. The assertion stops the test if there is no launch to answer.
    ASSERT_EQ(dialog->launches.size(), 1u);
    dialog->finish(user.getChildFile("Fresh.ovpreset"));
    EXPECT_EQ(current(), user.getChildFile("Fresh.ovpreset"));
}

TEST_F(PresetsBarTest, InitLoadsThroughTheBarsOwnUndoManagerAndNeedsNoProcessor)
{
    const auto init = factory.getChildFile("Init.ovpreset");
    {
        // Without an undo manager the load still goes through but leaves no undo step, not even in
        // the processor that owns the presets manager.
        PresetsBar bar(manager(), nullptr);
        bar.presetsMenuItemChosen(PresetsBar::initItemId);
        EXPECT_EQ(current(), init);
        EXPECT_FALSE(processor->getUndoManager().canUndo());
    }

    // Without this reset Init would still be current from the first bar, and the next check would
    // pass whatever the second bar did.
    manager().setCurrentPresetFile({});
    // Declared before the bar that uses it, so it is destroyed after that bar.
    juce::UndoManager own;
    PresetsBar bar(manager(), &own);
    bar.presetsMenuItemChosen(PresetsBar::initItemId);
    EXPECT_EQ(current(), init);
    EXPECT_TRUE(own.canUndo());
    EXPECT_FALSE(processor->getUndoManager().canUndo());
}

TEST_F(PresetsBarTest, ArrowsWrapAroundBothWaysAndStartAtTheFirstPresetFromAnUnlistedOne)
{
    PresetsBar bar(*processor);
    const auto first = user.getChildFile("mine.ovpreset");
    const auto second = user.getChildFile("readonly.ovpreset");
    const auto last = factory.getChildFile("Legacy/old.ovpreset");
    const auto outside = root.get().getChildFile("elsewhere/saved.ovpreset");
    // This file lies below the temporary root but outside the user, factory and designer folders:
    // a real preset that the bar does not list.
    preset(outside.getParentDirectory(), "saved");

    struct Case
    {
        juce::File from;
        bool forwards;
        juce::File expected;
    };
    // The ends of the list are mine and Legacy/old, and stepping past either one comes out at the
    // other. An unlisted preset has no place to step from, so both arrows lead to the first one;
    // with no current preset, the next arrow does the same.
    const Case cases[] = {
        {first, true, second},  {second, false, first},  {last, true, first},         {first, false, last},
        {outside, true, first}, {outside, false, first}, {juce::File(), true, first},
    };

    for (const auto& c : cases)
    {
        manager().setCurrentPresetFile(c.from);
        auto& arrow = c.forwards ? bar.getNextButton() : bar.getPreviousButton();
        // triggerClick() posts a message instead of calling the handler, so nothing happens until
        // the loop runs. In each case the expected file differs from the starting one, so a
        // changed current preset marks the step as done.
        arrow.triggerClick();
        EXPECT_TRUE(pumpUntil([&] { return current() != c.from; }, 2000))
            << c.from.getFullPathName() << (c.forwards ? " next" : " previous");
        EXPECT_EQ(current(), c.expected) << c.from.getFullPathName() << (c.forwards ? " next" : " previous");
    }
    EXPECT_TRUE(processor->getUndoManager().canUndo());
}

TEST_F(PresetsBarTest, ArrowsDoNothingWithoutPresets)
{
    TempRoot emptyRoot;
    const auto none = emptyRoot.get().getChildFile("none");
    FrameworkTestProcessor bare(
        0, configBelow(none.getChildFile("f"), none.getChildFile("u"), none.getChildFile("d")));
    PresetsBar bar(bare);
    // From an unlisted preset an arrow would go to the first one in the list, so this takes the
    // bar to the point where an empty list matters.
    bare.getPresetsManager().setCurrentPresetFile(user.getChildFile("mine.ovpreset"));
    // The handler is called directly, so its effect is there when the checks run. A posted click
    // could still be waiting, and the checks would pass without it.
    for (auto* arrow : {&bar.getNextButton(), &bar.getPreviousButton()})
        bar.buttonClicked(arrow);
    EXPECT_TRUE(bar.getPresetPaths().isEmpty());
    EXPECT_EQ(bare.getPresetsManager().getCurrentPresetFile(), user.getChildFile("mine.ovpreset"));
    EXPECT_FALSE(bare.getUndoManager().canUndo());
}

TEST_F(PresetsBarTest, ShowsTheFileNameWithoutExtensionAndAStarWhileDirtyEvenWhenMadeDirtyElsewhere)
{
    PresetsBar bar(*processor);
    EXPECT_EQ(bar.getPresetsButton().getButtonText(), "");

    // The dot inside the name shows that just the last extension is cut: "Warm Pad.v2.ovpreset"
    // becomes "Warm Pad.v2".
    preset(user, "Warm Pad.v2");
    ASSERT_TRUE(manager().loadPresetFile(user.getChildFile("Warm Pad.v2.ovpreset"), nullptr));
    ASSERT_TRUE(pumpUntil([&] { return bar.getPresetsButton().getButtonText() == "Warm Pad.v2"; }))
        << bar.getPresetsButton().getButtonText();

    // join() makes sure the flag has changed before the check. The button text belongs to the
    // message thread, so pumping is what lets the update arrive.
    std::thread([this] { manager().setDirty(true); }).join();
    EXPECT_TRUE(pumpUntil([&] { return bar.getPresetsButton().getButtonText() == "Warm Pad.v2*"; }))
        << bar.getPresetsButton().getButtonText();

    std::thread([this] { manager().setDirty(false); }).join();
    EXPECT_TRUE(pumpUntil([&] { return bar.getPresetsButton().getButtonText() == "Warm Pad.v2"; }))
        << bar.getPresetsButton().getButtonText();

    // With no current preset the name stays as it was.
    manager().setCurrentPresetFile({});
    manager().setDirty(true);
    // A text that should stay the same gives no event to wait for, so the loop runs for 150 ms to
    // let an unwanted star or empty name appear.
    kelotest::pumpMessagesFor(150);
    EXPECT_EQ(bar.getPresetsButton().getButtonText(), "Warm Pad.v2");
}

TEST_F(PresetsBarTest, RightClickMenuEnablesPasteAndDefaultOnlyWhenTheyCanWork)
{
    PresetsBar bar(*processor);
    juce::String clipboard;
    // The variable is captured by reference, so text assigned later is seen the next time the menu
    // is built.
    bar.readClipboardText = [&] { return clipboard; };

    // The English table pads this one text with blanks.
    const auto copyItem = "1 " + juce::translate("Copy to clipboard").toStdString();
    manager().setCurrentPresetFile({});
    // An empty clipboard disables Paste, and a missing current preset disables Set as Default.
    // Copy and Show preset stay enabled in either case.
    EXPECT_EQ(describe(bar.buildRightClickMenu()),
              (std::vector<std::string>{copyItem, "2 Paste from clipboard [off]", "---",
                                        "3 Set as Default Preset [off]", "4 Show preset in Finder"}));

    clipboard = "<x/>";
    manager().setCurrentPresetFile(factory.getChildFile("b.ovpreset"));
    EXPECT_EQ(describe(bar.buildRightClickMenu()),
              (std::vector<std::string>{copyItem, "2 Paste from clipboard", "---", "3 Set as Default Preset",
                                        "4 Show preset in Finder"}));
}

TEST_F(PresetsBarTest, RightClickResultsActOnThePresetShownWhenTheMenuOpened)
{
    auto fakeClipboard = std::make_unique<FakeClipboard>();
    auto* clipboard = fakeClipboard.get();
    manager().setClipboard(std::move(fakeClipboard));

    PresetsBar bar(*processor);
    std::vector<juce::File> revealed;
    bar.revealInFileBrowser = [&](const juce::File& f) { revealed.push_back(f); };

    const auto shown = factory.getChildFile("b.ovpreset");
    const auto gone = user.getChildFile("gone.ovpreset");
    bar.rightClickMenuItemChosen(PresetsBar::revealPresetItemId, shown);
    // A preset that does not exist cannot be shown, so the user folder is revealed in its place.
    bar.rightClickMenuItemChosen(PresetsBar::revealPresetItemId, gone);
    EXPECT_EQ(revealed, (std::vector<juce::File>{shown, user}));

    // Copy, change, paste: the copied state comes back.
    processor->set("gain", -12.0f);
    bar.rightClickMenuItemChosen(PresetsBar::copyItemId, shown);
    EXPECT_TRUE(clipboard->text.isNotEmpty());
    processor->set("gain", -30.0f);
    bar.rightClickMenuItemChosen(PresetsBar::pasteItemId, shown);
    // The value has been through clipboard text and back, so it is compared with a tolerance.
    EXPECT_NEAR(processor->value("gain"), -12.0f, 1e-3f);

    // The default preset is the file captured when the menu opened, not the current one.
    manager().setCurrentPresetFile(user.getChildFile("mine.ovpreset"));
    bar.rightClickMenuItemChosen(PresetsBar::setAsDefaultItemId, shown);
    processor->set("gain", -50.0f);
    processor->loadDefaultPreset();
    EXPECT_EQ(current(), shown);
}

TEST_F(PresetsBarTest, MenusOpenUnderTheNameButtonInsideTheEditor)
{
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) {}
    };
    auto editor = std::make_unique<Editor>(*processor);
    PresetsBar bar(*processor);
    editor->setSize(600, 400);
    editor->addAndMakeVisible(bar);
    bar.setBounds(10, 10, 400, 33);

    // The options depend on where the bar sits, so it needs its parent and its bounds before they
    // are asked for.
    const auto options = bar.getMenuOptions();
    EXPECT_EQ(options.getTargetComponent(), &bar.getPresetsButton());
    EXPECT_EQ(options.getParentComponent(), editor.get());
    EXPECT_EQ(options.getMinimumWidth(), bar.getPresetsButton().getWidth());
    EXPECT_EQ(options.getStandardItemHeight(), 23); // 0.7 x 33 = 23.1

    // The bar leaves the editor before either is destroyed. The test created the editor itself, so
    // it also has to tell the processor that the editor is going.
    editor->removeChildComponent(&bar);
    processor->editorBeingDeleted(editor.get());
}

TEST(PresetsBarLayout, ArrowsAreSquareAtTheEndsAndShrinkBeforeTheNameButtonDisappears)
{
    TempRoot root;
    FrameworkTestProcessor processor(0,
                                     configBelow(root.get().getChildFile("f"), root.get().getChildFile("u"),
                                                 root.get().getChildFile("d")));
    PresetsBar bar(processor);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> previous, presets, next;
    };
    // An arrow is as wide as the bar is high, and the name button gets the rest: 300 - 2 x 30 =
    // 240. At 40 wide the previous arrow keeps its 30, the next one gets the remaining 10 and the
    // name button 0. At 20 wide the previous arrow takes everything. The gap above and below an
    // arrow is a sixth of the height, rounded down: 30 gives 5, and 7 gives 1, which leaves 5 of
    // the 7.
    const Case cases[] = {
        {300, 30, {0, 5, 30, 20}, {30, 0, 240, 30}, {270, 5, 30, 20}},
        {40, 30, {0, 5, 30, 20}, {30, 0, 0, 30}, {30, 5, 10, 20}},
        {20, 30, {0, 5, 20, 20}, {20, 0, 0, 30}, {20, 5, 0, 20}},
        {200, 7, {0, 1, 7, 5}, {7, 0, 186, 7}, {193, 1, 7, 5}},
    };
    for (const auto& c : cases)
    {
        bar.setSize(c.w, c.h);
        EXPECT_EQ(bar.getPreviousButton().getBounds(), c.previous) << c.w << "x" << c.h;
        EXPECT_EQ(bar.getPresetsButton().getBounds(), c.presets) << c.w << "x" << c.h;
        EXPECT_EQ(bar.getNextButton().getBounds(), c.next) << c.w << "x" << c.h;
    }

    // A look-and-feel with its own layout takes over.
    struct OwnLayout : ov::pluginCore::LookAndFeel, PresetsBar::LookAndFeelMethods
    {
        void layoutPresetsBar(PresetsBar&, juce::Button& name, juce::Button& previous,
                              juce::Button& next) override
        {
            name.setBounds(1, 2, 3, 4);
            previous.setBounds(5, 6, 7, 8);
            next.setBounds(9, 10, 11, 12);
        }
    } ownLayout;
    bar.setLookAndFeel(&ownLayout);
    // The new size triggers a layout, now with the replacement in place.
    bar.setSize(500, 50);
    EXPECT_EQ(bar.getPresetsButton().getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(bar.getPreviousButton().getBounds(), juce::Rectangle<int>(5, 6, 7, 8));
    EXPECT_EQ(bar.getNextButton().getBounds(), juce::Rectangle<int>(9, 10, 11, 12));
    // ownLayout is declared after the bar and so is destroyed before it. Without this line the bar
    // would still refer to a look-and-feel that is gone.
    bar.setLookAndFeel(nullptr);
}

TEST(PresetsBarLook, ArrowsAreChevronsInColoursContrastingWithTheBackground)
{
    TempRoot root;
    FrameworkTestProcessor processor(0,
                                     configBelow(root.get().getChildFile("f"), root.get().getChildFile("u"),
                                                 root.get().getChildFile("d")));
    ov::pluginCore::LookAndFeel lf;
    PresetsBar bar(processor);
    bar.setLookAndFeel(&lf);
    bar.setColour(PresetsBar::backgroundColourId, juce::Colour(0xff203040));
    const auto background = juce::Colour(0xff203040);

    // An image of another kind, or none at all, gives a transparent colour, so the comparison
    // fails with a message and no null pointer is followed.
    const auto fillOf = [](const juce::Drawable* d)
    {
        auto* path = dynamic_cast<const juce::DrawablePath*>(d);
        return path != nullptr ? path->getFill().colour : juce::Colour();
    };
    const auto pathOf = [](const juce::Drawable* d)
    {
        auto* path = dynamic_cast<const juce::DrawablePath*>(d);
        return path != nullptr ? path->getPath() : juce::Path();
    };

    for (auto* arrow : {&bar.getNextButton(), &bar.getPreviousButton()})
    {
        // The contrast with the background rises from 0.3 at rest to 0.5 under the mouse and 0.7
        // while pressed.
        EXPECT_EQ(fillOf(arrow->getNormalImage()), background.contrasting(0.3f));
        EXPECT_EQ(fillOf(arrow->getOverImage()), background.contrasting(0.5f));
        EXPECT_EQ(fillOf(arrow->getDownImage()), background.contrasting(0.7f));
    }

    // The previous arrow is the chevron turned half round: it points left.
    const auto chevron = ov::pluginCore::createChevronPath().getBounds();
    const auto next = pathOf(bar.getNextButton().getNormalImage()).getBounds();
    const auto previous = pathOf(bar.getPreviousButton().getNormalImage()).getBounds();
    EXPECT_EQ(next, chevron);
    // A half turn about the origin maps x to -x and y to -y, so the old right edge, negated, is
    // the new left edge: a shape from 2 to 6 ends up from -6 to -2.
    EXPECT_NEAR(previous.getX(), -chevron.getRight(), 1e-3f);
    EXPECT_NEAR(previous.getY(), -chevron.getBottom(), 1e-3f);
    EXPECT_NEAR(previous.getWidth(), chevron.getWidth(), 1e-3f);

    // The bar fills itself with its background; the look-and-feel's own is 0xff111111.
    bar.setSize(300, 30);
    auto snapshot = bar.createComponentSnapshot(bar.getLocalBounds());
    // At this size the previous arrow starts at y = 5, so the pixel at (1, 1) shows the bar's own
    // fill.
    EXPECT_EQ(snapshot.getPixelAt(1, 1), background);
    // With the bar's own colour gone, the lookup falls back to the look-and-feel, and the arrows
    // have to be recoloured from that value too.
    bar.removeColour(PresetsBar::backgroundColourId);
    snapshot = bar.createComponentSnapshot(bar.getLocalBounds());
    EXPECT_EQ(snapshot.getPixelAt(1, 1), juce::Colour(0xff111111));
    EXPECT_EQ(fillOf(bar.getNextButton().getNormalImage()), juce::Colour(0xff111111).contrasting(0.3f));
    bar.setLookAndFeel(nullptr);
}

TEST_F(PresetsBarTest, TheNameButtonSplitsLeftAndRightClicksAndTheArrowsIgnoreTheRightButton)
{
    PresetsBar bar(*processor);
    bar.setSize(300, 30);
    // A failed cast to a reference throws, so a button of another type ends the test here.
    auto& button = dynamic_cast<PresetsBar::PresetsButton&>(bar.getPresetsButton());
    int left = 0;
    int right = 0;
    // Counting callbacks take the place of those in the button, so clicks are tallied and no menu
    // opens.
    button.onLeftClick = [&] { ++left; };
    button.onRightClick = [&] { ++right; };

    const auto event = [](juce::Component& c, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                centre, now, 1, false);
    };
    const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};

    button.mouseDown(event(button, rightButton));
    button.mouseUp(event(button, rightButton));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    button.triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return left == 1; }));
    EXPECT_EQ(right, 1);

    manager().setCurrentPresetFile(user.getChildFile("mine.ovpreset"));
    // juce::Button declares its mouse callbacks protected, so they are called through
    // juce::Component, where they are public.
    juce::Component& next = bar.getNextButton();
    next.mouseDown(event(next, rightButton));
    next.mouseUp(event(next, rightButton));
    kelotest::pumpMessagesFor(50);
    // This preset is listed, so a click that got through would have moved on to readonly.
    EXPECT_EQ(current(), user.getChildFile("mine.ovpreset"));
}
