/*
 * Checks the editor on a real processor without putting it on the desktop: layout, the standard
 * and full views, stored sizes, double resolution, colour maps, the shared look-and-feel and the
 * polling of the automatic freeze. Tests drive it through parameters, the processor's view tree
 * and direct calls to its callbacks, then read component bounds and states. The view tree belongs
 * to the processor, so what a test stores there outlasts the closing of an editor. Effects that
 * arrive as messages need the loop to be pumped before they can be checked, which several fixture
 * helpers do themselves.
 */
#include "EditorTestSupport.h"
#include "SpectrogramTestSupport.h"
#include "engine/colour/ColourMap.h"
#include "engine/state/ParameterIds.h"
#include "interface/AudioPluginAudioProcessorEditor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using ov::kelo::AudioPluginAudioProcessorEditor;
using ov::kelo::MainComponent;
namespace ViewIds = ov::kelo::ViewIds;
namespace ParamIDs = ov::kelo::ParamIDs;

namespace
{
/** Kelo's editor on the real processor, on a display large enough for the design size, with the
    update check switched off so that nothing reaches the network. */
struct ProductEditorTest : kelotest::KeloProcessorFixture
{
    ProductEditorTest()
    {
        world.displays = {kelotest::FakeWorld::display({0, 0, 3840, 2160}, 3840, 2120)};
        processor->getGlobalSettings().setProperty("checkForUpdates", "0");
        prepare(48000.0);
    }

    // Closing here lets a test end with its editor open; the processor is still told before the
    // editor is destroyed.
    ~ProductEditorTest() override { closeEditor(); }

    AudioPluginAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<AudioPluginAudioProcessorEditor>(*processor, world.services());
        editor->initialiseEditor();
        // Delivers what opening has queued, so a test starts from a settled editor.
        kelotest::pumpPendingMessages();
        return *editor;
    }

    void closeEditor()
    {
        // Makes a second call harmless: a test may close the editor itself and the destructor then
        // closes again.
        if (editor == nullptr)
            return;
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        // Messages posted before the editor went are delivered now, while it is already gone, so
        // one that still reached for it would show up here.
        kelotest::pumpPendingMessages();
    }

    MainComponent& main() { return editor->getMainComponent(); }
    juce::ValueTree uiView() { return processor->getUIView().getTree(); }
    /** As the context menu does; the views hear of it asynchronously. */
    void setCleanView(bool clean)
    {
        uiView().setProperty(ViewIds::CLEAN_VIEW_MODE, clean, nullptr);
        kelotest::pumpPendingMessages();
    }
    juce::String stored(const juce::Identifier& id) { return uiView()[id].toString(); }
    static juce::Point<int> sizeOf(const juce::Component& c) { return {c.getWidth(), c.getHeight()}; }

    kelotest::FakeWorld world;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
};

//==============================================================================
struct LayoutCase
{
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    bool fullView;
    bool settingsOpen;
    bool ruler;
    bool keyboard;
    juce::Rectangle<int> sideBar;  // empty: hidden
    juce::Rectangle<int> settings; // empty: hidden
    // This and the next rectangle are compared whether or not the component is visible, unlike the
    // two above.
    juce::Rectangle<int> spectrogram;
    juce::Rectangle<int> viewToggle;
};

struct MainLayoutTest : ProductEditorTest, ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(MainLayoutTest, LaysOutTheDesignSize)
{
    const auto& c = GetParam();
    set(ParamIDs::ruler.getParamID(), c.ruler ? 1.0f : 0.0f);
    set(ParamIDs::keyboard.getParamID(), c.keyboard ? 1.0f : 0.0f);
    openEditor();
    // The panel is opened in the standard view first, so the case with both flags set shows that
    // switching to the full view hides a panel that was open.
    if (c.settingsOpen)
        main().getSideBar().getSettingsButton().setToggleState(true, juce::sendNotificationSync);
    setCleanView(c.fullView);
    // Comes after the view switch because each view brings back its own stored size, which would
    // replace a size set earlier.
    editor->setSize(1818, 1000);
    ASSERT_EQ(sizeOf(main()), juce::Point<int>(1818, 1000));

    const auto boundsIfVisible = [](juce::Component& comp)
    { return comp.isVisible() ? comp.getBounds() : juce::Rectangle<int>(); };
    // An invisible component counts as an empty rectangle here, whatever bounds it still has.
    EXPECT_EQ(boundsIfVisible(main().getSideBar()), c.sideBar);
    EXPECT_EQ(boundsIfVisible(main().getSettingsPanel()), c.settings);
    // The panel takes 23 % of the width: 1818 * 0.23 is 418 in whole pixels. The spectrogram then
    // starts at 90 + 418 = 508 and keeps 1818 - 508 = 1310.
    EXPECT_EQ(main().getSpectrogramContainer().getBounds(), c.spectrogram);
    // Without ruler and keyboard x is 1818 - 8 - 60 = 1750. One of them moves it left by a bar to
    // 1690, both to 1630.
    EXPECT_EQ(main().getViewToggleButton().getBounds(), c.viewToggle);
    // The hidden panel is laid out over the whole area all the same.
    EXPECT_EQ(main().getAboutPanel().getBounds(), juce::Rectangle<int>(0, 0, 1818, 1000));
    EXPECT_FALSE(main().getAboutPanel().isVisible());
    // The freeze toggle of the full view sits at the left, level with the view toggle.
    EXPECT_EQ(main().getFreezeControl().getBounds(), juce::Rectangle<int>(15, 8, 60, 60));
}

// At 1818 x 1000: margin 90, bar 60, gap 8, inset 15; the view toggle's square is the top right of
// the area inside the gap, less one bar for each of the ruler and the keyboard.
INSTANTIATE_TEST_SUITE_P(Views, MainLayoutTest,
                         ::testing::Values(LayoutCase{"Standard",
                                                      false,
                                                      false,
                                                      false,
                                                      false,
                                                      {0, 0, 90, 1000},
                                                      {},
                                                      {90, 0, 1728, 1000},
                                                      {1750, 8, 60, 60}},
                                           LayoutCase{"StandardWithSettings",
                                                      false,
                                                      true,
                                                      false,
                                                      false,
                                                      {0, 0, 90, 1000},
                                                      {90, 0, 418, 1000},
                                                      {508, 0, 1310, 1000},
                                                      {1750, 8, 60, 60}},
                                           LayoutCase{"StandardWithRuler",
                                                      false,
                                                      false,
                                                      true,
                                                      false,
                                                      {0, 0, 90, 1000},
                                                      {},
                                                      {90, 0, 1728, 1000},
                                                      {1690, 8, 60, 60}},
                                           LayoutCase{"FullWithRulerAndKeyboard",
                                                      true,
                                                      false,
                                                      true,
                                                      true,
                                                      {},
                                                      {},
                                                      {0, 0, 1818, 1000},
                                                      {1630, 8, 60, 60}},
                                           // The panel stays wanted: it comes back with the standard view.
                                           LayoutCase{"FullHidesTheOpenSettings",
                                                      true,
                                                      true,
                                                      false,
                                                      false,
                                                      {},
                                                      {},
                                                      {0, 0, 1818, 1000},
                                                      {1750, 8, 60, 60}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& p)
                         { return std::string(p.param.name); });

TEST_F(ProductEditorTest, TheNarrowestWindowKeepsAllItsParts)
{
    openEditor();
    main().getSideBar().getSettingsButton().setToggleState(true, juce::sendNotificationSync);
    // Sizes the main component directly instead of through the editor, whose standard view has a
    // fixed aspect ratio that 100 x 1000 does not meet.
    main().setBounds(0, 0, 100, 1000);
    // margin 15, bar 30, gap 4, inset 2, side bar 15 wide, panel 23 % of the width.
    EXPECT_EQ(main().getSideBar().getBounds(), juce::Rectangle<int>(0, 0, 15, 1000));
    EXPECT_EQ(main().getSettingsPanel().getBounds(), juce::Rectangle<int>(15, 0, 23, 1000));
    // The side bar and the panel take 15 + 23 = 38 of the 100 pixels, which leaves 62. The toggle
    // below sits at x = 100 - 4 - 30 = 66.
    EXPECT_EQ(main().getSpectrogramContainer().getBounds(), juce::Rectangle<int>(38, 0, 62, 1000));
    EXPECT_EQ(main().getViewToggleButton().getBounds(), juce::Rectangle<int>(66, 4, 30, 30));
    EXPECT_EQ(main().getFreezeControl().getBounds(), juce::Rectangle<int>(2, 4, 30, 30));
}

TEST_F(ProductEditorTest, TheViewToggleSwitchesTheViewAndMarksTheProjectChanged)
{
    openEditor();
    auto& toggle = main().getViewToggleButton();
    // A switch made by a click also moves this parameter by 0.01; the value before it is kept to
    // measure that step.
    const auto internalBefore = value(ParamIDs::internal);

    toggle.setToggleState(true, juce::sendNotificationSync);
    kelotest::pumpPendingMessages();
    EXPECT_TRUE(static_cast<bool>(uiView()[ViewIds::CLEAN_VIEW_MODE]));
    EXPECT_TRUE(editor->isCleanView());
    EXPECT_FALSE(main().getSideBar().isVisible());
    EXPECT_EQ(toggle.getTooltip(), juce::translate("Switch to Standard View"));
    const auto internalAfterSwitch = value(ParamIDs::internal);
    EXPECT_NEAR(internalAfterSwitch, internalBefore + 0.01f, 1.0e-4f);

    // A click whose new state equals the stored mode changes nothing and nudges nothing.
    ASSERT_TRUE(toggle.getToggleState());
    // Calling the handler directly runs it without flipping the button, so its state still equals
    // the stored mode. A real click would change the state first.
    toggle.onClick();
    EXPECT_TRUE(editor->isCleanView());
    EXPECT_FLOAT_EQ(value(ParamIDs::internal), internalAfterSwitch);

    // The stored mode changed elsewhere (the context menu): the toggle follows without a click.
    setCleanView(false);
    EXPECT_FALSE(toggle.getToggleState());
    EXPECT_TRUE(main().getSideBar().isVisible());
    EXPECT_EQ(toggle.getTooltip(), juce::translate("Switch to Full View"));
    // Following a change made elsewhere must not step the parameter again; only the click did.
    EXPECT_FLOAT_EQ(value(ParamIDs::internal), internalAfterSwitch);
}

TEST_F(ProductEditorTest, TheFullViewsButtonsShowOnlyWhileFrozen)
{
    openEditor();
    editor->setSize(1818, 1000);
    auto& exportButton = main().getExportButton();
    auto& freeze = main().getFreezeControl();

    set(ParamIDs::freeze.getParamID(), 1.0f);
    // Gives a button that should stay hidden enough time to appear before its absence is checked.
    kelotest::pumpMessagesFor(120);
    EXPECT_FALSE(exportButton.isVisible()) << "the standard view has the side bar's own";
    EXPECT_FALSE(freeze.isVisible());

    setCleanView(true);
    EXPECT_TRUE(freeze.isVisible());
    EXPECT_TRUE(exportButton.isVisible());
    // Below the freeze toggle: its y plus one bar and the inset.
    EXPECT_EQ(exportButton.getBounds(), juce::Rectangle<int>(15, 8 + 60 + 15, 60, 60));

    set(ParamIDs::freeze.getParamID(), 0.0f);
    EXPECT_FALSE(freeze.isVisible());
    // The wait allows the export button to follow later than the freeze toggle, which is checked
    // straight after the parameter change.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !exportButton.isVisible(); }, 1000));

    set(ParamIDs::freeze.getParamID(), 1.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return exportButton.isVisible(); }, 1000));
    EXPECT_EQ(exportButton.getY(), 8 + 60 + 15);
}

//==============================================================================
TEST_F(ProductEditorTest, EachViewComesBackAtItsOwnSize)
{
    openEditor();
    editor->setSize(1000, 550);
    // Bounds are stored as text in the order x, y, width, height.
    EXPECT_EQ(stored(ViewIds::NORMAL_BOUNDS), "0 0 1000 550");
    EXPECT_DOUBLE_EQ(editor->getFixedAspectRatio(), 1.818);
    EXPECT_DOUBLE_EQ(editor->getSizeConstrainer().getFixedAspectRatio(), 1.818);

    setCleanView(true);
    // Zero means that no ratio is enforced, so the full view may take any shape, such as the 700 x
    // 900 below.
    EXPECT_DOUBLE_EQ(editor->getFixedAspectRatio(), 0.0);
    EXPECT_DOUBLE_EQ(editor->getSizeConstrainer().getFixedAspectRatio(), 0.0);
    editor->setSize(700, 900);
    EXPECT_EQ(stored(ViewIds::CLEAN_BOUNDS), "0 0 700 900");
    EXPECT_EQ(stored(ViewIds::NORMAL_BOUNDS), "0 0 1000 550") << "a full-view resize keeps the standard size";
    // The full-view size is also written to the global settings, from where an instance that has
    // none of its own can take it.
    EXPECT_EQ(processor->getGlobalSettings().getProperty("latestCleanViewBounds").toString(), "0 0 700 900");

    setCleanView(false);
    // Neither size was set again before the two switches, so both must come from the stored
    // bounds.
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(1000, 550));
    setCleanView(true);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(700, 900));
}

TEST_F(ProductEditorTest, AFreshInstanceTakesTheLastFullViewSizeUsedOnThisMachine)
{
    processor->getGlobalSettings().setProperty("latestCleanViewBounds", "0 0 820 640");
    // The global size is only taken over while the instance has none stored, so this has to hold
    // before the editor opens.
    ASSERT_EQ(stored(ViewIds::CLEAN_BOUNDS), "");
    openEditor();
    // The size is taken over on opening, before any switch to the full view.
    EXPECT_EQ(stored(ViewIds::CLEAN_BOUNDS), "0 0 820 640");
    setCleanView(true);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(820, 640));
    closeEditor();

    // An instance with its own full-view size keeps it.
    processor->getGlobalSettings().setProperty("latestCleanViewBounds", "0 0 500 400");
    openEditor();
    // The mode stayed in the processor's tree, so this editor opens straight into the full view.
    // Its own 820 x 640 wins over the 500 x 400 from the global settings.
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(820, 640));
}

struct MalformedBoundsTest : ProductEditorTest, ::testing::WithParamInterface<const char*>
{
};

TEST_P(MalformedBoundsTest, FallBackToTheSizeLimits)
{
    openEditor();
    // A valid size far from the limits, so that 100 x 100 afterwards cannot be a leftover.
    editor->setSize(900, 700);
    // Written while the standard view is showing; the text is put to use by the switch that
    // follows.
    uiView().setProperty(ViewIds::CLEAN_BOUNDS, GetParam(), nullptr);
    kelotest::pumpPendingMessages();
    setCleanView(true);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(100, 100));
    EXPECT_EQ(sizeOf(main()), juce::Point<int>(100, 100));
}

// None of these texts gives a positive width or height, so each one ends at the lower limit of 100
// in both directions.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedBoundsTest,
                         ::testing::Values("abc", "0 0 -50 -20", "0 0 0 0", "x y"));

//==============================================================================
struct HiDpiCase
{
    bool retina;
    // Written to the parameter as a float, where 0 is off and 1 is on.
    int hiDpiChoice;
    bool expected;
};

struct HiDpiTest : ProductEditorTest, ::testing::WithParamInterface<HiDpiCase>
{
};

TEST_P(HiDpiTest, DoubleSizeNeedsARetinaDisplayAndTheSetting)
{
    const auto& c = GetParam();
    set(ParamIDs::hiDPI.getParamID(), static_cast<float>(c.hiDpiChoice));
    openEditor();
    auto& spectrogram = main().getSpectrogramContainer().getSpectrogram();
    EXPECT_FALSE(spectrogram.isHiDpi()) << "the window is on no retina display yet";

    // Calls the display callback directly, so the outcome does not depend on the monitor the test
    // runs on.
    editor->retinaDisplayChanged(editor->getMoveDetector(), c.retina);
    EXPECT_EQ(spectrogram.isHiDpi(), c.expected);
    EXPECT_EQ(value(ParamIDs::hiDPI.getParamID()), static_cast<float>(c.hiDpiChoice)) << "the setting stays";

    // Turning the setting over afterwards follows the display's state.
    set(ParamIDs::hiDPI.getParamID(), c.hiDpiChoice > 0 ? 0.0f : 1.0f);
    // The setting has just been turned over, so a case that began with 0 now has it on. Only the
    // case of a retina display and choice 0 ends in double size; retina with choice 1 drops back
    // to single.
    EXPECT_EQ(spectrogram.isHiDpi(), c.retina && c.hiDpiChoice == 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, HiDpiTest,
                         ::testing::Values(HiDpiCase{false, 0, false}, HiDpiCase{false, 1, false},
                                           HiDpiCase{true, 0, false}, HiDpiCase{true, 1, true}));

//==============================================================================
TEST_F(ProductEditorTest, TheColourMapReachesTheImageBuilder)
{
    auto& builder = processor->getImageBuilder();
    set(ParamIDs::colourMap.getParamID(), 9.0f);
    openEditor();
    ASSERT_NE(builder.getColourMap(), nullptr);
    // The parameter was set before there was an editor, so opening one has to hand the current map
    // to the builder and not wait for the next change.
    EXPECT_EQ(builder.getColourMap()->getColourMapIndex(), 9);

    struct Case
    {
        float choice;
        int expectedMap;
    };
    // The last real map, then the padded empty choices, which all name gray (map 0).
    for (const auto c : {Case{45.0f, 45}, Case{46.0f, 0}, Case{100.0f, 0}, Case{127.0f, 0}, Case{3.0f, 3}})
    {
        set(ParamIDs::colourMap.getParamID(), c.choice);
        ASSERT_NE(builder.getColourMap(), nullptr);
        // Choice 45 gives map 45, while 46, 100 and 127 give map 0. The closing 3 shows that a
        // real map is still picked up after the padded ones.
        EXPECT_EQ(builder.getColourMap()->getColourMapIndex(), c.expectedMap) << c.choice;
    }
}

TEST_F(ProductEditorTest, TheMapTheBuilderHasIsNotMadeAgain)
{
    auto& builder = processor->getImageBuilder();
    set(ParamIDs::colourMap.getParamID(), 0.0f);
    openEditor();
    const auto gray = builder.getColourMap();
    ASSERT_NE(gray, nullptr);
    ASSERT_EQ(gray->getColourMapIndex(), 0);

    // Padded choices name gray as well: the same map object stays.
    set(ParamIDs::colourMap.getParamID(), 46.0f);
    set(ParamIDs::colourMap.getParamID(), 127.0f);
    // Compares the objects, not their indices: a newly made gray map would have index 0 too and go
    // unnoticed.
    EXPECT_EQ(builder.getColourMap(), gray);

    set(ParamIDs::colourMap.getParamID(), 2.0f);
    EXPECT_NE(builder.getColourMap(), gray);
}

//==============================================================================
TEST_F(ProductEditorTest, ClosingSuspendsTheAnalysisAndLaterRatesReachNothing)
{
    openEditor();
    // This editor is not on the desktop, so the test starts the analysis by hand.
    processor->setAnalysisSuspended(false);
    prepare(44100.0);
    // The container learns of a new rate through the message loop, hence the wait instead of a
    // direct check.
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return main().getSpectrogramContainer().getSampleRate() == 44100.0f; }, 1000));

    // A report posted just before the editor goes must not reach its container.
    prepare(96000.0);
    // No pumping happens in the test between the new rate and this call. The queued report is
    // therefore delivered by closeEditor() itself, after the editor has been destroyed.
    closeEditor();
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    prepare(22050.0);
    // Nothing is expected afterwards; the point is that the loop runs through with no editor left
    // to receive the rate.
    kelotest::pumpMessagesFor(50);

    // Closing suspends the analysis even when it was already running on its own.
    openEditor();
    processor->setAnalysisSuspended(false);
    closeEditor();
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
}

TEST_F(ProductEditorTest, TheFullViewKeepsTheUpdateNoticeToItself)
{
    // Works without an editor because the helper only writes to the processor's tree, and so the
    // editor opens in the full view.
    setCleanView(true);
    openEditor();
    // Reports a finished check by calling the callback directly, so no real check has to run.
    editor->updateCheckFinished(editor->getUpdateChecker(), true, world.nowMs);
    kelotest::pumpMessagesFor(50);
    EXPECT_FALSE(editor->getChangeLogOverlay().isVisible());
    EXPECT_FALSE(editor->getUpdateChecker().isThreadRunning()) << "no change log is fetched";
}

TEST_F(ProductEditorTest, TwoEditorsEachShowTheirOwnResizerColourAndMenuSize)
{
    openEditor();
    editor->setSize(1818, 1000);

    // Declared before the second editor, so it is destroyed after it; the editor holds a reference
    // to its processor.
    auto otherProcessor = std::make_unique<ov::kelo::AudioPluginAudioProcessor>();
    otherProcessor->initialise();
    otherProcessor->getGlobalSettings().setProperty("checkForUpdates", "0");
    otherProcessor->getUIView().getTree().setProperty(ViewIds::CLEAN_VIEW_MODE, true, nullptr);
    AudioPluginAudioProcessorEditor second(*otherProcessor, world.services());
    second.initialiseEditor();
    second.setSize(600, 400);

    auto& look = editor->getLookAndFeel();
    // Both editors write their colour and width into this one object, so the last writer wins.
    // That is why each entry of the pointer has to set them again.
    ASSERT_EQ(&look, &second.getLookAndFeel()) << "one look-and-feel per process";
    auto* shared = dynamic_cast<ov::pluginCore::LookAndFeel*>(&look);
    ASSERT_NE(shared, nullptr);
    const auto resizerId = ov::kelo::PluginLookAndFeel::cornerResizerColourId;

    // The pointer entering an editor is what shows its resizer and opens its menus.
    const auto enter = [](juce::Component& c)
    {
        // The event is made up and passed straight to the component, so neither a window nor the
        // real pointer is involved.
        c.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false));
    };
    enter(*editor);
    // The standard view has a half-transparent gray resizer (alpha 0x80); for the full view below,
    // alpha 0 makes it invisible.
    EXPECT_EQ(look.findColour(resizerId), juce::Colour(0x80808080));
    EXPECT_EQ(shared->editorWidth, 1818);
    enter(second);
    EXPECT_EQ(look.findColour(resizerId), juce::Colour(0x00ffffff));
    EXPECT_EQ(shared->editorWidth, 600);
    // Going back to the first editor shows that its values are written on every entry and not just
    // on the first.
    enter(*editor);
    EXPECT_EQ(look.findColour(resizerId), juce::Colour(0x80808080));
    EXPECT_EQ(shared->editorWidth, 1818);

    // The second editor is a local that the fixture does not know, so its processor has to be told
    // here, before the scope ends and destroys it.
    otherProcessor->editorBeingDeleted(&second);
}
} // namespace

namespace
{
TEST_F(ProductEditorTest, TheSettingsPanelComesBackWithTheStandardView)
{
    openEditor();
    editor->setSize(1818, 1000);
    main().getSideBar().getSettingsButton().setToggleState(true, juce::sendNotificationSync);
    setCleanView(true);
    EXPECT_FALSE(main().getSettingsPanel().isVisible());
    // The settings button is not touched again, so the panel can only return because its open
    // state outlived the full view.
    setCleanView(false);
    EXPECT_TRUE(main().getSettingsPanel().isVisible());
    EXPECT_EQ(main().getSpectrogramContainer().getBounds(), juce::Rectangle<int>(508, 0, 1310, 1000));
}
} // namespace

//==============================================================================
// The automatic freeze has no listener and is polled, but only where the export button can show
// and while "autoFreeze" can set the flag or it is still set; the freeze switch shows at once.
TEST_F(ProductEditorTest, TheFullViewPollsTheAutomaticFreezeOnlyWhileItCanChange)
{
    openEditor();
    editor->setSize(1818, 1000);
    auto& exportButton = main().getExportButton();
    EXPECT_FALSE(main().isPollingFrozenState());

    setCleanView(true);
    EXPECT_FALSE(main().isPollingFrozenState()) << "autoFreeze off: the flag cannot change";
    set(ParamIDs::freeze.getParamID(), 1.0f);
    // Checked straight after the parameter change, without pumping, so no timer can have shown the
    // button.
    EXPECT_TRUE(exportButton.isVisible()) << "no poll needed for the switch";
    EXPECT_FALSE(main().isPollingFrozenState());
    set(ParamIDs::freeze.getParamID(), 0.0f);
    EXPECT_FALSE(exportButton.isVisible());

    // The host stands still: with "autoFreeze" on, the next block freezes the picture (the audio
    // thread follows the transport only while the analysis runs, as while the view shows).
    processor->setAnalysisSuspended(false);
    set(ParamIDs::autoFreeze.getParamID(), 1.0f);
    EXPECT_TRUE(main().isPollingFrozenState());
    // The content does not matter, so a silent block does; it only gives the processor a chance to
    // update the flag.
    juce::AudioBuffer<float> block(2, 512);
    block.clear();
    juce::MidiBuffer midi;
    processor->processBlock(block, midi);
    ASSERT_TRUE(processor->getAutoFrozen().load());
    // processBlock() sets the flag without notifying anyone, so the button appears once a poll has
    // read it.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return exportButton.isVisible(); }, 1000));

    // Off again: polled until the audio thread has cleared the flag, then not at all.
    set(ParamIDs::autoFreeze.getParamID(), 0.0f);
    // Turning the parameter off does not clear the flag; the next processed block does. If polling
    // ended here, the export button would stay visible.
    EXPECT_TRUE(main().isPollingFrozenState()) << "the flag is still set";
    processor->processBlock(block, midi);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !exportButton.isVisible(); }, 1000));
    // The poll that finds the flag cleared hides the button and ends the polling as well.
    EXPECT_FALSE(main().isPollingFrozenState());
    processor->setAnalysisSuspended(true);

    // The standard view has no such button to show: nothing is polled there.
    set(ParamIDs::autoFreeze.getParamID(), 1.0f);
    setCleanView(false);
    // The parameter is on again, so it is the view alone that stops the polling.
    EXPECT_FALSE(main().isPollingFrozenState());
    set(ParamIDs::autoFreeze.getParamID(), 0.0f);
}
