/*
 * Exercises the container around the spectrogram: its context menu, the PNG export, the frequency
 * axis, the layout of ruler and keyboard, and the readout popup. Menu choices are fed in as item
 * ids through handleContextMenuResult(), so no menu has to open. The save dialog and the failure
 * report are replaced by callbacks in the fixture, which lets a test choose the user's answer
 * beforehand and count what was asked and reported. The container refers to the processor, so it
 * has to be destroyed first whenever the processor is replaced.
 */
#include "ControlsTestSupport.h"
#include "EditorTestSupport.h"
#include "SpectrogramTestSupport.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "interface/spectrogram/SpectrogramContainer.h"

#include <gtest/gtest.h>

#include <optional>

using kelotest::KeloProcessorFixture;
using ov::kelo::SpectrogramContainer;

namespace
{
// A plain copy of the menu fields under test, so an expected menu can be written as a table in the
// same field order.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled;
    bool separator;
    bool ticked;
};

std::vector<MenuItem> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    // The iterator starts before the first item, so next() must run before getItem(). It does not
    // descend into submenus.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.isEnabled, item.isSeparator, item.isTicked});
    }
    return items;
}

// The container lives in this class and the processor in the base, so the container is destroyed
// first, as its references require.
struct ContainerTest : KeloProcessorFixture
{
    ContainerTest()
    {
        prepare(48000.0);
        makeContainer();
    }

    // Also called by a test that swaps the processor. Size and callbacks are set here, so a
    // rebuilt container behaves like the first one.
    void makeContainer()
    {
        container = std::make_unique<SpectrogramContainer>(*processor, processor->getFftProcessor(),
                                                           processor->getImageBuilder());
        container->setSize(600, 300);
        // No dialog ever opens: the test plays the user.
        container->launchSaveDialog =
            [this](const juce::File& start, std::function<void(const juce::File&)> done)
        {
            dialogStart = start;
            ++dialogs;
            // Three outcomes are possible: an empty optional leaves the dialog unanswered, an
            // empty juce::File is a cancel, and any other file is the user's choice. The answer
            // arrives inside the call, so exportAsImage() has finished when it returns.
            if (answer)
                done(*answer);
        };
        // Keeps the message and drops the title; the number of entries is the number of reported
        // failures.
        container->reportExportFailure = [this](const juce::String&, const juce::String& message)
        { failures.add(message); };
    }

    juce::var lastExportFile() const
    {
        // The fallback text tells a property that was never stored from one stored as an empty
        // string, which is what a cancel leaves behind.
        return processor->getGlobalSettings().getProperty("lastExportFile", "(unset)");
    }

    std::unique_ptr<SpectrogramContainer> container;
    std::optional<juce::File> answer;
    juce::File dialogStart;
    int dialogs = 0;
    juce::StringArray failures;
    // Only reserves a unique path. Tests that write into it must first create the directory.
    juce::TemporaryFile folder{juce::String(), juce::TemporaryFile::useHiddenFile};
};
} // namespace

TEST_F(ContainerTest, MenuItemsForBothFreezeStates)
{
    for (const bool frozen : {false, true})
    {
        // Piano and view mode move with the freeze state and the ruler moves against it, so both
        // wordings of each switching item are covered in two passes.
        SCOPED_TRACE(frozen);
        set("freeze", frozen ? 1.0f : 0.0f);
        set("keyboard", frozen ? 1.0f : 0.0f);
        set("ruler", frozen ? 0.0f : 1.0f);
        processor->getUIView().getTree().setProperty("CLEAN_VIEW_MODE", frozen, nullptr);
        // Built after the state has been set, because the item texts and the enabled flag are
        // taken from it.
        container->buildContextMenu();
        const auto items = itemsOf(container->getContextMenu());

        const std::vector<MenuItem> expected{
            {1, frozen ? "Unfreeze" : "Freeze", true, false, false},
            {2, "Export as PNG", frozen, false, false},
            {0, "", true, true, false},
            {5, frozen ? "Switch to Standard View" : "Switch to Full View", true, false, false},
            {4, frozen ? "Hide Piano" : "Show Piano", true, false, false},
            {3, frozen ? "Show Ruler" : "Hide Ruler", true, false, false},
            {0, "", true, true, false},
            {6, "Manual", true, false, false},
        };
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].separator, expected[i].separator) << i;
            // For a separator only the flag matters, so the zeros and empty texts in its expected
            // rows are not compared.
            if (expected[i].separator)
                continue;
            EXPECT_EQ(items[i].id, expected[i].id) << i;
            EXPECT_EQ(items[i].text, expected[i].text) << i;
            EXPECT_EQ(items[i].enabled, expected[i].enabled) << i;
            EXPECT_FALSE(items[i].ticked) << i;
        }
    }
}

TEST_F(ContainerTest, FreezeRulerAndPianoItemsToggleTheirParameterAsOneGesture)
{
    kelotest::HostGestureLog gestures(*processor);
    const struct
    {
        int item;
        const char* id;
    } toggles[] = {{1, "freeze"}, {3, "ruler"}, {4, "keyboard"}};

    for (const auto& t : toggles)
    {
        const float before = value(t.id);
        // Two calls per item: from 0 the value goes to 1 and back to 0. This checks both
        // directions and leaves the parameter as it was found.
        for (const float expected : {1.0f - before, before})
        {
            gestures.clear();
            container->handleContextMenuResult(t.item);
            kelotest::pumpPendingMessages();
            EXPECT_EQ(value(t.id), expected) << t.id;
            EXPECT_EQ(gestures.events(t.id), "BSE") << t.id;
        }
    }

    // The ruler and the piano follow their parameters.
    set("ruler", 1.0f);
    set("keyboard", 0.0f);
    EXPECT_TRUE(container->getRuler().isVisible());
    EXPECT_FALSE(container->getKeyboard().isVisible());
    // Without the keyboard the spectrogram reaches the ruler. With it, the order from the left is
    // spectrogram, keyboard, ruler, with no gaps, ending at the container's width of 600.
    EXPECT_EQ(container->getSpectrogram().getRight(), container->getRuler().getX());
    set("keyboard", 1.0f);
    EXPECT_EQ(container->getSpectrogram().getRight(), container->getKeyboard().getX());
    EXPECT_EQ(container->getKeyboard().getRight(), container->getRuler().getX());
    EXPECT_EQ(container->getRuler().getRight(), 600);
}

TEST_F(ContainerTest, ViewItemInvertsTheViewModeAndNudgesTheInternalParameter)
{
    auto tree = processor->getUIView().getTree();
    const bool before = tree.getProperty("CLEAN_VIEW_MODE", false);
    const float internalBefore = value("internal");

    container->handleContextMenuResult(5);
    EXPECT_EQ((bool)tree.getProperty("CLEAN_VIEW_MODE"), !before);
    // The nudge is a small float sum in a parameter, so it is compared with a tolerance of a
    // hundredth of its size.
    EXPECT_NEAR(value("internal"), internalBefore + 0.01f, 1.0e-4f);

    container->handleContextMenuResult(5);
    EXPECT_EQ((bool)tree.getProperty("CLEAN_VIEW_MODE"), before);
}

TEST_F(ContainerTest, ManualItemOpensTheVersionedManualPageAndOtherIdsDoNothing)
{
    std::vector<juce::URL> opened;
    // While this object lives, page requests land in the lambda, which records the address and
    // reports success, so no browser opens.
    ov::pluginCore::WebPageOpener::ScopedOverride browser(
        [&](const juce::URL& url)
        {
            opened.push_back(url);
            return true;
        });

    container->handleContextMenuResult(6);
    ASSERT_EQ(opened.size(), 1u);
    // Spaces are taken out before the version goes into the address: "1.0 beta" would become
    // "1.0beta".
    const auto version = juce::String(KELO_VERSION_TEXT).removeCharacters(" ");
    EXPECT_EQ(opened[0].toString(true),
              juce::String(KELO_WEB_BASE) + "/releaseNotes/kelo/manual.html?s=kelo&v=" + version);
    EXPECT_TRUE(opened[0].getDomain().endsWith("example.com")) << "a reserved example domain";

    // The whole parameter state is compared as text, so a change to any parameter by an unknown id
    // would be noticed.
    const auto state = processor->getParameterState().copyState().toXmlString();
    // JUCE reports 0 when a menu is dismissed without a choice; 7 is one past the last id in use.
    for (const int id : {0, -1, 7, 100})
        container->handleContextMenuResult(id);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(processor->getParameterState().copyState().toXmlString(), state);
}

TEST_F(ContainerTest, ExportItemAsksForAFileStartingInThePicturesFolderThenAtTheLastFile)
{
    // The answer stays unset in this test, so the dialog never completes and the stored path
    // remains what the test wrote.
    processor->getGlobalSettings().setProperty("lastExportFile", "");
    container->handleContextMenuResult(2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogStart, juce::File::getSpecialLocation(juce::File::userPicturesDirectory));

    // Neither this file nor its folder is created, so a remembered path is offered even if it no
    // longer exists.
    const auto last = folder.getFile().getChildFile("last.png");
    processor->getGlobalSettings().setProperty("lastExportFile", last.getFullPathName());
    container->exportAsImage();
    EXPECT_EQ(dialogStart, last);

    // A relative path is no usable starting point and is treated like an empty one.
    processor->getGlobalSettings().setProperty("lastExportFile", "relative/name.png");
    container->exportAsImage();
    EXPECT_EQ(dialogStart, juce::File::getSpecialLocation(juce::File::userPicturesDirectory));
}

// The extension is appended unless the name already ends in it, in either case: "picture" becomes
// "picture.png", "X.PNG" stays, and "shot.jpg" becomes "shot.jpg.png" because its own ending is
// not replaced.
TEST_F(ContainerTest, ExportWritesAPngOfTheAreaAtTheChosenName)
{
    folder.getFile().createDirectory();
    struct Case
    {
        const char* typed;
        const char* written;
        bool hiDpi;
    };
    const Case cases[] = {
        {"picture", "picture.png", false},
        {"X.PNG", "X.PNG", false},
        {"shot.jpg", "shot.jpg.png", false}, // only ever the name chosen, never a sibling
        {"double.png", "double.png", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Set in every pass because the flag stays on the view. It doubles the pixels, not the
        // layout: 600 x 300 is written as 1200 x 600.
        container->getSpectrogram().setHiDpi(c.hiDpi);
        answer = folder.getFile().getChildFile(c.typed);
        container->exportAsImage();

        const auto written = folder.getFile().getChildFile(c.written);
        ASSERT_TRUE(written.existsAsFile());
        EXPECT_EQ(lastExportFile().toString(), written.getFullPathName());
        juce::FileInputStream stream(written);
        juce::PNGImageFormat png;
        ASSERT_TRUE(png.canUnderstand(stream));
        // canUnderstand() has consumed the header bytes, so the stream must go back to the start
        // before decoding.
        stream.setPosition(0);
        const auto image = png.decodeImage(stream);
        const int factor = c.hiDpi ? 2 : 1;
        EXPECT_EQ(image.getWidth(), 600 * factor);
        EXPECT_EQ(image.getHeight(), 300 * factor);
    }

    juce::Array<juce::File> files;
    folder.getFile().findChildFiles(files, juce::File::findFiles, false);
    EXPECT_EQ(files.size(), 4) << "nothing else was written, no temporary file left";
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ContainerTest, CancellingWritesNothingAndForgetsTheLastFile)
{
    processor->getGlobalSettings().setProperty("lastExportFile", "/somewhere/else.png");
    // An optional that holds an empty file, which is the dialog's way of saying cancelled; a reset
    // optional would mean no answer at all.
    answer = juce::File();
    // A name built from an empty path would be relative and end up in the working directory, so
    // entries there are counted before and after.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::Array<juce::File> before;
    cwd.findChildFiles(before, juce::File::findFilesAndDirectories, false);

    container->exportAsImage();

    EXPECT_EQ(lastExportFile().toString(), "");
    juce::Array<juce::File> after;
    cwd.findChildFiles(after, juce::File::findFilesAndDirectories, false);
    EXPECT_EQ(after.size(), before.size()) << "no folder and no file";
    EXPECT_TRUE(failures.isEmpty()) << "a cancel is no failure";
}

TEST_F(ContainerTest, AFailedWriteIsReportedAndLeavesWhatWasThere)
{
    folder.getFile().createDirectory();
    const auto plainFile = folder.getFile().getChildFile("plain.txt");
    ASSERT_TRUE(plainFile.replaceWithText("not a folder"));

    // A folder that cannot be made: its parent is a file.
    answer = plainFile.getChildFile("inside").getChildFile("pic.png");
    container->exportAsImage();
    // Stops here on a wrong count, because the next check reads the first message.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(answer->getFullPathName()));
    EXPECT_FALSE(answer->exists());
    EXPECT_EQ(plainFile.loadFileAsString(), "not a folder");

    // Nothing to draw: the old picture stays.
    const auto old = folder.getFile().getChildFile("old.png");
    ASSERT_TRUE(old.replaceWithText("old picture"));
    // An empty container gives no image, so the export must fail before it touches the existing
    // file.
    container->setSize(0, 0);
    answer = old;
    container->exportAsImage();
    EXPECT_EQ(failures.size(), 2);
    EXPECT_EQ(old.loadFileAsString(), "old picture");

    // A folder with content in the way of the file: it is not replaced.
    container->setSize(100, 50);
    const auto blocked = folder.getFile().getChildFile("blocked.png");
    ASSERT_TRUE(blocked.createDirectory());
    ASSERT_TRUE(blocked.getChildFile("keep.txt").replaceWithText("kept"));
    answer = blocked;
    container->exportAsImage();
    EXPECT_EQ(failures.size(), 3);
    EXPECT_EQ(blocked.getChildFile("keep.txt").loadFileAsString(), "kept");

    juce::Array<juce::File> files;
    folder.getFile().findChildFiles(files, juce::File::findFiles, false);
    // The two are plain.txt and old.png. The search is not recursive, so keep.txt inside the
    // blocked folder does not count.
    EXPECT_EQ(files.size(), 2) << "no temporary file left behind";
}

TEST_F(ContainerTest, FrequencyRangeFollowsTheParametersAndTheSampleRate)
{
    auto& scale = container->getFrequencyScale();
    set("minFreq", 10.0f);
    set("maxFreq", 50.0f);
    kelotest::pumpPendingMessages();
    // The parameters are percentages of half the sample rate: at 48000 that is 24000, so 10 gives
    // 2400 and 50 gives 12000. At 96000 the same 50 gives 24000.
    EXPECT_FLOAT_EQ(scale.getMinFrequency(), 2400.0f);
    EXPECT_FLOAT_EQ(scale.getMaxFrequency(), 12000.0f);

    container->setSampleRate(96000.0f);
    EXPECT_FLOAT_EQ(scale.getMaxFrequency(), 24000.0f);
    // Zero, negative and NaN rates are ignored and the last good rate stays in force.
    for (const float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        container->setSampleRate(bad);
        EXPECT_FLOAT_EQ(container->getSampleRate(), 96000.0f);
    }

    // "minFreq" at or above "maxFreq": an empty range, no keys and no ticks.
    set("minFreq", 60.0f);
    kelotest::pumpPendingMessages();
    EXPECT_FLOAT_EQ(scale.getMinFrequency(), scale.getMaxFrequency());
    EXPECT_TRUE(container->getKeyboard().getKeys().empty());
    EXPECT_TRUE(container->getRuler().getTicks().empty());

    set("freqScale", 2.0f);
    EXPECT_EQ(scale.getScaleType(), 2);
    set("freqScale", 5.0f); // the padded choice
    EXPECT_EQ(scale.getScaleType(), 4);
}

TEST_F(ContainerTest, WithoutASampleRateTheAxisIsEmpty)
{
    // The container must go before its processor is replaced, because it holds references into the
    // old one. The new processor is initialised but never prepared, so it has no sample rate to
    // offer.
    container.reset();
    processor = std::make_unique<ov::kelo::AudioPluginAudioProcessor>();
    processor->initialise();
    makeContainer();
    kelotest::pumpPendingMessages();
    EXPECT_EQ(container->getSampleRate(), 0.0f);
    EXPECT_EQ(container->getFrequencyScale().getMaxFrequency(), 0.0f);
    EXPECT_TRUE(container->getKeyboard().getKeys().empty());
    EXPECT_TRUE(container->getRuler().getTicks().empty());
}

TEST_F(ContainerTest, ASampleRateReportAfterTheContainerIsGoneDoesNothing)
{
    auto forward = SpectrogramContainer::makeSampleRateForwarder(*container);
    forward(44100.0);
    kelotest::pumpPendingMessages();
    EXPECT_FLOAT_EQ(container->getSampleRate(), 44100.0f);

    // The report comes from another thread and is only queued. Joining first makes sure the call
    // is pending, and destroying the container before pumping makes it arrive too late. The test
    // passes if that does not crash.
    std::thread reporter([&] { forward(88200.0); });
    reporter.join();
    container.reset();
    kelotest::pumpPendingMessages(); // the posted call finds no container
    SUCCEED();
}

// Sizes at the design size: ruler and keyboard 50 wide, the tooltip strip 50 high, the readout 40
// high, the menu items 46 high.
TEST_F(ContainerTest, LayoutInsideAnEditorAtTheDesignSize)
{
    kelotest::TestEditor editor(*processor, 1818, 1000);
    editor.addAndMakeVisible(*container);
    set("ruler", 1.0f);
    set("keyboard", 1.0f);
    container->setBounds(0, 0, 1818, 1000);

    // Columns are taken from the right edge: 1818 - 50 = 1768 for the ruler, then 1768 - 50 = 1718
    // for the keyboard. The spectrogram gets the remaining width, and the tooltip strip covers its
    // last 50 rows.
    EXPECT_EQ(container->getRuler().getBounds(), juce::Rectangle<int>(1768, 0, 50, 1000));
    EXPECT_EQ(container->getKeyboard().getBounds(), juce::Rectangle<int>(1718, 0, 50, 1000));
    EXPECT_EQ(container->getSpectrogram().getBounds(), juce::Rectangle<int>(0, 0, 1718, 1000));
    EXPECT_EQ(container->getTooltipDisplay().getBounds(), juce::Rectangle<int>(0, 950, 1718, 50));
    EXPECT_EQ(container->getMenuItemHeight(), 46);

    auto& view = container->getSpectrogram();
    // With false as the last argument the mouse position is not followed; the popup rests one
    // pixel from the left and bottom edges.
    container->showReadout(kelotest::mouseEvent(view, {100.0f, 100.0f}, {}), "440.00Hz (A3)", false);
    EXPECT_EQ(container->getReadoutPopup().getHeight(), 40);
    EXPECT_EQ(container->getReadoutPopup().getPosition(), juce::Point<int>(1, 1000 - 40 - 1)) << "the corner";
    EXPECT_TRUE(container->getReadoutPopup().isVisible());

    editor.setSize(909, 500);
    container->setBounds(0, 0, 909, 500);
    EXPECT_EQ(container->getRuler().getWidth(), 30) << "12.5 pixels raised to 15, then doubled";
    // The container belongs to the fixture and outlives this local editor, so it is taken out
    // before the editor is destroyed.
    editor.removeChildComponent(container.get());
}

// In follow mode the popup sits right of the mouse, moves left of it near the right edge and
// starts at x = 0, centred, when it fits on neither side.
TEST_F(ContainerTest, ReadoutFollowsTheMouseAndStaysInside)
{
    auto& view = container->getSpectrogram();
    auto& popup = container->getReadoutPopup();
    const juce::String text = "440.00Hz (A3)";
    const int s = 40, half = 20;

    container->showReadout(kelotest::mouseEvent(view, {100.0f, 100.0f}), text, true);
    // The width depends on text and font, so it is measured once; the same text is used throughout
    // and keeps it valid.
    const int w = popup.getWidth();
    EXPECT_EQ(popup.getBounds(), juce::Rectangle<int>(100 + half, 100 + half, w, s));
    EXPECT_EQ(popup.getJustification(), juce::Justification(juce::Justification::centredLeft));

    // On the right the popup would start at 610, past the container's 600, so it ends 20 left of
    // the mouse instead.
    container->showReadout(kelotest::mouseEvent(view, {590.0f, 100.0f}), text, true);
    EXPECT_EQ(popup.getJustification(), juce::Justification(juce::Justification::centredRight));
    EXPECT_EQ(popup.getX(), 590 - half - w);

    container->showReadout(kelotest::mouseEvent(view, {100.0f, 295.0f}), text, true);
    // 295 + 20 - 80 = 235, so the popup ends at 275, 20 above the mouse.
    EXPECT_EQ(popup.getY(), 295 + half - 2 * s) << "near the bottom it moves above the mouse";
    container->showReadout(kelotest::mouseEvent(view, {100.0f, -30.0f}), text, true);
    // -30 + 20 would give -10, which is limited to the top edge.
    EXPECT_EQ(popup.getY(), 0);

    // With the mouse at 20 the right side needs w + 40 pixels but there are w + 30, and the left
    // side would start at -w.
    container->setSize(w + 30, 300);
    container->showReadout(kelotest::mouseEvent(view, {20.0f, 100.0f}), text, true);
    EXPECT_EQ(popup.getJustification(), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(popup.getX(), 0);
}

TEST_F(ContainerTest, DraggingHighlightsTheNoteAndReleasingClearsIt)
{
    auto& view = container->getSpectrogram();
    set("keyboard", 1.0f);
    const auto& scale = processor->getImageBuilder().getFrequencyScale();
    // Proportions grow upwards and y grows downwards, hence the inversion: a proportion of 0.25 in
    // a view 300 high gives 225 - 0.5 = 224.5.
    const float y = (1.0f - scale.frequencyToProportion(440.0f)) * (float)view.getHeight() - 0.5f;

    view.mouseDown(kelotest::mouseEvent(view, {50.0f, y}, kelotest::leftButton, {50.0f, y}));
    // A pixel position need not hit 440 Hz exactly, so the expected note and text come from the
    // frequency the view reports there. The formula gives 69 for 440 Hz and 12 more per octave.
    const float f = view.frequencyAtY(y);
    EXPECT_EQ(container->getKeyboard().getHighlightedNote(),
              juce::roundToInt(12.0 * std::log2((double)f / 440.0) + 69.0));
    EXPECT_TRUE(container->getReadoutPopup().getText().startsWith(juce::String(f, 2)));
    view.mouseUp(kelotest::mouseEvent(view, {50.0f, y}, kelotest::leftButton, {50.0f, y}));
    // -1 stands for no highlighted note.
    EXPECT_EQ(container->getKeyboard().getHighlightedNote(), -1);
}
