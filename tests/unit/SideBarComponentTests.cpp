/*
 * Drives a real side bar strip attached to a real processor and checks its slots, its freeze and
 * export states, its tooltips and its clicks. Tests change parameters through set() and run audio
 * blocks by hand with processBlock(), so the frozen state moves only when a test says so. An
 * automatic freeze takes two steps: a block raises or clears the processor's flag, then the strip
 * notices it while messages are pumped. That is why those checks wait with pumpMessagesUntil,
 * while checks on the manual freeze parameter can mostly read the strip straight after set().
 */
#include "ControlsTestSupport.h"
#include "EditorTestSupport.h"
#include "ScreenTestSupport.h"
#include "TestPictures.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/ParameterIds.h"
#include "interface/SideBarComponent.h"
#include "interface/look/PluginLookAndFeel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ov::kelo::AudioPluginAudioProcessor;
using ov::kelo::PluginLookAndFeel;
using ov::kelo::SideBarComponent;

namespace
{
// Reports nothing but the play flag, stopped by default. A test starts the transport by setting
// playing to true, and the processor sees it with the next block.
struct StoppedPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        return info;
    }
    bool playing = false;
};

// Members are destroyed in reverse order, so the strip goes before the editor that shows it, and
// both go before the processor they refer to. The data root is declared first and therefore
// outlives the processor.
struct SideBar : ::testing::Test
{
    SideBar()
    {
        processor.initialise();
        processor.setPlayHead(&playHead);
        processor.setRateAndBufferSizeDetails(48000.0, 256);
        processor.prepareToPlay(48000.0, 256);
        // As while the spectrogram shows: only then does the audio thread follow the transport.
        processor.setAnalysisSuspended(false);
        editor.setLookAndFeel(&look);
        editor.addAndMakeVisible(sideBar);
        sideBar.setBounds(0, 0, 90, 1000);
    }
    ~SideBar() override
    {
        processor.setAnalysisSuspended(true);
        // Detaches the look while both objects are still alive, because JUCE expects no component
        // to use a look that is being destroyed.
        editor.setLookAndFeel(nullptr);
    }

    void set(const juce::ParameterID& id, bool on)
    {
        // The id must name an existing parameter, as the pointer is used unchecked. The value is
        // normalised, so 1 and 0 are the two ends of a switch.
        auto* p = processor.getParameterState().getParameter(id.getParamID());
        p->setValueNotifyingHost(on ? 1.0f : 0.0f);
    }

    /** One block with the host's transport as the play head says. */
    void processBlock()
    {
        // The buffer is silent and matches the 256 samples announced in the constructor; what
        // matters here is the transport state, not the audio.
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }

    bool exportShown() { return sideBar.getExportButton().isVisible(); }
    /** The opacity byte the toggle stores, as JUCE rounds it. */
    int freezeOpacity() { return juce::roundToInt(sideBar.getFreezeControl().getAlpha() * 255.0f); }

    kelotest::ScopedDataRoot root;
    AudioPluginAudioProcessor processor;
    StoppedPlayHead playHead;
    PluginLookAndFeel look;
    kelotest::TestEditor editor{processor, 1818, 1000};
    SideBarComponent sideBar{processor};
};

// The rectangles are relative to the strip. At 90 x 1000 the first slot starts at 23 and the last
// ends at 797 + 180 = 977, which leaves the same 23 below it.
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> settings, freeze, exportButton, about;
};
} // namespace

TEST_F(SideBar, SlotsFollowTheStripSize)
{
    // Worked by hand from the layout rules; the short strips run out of room from the bottom up.
    const std::vector<LayoutCase> cases{
        {90, 1000, {15, 23, 60, 60}, {15, 102, 60, 60}, {16, 182, 58, 58}, {15, 797, 60, 180}},
        {15, 300, {0, 2, 15, 15}, {0, 16, 15, 15}, {0, 29, 15, 15}, {2, 268, 11, 30}},
        // 134 usable: the freeze slot gets 44 of its 90, the export slot and the wordmark nothing.
        {90, 150, {15, 23, 60, 60}, {15, 102, 60, 14}, {16, 136, 58, 0}, {15, 142, 60, 0}},
        // 16 usable: a full gear, one pixel of snowflake.
        {15, 20, {0, 2, 15, 15}, {0, 16, 15, 1}, {0, 15, 15, 0}, {2, 18, 11, 0}},
        {90, 0, {15, 23, 60, 0}, {15, 12, 60, 0}, {16, 2, 58, 0}, {15, 8, 60, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        // One strip is resized through all cases, so bounds left over from a larger size would
        // show up in the next case. The first case equals the fixture's own size, so JUCE sends no
        // resize there and the layout made in the constructor is what gets checked.
        sideBar.setSize(c.width, c.height);
        EXPECT_EQ(sideBar.getSettingsButton().getBounds(), c.settings);
        EXPECT_EQ(sideBar.getFreezeControl().getBounds(), c.freeze);
        EXPECT_EQ(sideBar.getExportButton().getBounds(), c.exportButton);
        EXPECT_EQ(sideBar.getAboutButton().getBounds(), c.about);
    }
}

// Walks the toggle's opacity through 255, 178, 255, 178, 255. It is dimmed exactly while the
// automatic freeze holds and the manual one is off; export shows while either holds.
TEST_F(SideBar, AutoFreezeShowsExportAndDimsTheToggleUntilFreezeIsOn)
{
    EXPECT_FALSE(exportShown());
    EXPECT_EQ(freezeOpacity(), 255);

    // The host is stopped: turning "autoFreeze" on freezes the next block.
    set(ov::kelo::ParamIDs::autoFreeze, true);
    processBlock();
    // The flag is set inside processBlock(), so it can be read at once. The strip learns of it
    // later, hence the wait that follows.
    ASSERT_TRUE(processor.getAutoFrozen().load());
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return exportShown(); }, 2000));
    EXPECT_EQ(freezeOpacity(), 178);
    // Dimmed does not mean disabled: the user can still freeze by hand on top of the automatic
    // freeze.
    EXPECT_TRUE(sideBar.getFreezeControl().isEnabled());

    // Frozen by hand as well: the toggle stands for the real state again.
    set(ov::kelo::ParamIDs::freeze, true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return freezeOpacity() == 255; }, 2000));
    EXPECT_TRUE(exportShown());

    set(ov::kelo::ParamIDs::freeze, false);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return freezeOpacity() == 178; }, 2000));

    // The transport runs: nothing stands still any more.
    playHead.playing = true;
    processBlock();
    ASSERT_FALSE(processor.getAutoFrozen().load());
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !exportShown(); }, 2000));
    EXPECT_EQ(freezeOpacity(), 255);
}

TEST_F(SideBar, AStripMadeWhileFrozenShowsExportAtOnce)
{
    set(ov::kelo::ParamIDs::freeze, true);
    // Built after the parameter changed and checked without pumping messages, so the constructor
    // itself has to read the current state instead of waiting for a change.
    SideBarComponent another(processor);
    EXPECT_TRUE(another.getExportButton().isVisible());
    EXPECT_TRUE(another.getFreezeControl().getButton().getToggleState());
}

TEST_F(SideBar, TextsGoThroughTheTranslationTable)
{
    // Expected texts go through juce::translate as well, so the test holds whatever language table
    // is loaded; without one, translate returns the text unchanged.
    EXPECT_EQ(sideBar.getSettingsButton().getTooltip(), juce::translate("Show or hide settings panel"));
    EXPECT_EQ(sideBar.getExportButton().getTooltip(), juce::translate("Export as PNG"));
    EXPECT_EQ(sideBar.getFreezeControl().getButton().getTooltip(), juce::translate("Freeze"));
    set(ov::kelo::ParamIDs::freeze, true);
    kelotest::pumpPendingMessages();
    EXPECT_EQ(sideBar.getFreezeControl().getButton().getTooltip(), juce::translate("Unfreeze"));
}

namespace
{
// Adds nothing to the fixture, but its name forms a test suite of its own, so the tests that need
// a display can be selected or left out by filter.
struct SideBarOnScreen : SideBar
{
};
} // namespace

TEST_F(SideBarOnScreen, ClicksReportToTheOwnerAndTheFreezeToggleIsOneGesture)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    std::vector<bool> settingsCalls;
    int exportCalls = 0, aboutCalls = 0;
    sideBar.onSettingsToggled = [&](bool on) { settingsCalls.push_back(on); };
    sideBar.onExportClicked = [&] { ++exportCalls; };
    sideBar.onAboutClicked = [&] { ++aboutCalls; };

    kelotest::ScreenWindow window(editor, {100, 40, 1818 / 2, 1000 / 2});
    ASSERT_TRUE(window.isReady());
    // Half the design size on both sides: the window is 909 x 500, so the 90 pixel strip becomes
    // 45.
    sideBar.setBounds(0, 0, 45, 500);
    kelotest::HostGestureLog host(processor);

    auto& settings = sideBar.getSettingsButton();
    const auto middle = [](juce::Component& c) { return c.getLocalBounds().getCentre(); };
    window.click(settings, middle(settings));
    EXPECT_EQ(settingsCalls, std::vector<bool>{true});
    // While the panel is open the indent is 11 percent of the button's width, rounded: a width of
    // 60 would give 6.6 and so 7.
    EXPECT_EQ(settings.getEdgeIndent(), juce::roundToInt((float)settings.getWidth() * 0.11f));
    window.click(settings, middle(settings));
    EXPECT_EQ(settingsCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(settings.getEdgeIndent(), 3);

    // A right click is the host's; the toggle leaves it alone.
    auto& freeze = sideBar.getFreezeControl().getButton();
    window.click(freeze, middle(freeze), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(host.events("freeze"), "");
    EXPECT_FALSE(processor.getFreezeParam()->get());

    window.click(freeze, middle(freeze));
    EXPECT_EQ(host.events("freeze"), "BSE");
    EXPECT_TRUE(processor.getFreezeParam()->get());
    // The export button is hidden until the strip shows the freeze, so the click on it has to wait
    // for this.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return exportShown(); }, 2000));

    auto& exportButton = sideBar.getExportButton();
    window.click(exportButton, middle(exportButton));
    EXPECT_EQ(exportCalls, 1);

    window.click(freeze, middle(freeze));
    // The log keeps growing until clear() is called, so the second click appends its own "BSE" to
    // the first.
    EXPECT_EQ(host.events("freeze"), "BSEBSE");
    EXPECT_FALSE(processor.getFreezeParam()->get());

    auto& about = sideBar.getAboutButton();
    window.click(about, middle(about));
    EXPECT_EQ(aboutCalls, 1);
    // Still 1, so the click on the about button did not reach the export callback too.
    EXPECT_EQ(exportCalls, 1);

    // Only the freeze toggle stands for a parameter.
    host.clear();
    window.click(settings, middle(settings));
    window.click(about, middle(about));
    EXPECT_EQ(host.allEvents(), "");
}

TEST_F(SideBar, PictureOfItsStates)
{
    // Side by side: at rest, settings panel open, frozen by hand, frozen because the host stopped.
    std::vector<juce::Image> shots;
    const auto shoot = [&] { shots.push_back(sideBar.createComponentSnapshot(sideBar.getLocalBounds())); };
    shoot();

    // triggerClick() only posts the click, so the toggle state changes once messages have been
    // pumped.
    sideBar.getSettingsButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return sideBar.getSettingsButton().getToggleState(); }));
    shoot();
    // Closes the panel again, so the two frozen pictures differ from the first one by the freeze
    // alone.
    sideBar.getSettingsButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !sideBar.getSettingsButton().getToggleState(); }));

    set(ov::kelo::ParamIDs::freeze, true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return exportShown() && sideBar.getFreezeControl().getButton().getToggleState(); }));
    shoot();

    set(ov::kelo::ParamIDs::freeze, false);
    set(ov::kelo::ParamIDs::autoFreeze, true);
    processBlock();
    // Waits for the opacity and the toggle state together; the picture must show neither the lit
    // toggle of the previous shot nor full opacity.
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return freezeOpacity() == 178 && !sideBar.getFreezeControl().getButton().getToggleState(); }));
    shoot();

    const int step = sideBar.getWidth() + 20;
    // With a strip 90 wide the step is 110, so the four shots start at x = 20, 130, 240 and 350 on
    // a sheet of 460 x 1040.
    juce::Image sheet(juce::Image::RGB, step * (int)shots.size() + 20, sideBar.getHeight() + 40, true);
    {
        // The inner scope ends the graphics context before pixels are read from the sheet, so
        // pending drawing is finished by then.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff3a3f48));
        for (size_t i = 0; i < shots.size(); ++i)
            g.drawImageAt(shots[i], 20 + step * (int)i, 20);
    }
    // The dimmed toggle is darker than the one frozen by hand, which is lit.
    const auto brightness = [&](size_t shot)
    {
        float sum = 0.0f;
        // Moves the toggle's bounds to where the shot was pasted: for shot 2, x = 15 + 240 = 255.
        // The area has the same size in every shot, so plain sums can be compared.
        const auto area = sideBar.getFreezeControl().getBounds().translated(20 + step * (int)shot, 20);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += sheet.getPixelAt(x, y).getBrightness();
        return sum;
    };
    EXPECT_GT(brightness(2), brightness(3));
    EXPECT_GT(brightness(0), brightness(3));

    const auto file = kelotest::testPictureFile("side-bar.png");
    ASSERT_TRUE(kelotest::writePicture(sheet, file));
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(file).isValid());
}

TEST_F(SideBar, PollsTheAutomaticFreezeOnlyWhileItCanChange)
{
    EXPECT_FALSE(sideBar.isPollingFrozenState()) << "autoFreeze off and nothing frozen";

    // The switch needs no poll: it shows at once.
    set(ov::kelo::ParamIDs::freeze, true);
    // No messages are pumped here, so the strip must react within the parameter change itself.
    EXPECT_TRUE(exportShown());
    EXPECT_FALSE(sideBar.isPollingFrozenState());
    set(ov::kelo::ParamIDs::freeze, false);
    EXPECT_FALSE(exportShown());

    set(ov::kelo::ParamIDs::autoFreeze, true);
    // Polling starts with the parameter, before any block has run, because the audio thread may
    // raise the flag at any later block.
    EXPECT_TRUE(sideBar.isPollingFrozenState());
    processBlock();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return exportShown(); }, 2000));

    // Off again: polled until the audio thread has cleared the flag, then not at all.
    set(ov::kelo::ParamIDs::autoFreeze, false);
    EXPECT_TRUE(sideBar.isPollingFrozenState());
    processBlock();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !exportShown(); }, 2000));
    EXPECT_FALSE(sideBar.isPollingFrozenState());
}
