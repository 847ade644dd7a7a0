// The settings panel: layout, bindings, hertz texts, the remembered colour map and the 2x switch.

#include "SettingsPanelTestSupport.h"
#include "engine/colour/ColourMaps.h"
#include "framework/PresetsManager.h"
#include "framework/gui/WebPageOpener.h"
#include "interface/ColourComboBoxControl.h"
#include "interface/PluginLookAndFeel.h"
#include "interface/SettingsComponent.h"
#include "support/TestHelpers.h"

#include "X11AtomGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ov::kelo;
using kelotest::HostGestureLog;

using namespace settingstest;

// Adds nothing to the fixture but a suite name. The fixture builds the processor before each test
// and the panel only in openPanel(), so a test can set parameters, settings or displays first and
// see how the panel starts from them.
struct SettingsPanelTest : PanelFixture
{
};

//==============================================================================
TEST_F(SettingsPanelTest, LayoutAt418By1000)
{
    auto& panel = openPanel();
    ASSERT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 418, 1000));

    // Design units of 402 across and 1000 down: x and y rounded down, sizes to nearest (418 / 402).
    struct Case
    {
        juce::Component* child;
        juce::Rectangle<int> expected;
    };
    // At this size a design unit is 418 / 402 = 1.04 pixels across and exactly one pixel down. A
    // width of 334 units, for example, comes to 347.3 and is laid out as 347.
    const Case cases[] = {
        {&panel.getTitleLabel(), {21, 27, 319, 60}},
        {&panel.getPresetsButton(), {207, 36, 48, 46}},
        {&panel.getModeBar(), {35, 175, 347, 60}},
        {&panel.getFftSizeControl(), {206, 251, 176, 56}},
        {&panel.getRetinaLabel(), {155, 347, 42, 40}},
        {&panel.getDrawModeBar(), {35, 403, 289, 60}},
        {&panel.getAutoFreezeToggle(), {336, 403, 42, 56}},
        {&panel.getFreqScaleControl(), {179, 479, 128, 56}},
        {&panel.getSpeedSlider(), {179, 551, 204, 39}},
        {&panel.getMaxFreqSlider(), {179, 602, 204, 39}},
        {&panel.getMinFreqSlider(), {179, 653, 204, 39}},
        {&panel.getColourControl(), {35, 788, 263, 56}},
        {&panel.getColourArrows(), {304, 794, 76, 44}},
        {&panel.getColourPreview(), {35, 860, 347, 44}},
        {&panel.getFloorSlider(), {35, 912, 86, 39}},
        {&panel.getCeilingSlider(), {295, 912, 86, 39}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.child->getBounds(), c.expected) << c.child->getBounds().toString();

    // The two small switches end flush with the mode bar, the keyboard one a little to the left.
    auto& ruler = panel.getRulerToggle();
    auto& keyboard = panel.getKeyboardToggle();
    EXPECT_EQ(ruler.getBounds(), juce::Rectangle<int>(351, 479, 31, 56));
    EXPECT_EQ(ruler.getRight(), panel.getModeBar().getRight());
    EXPECT_EQ(keyboard.getBounds(), juce::Rectangle<int>(317, 479, 31, 56));
    // The ruler switch ends at 351 + 31 = 382, as the mode bar does at 35 + 347. The keyboard
    // switch ends 1.1 switch widths before that: 31 * 1.1 = 34.1, so 382 - 34 = 348 = 317 + 31.
    EXPECT_EQ(keyboard.getRight(), panel.getModeBar().getRight() - juce::roundToInt(31 * 1.1f));
}

TEST_F(SettingsPanelTest, SwitchesStayFlushWithTheModeBarAtAnySize)
{
    auto& panel = openPanel();
    for (const auto& size :
         {juce::Point<int>{209, 500}, juce::Point<int>{301, 733}, juce::Point<int>{777, 1400}})
    {
        // The panel is resized directly, without its editor. The sizes are chosen apart from the
        // design's proportions, so a switch whose edge was rounded on its own, and not taken from
        // the bar's rounded edge, could land a pixel off.
        panel.setSize(size.x, size.y);
        const int barRight = panel.getModeBar().getRight();
        const int w = panel.getKeyboardToggle().getWidth();
        EXPECT_EQ(panel.getRulerToggle().getRight(), barRight) << size.toString();
        EXPECT_EQ(panel.getKeyboardToggle().getRight(), barRight - juce::roundToInt((float)w * 1.1f))
            << size.toString();
        EXPECT_EQ(panel.getKeyboardToggle().getY(), panel.getFreqScaleControl().getY()) << size.toString();
    }
}

TEST_F(SettingsPanelTest, StylingPropertiesAndTooltips)
{
    auto& panel = openPanel();
    // A property that was never set reads as an empty var, which casts to 0 or false. The checks
    // for 0 and false therefore hold for an unset property as well, while the others need the
    // property to be there.
    EXPECT_EQ((int)panel.getTitleLabel().getProperties()["cat"], 0);
    EXPECT_EQ((int)panel.getFftSizeControl().getComboBox().getProperties()["numCol"], 2);
    EXPECT_EQ((int)panel.getColourControl().comboBox.getProperties()["numCol"], 3);
    EXPECT_EQ((int)panel.getFreqScaleControl().getComboBox().getProperties()["cat"], 2);
    EXPECT_TRUE((bool)panel.getPresetsButton().getProperties()["bg"]);
    for (auto* control : {&panel.getSpeedSlider(), &panel.getMinFreqSlider(), &panel.getMaxFreqSlider(),
                          &panel.getFloorSlider(), &panel.getCeilingSlider()})
    {
        EXPECT_TRUE((bool)control->getSlider().getProperties()["buttonSlider"]);
        // In JUCE this is the number of pixels a drag needs to cross the slider's whole range.
        EXPECT_EQ(control->getSlider().getMouseDragSensitivity(), 125);
    }
    EXPECT_TRUE((bool)panel.getMinFreqSlider().getSlider().getProperties()["reversed"]);
    EXPECT_TRUE((bool)panel.getFloorSlider().getSlider().getProperties()["reversed"]);
    EXPECT_FALSE((bool)panel.getMaxFreqSlider().getSlider().getProperties()["reversed"]);
    EXPECT_EQ(panel.getModeBar().buttons[1]->getTooltip(), juce::translate("Sharper, more precise analysis"));
    EXPECT_EQ(panel.getRulerToggle().getButton().getTooltip(),
              juce::translate("Show or hide the frequency ruler"));
    // An opaque component has to fill all of its bounds when it paints, because JUCE does not draw
    // what lies behind it.
    EXPECT_TRUE(panel.isOpaque());
}

TEST_F(SettingsPanelTest, EveryControlSetsItsParameterInOneGesture)
{
    auto& panel = openPanel();
    // Made after the panel is open, so that nothing reported during its construction is in the
    // log.
    HostGestureLog log(*processor);

    // Runs one action against an empty log and checks three things: the parameter got exactly one
    // gesture, it ended at the expected value in its own units, and the log of all parameters
    // equals the log of this one. Messages are pumped before the checks, so that changes which
    // arrive late are counted too.
    auto expectOneGesture = [&](const char* id, const std::function<void()>& action, float expected)
    {
        log.clear();
        action();
        kelotest::pumpPendingMessages();
        EXPECT_TRUE(HostGestureLog::isOneGesture(log.events(id))) << id << ": " << log.events(id);
        EXPECT_NEAR(valueOf(*processor, id), expected, 0.01f) << id;
        // Nothing else moved.
        EXPECT_EQ(log.allEvents(), log.events(id)) << id;
    };
    // Calls the component's handlers directly, without hit-testing, so it works with no window on
    // screen. Press and release are at the same point, which makes it a click and not a drag.
    auto press = [](juce::Component& c)
    {
        c.mouseDown(kelotest::mouseEvent(c, {5.0f, 5.0f}));
        c.mouseUp(kelotest::mouseEvent(c, {5.0f, 5.0f}));
    };

    // Each button bar: the button that is not selected yet.
    const int otherMode = 1 - (int)valueOf(*processor, "mode");
    expectOneGesture(
        "mode", [&] { press(*panel.getModeBar().buttons[(size_t)otherMode]); }, (float)otherMode);
    const int otherDrawMode = 1 - (int)valueOf(*processor, "drawMode");
    expectOneGesture(
        "drawMode", [&] { press(*panel.getDrawModeBar().buttons[(size_t)otherDrawMode]); },
        (float)otherDrawMode);
    // Item ids start at 1, because JUCE keeps 0 for no selection, while the parameters count from
    // 0. Id 3 therefore sets 2 here, id 2 sets 1 for the transform size, and id 4 sets 3 for the
    // colour map.
    expectOneGesture(
        "freqScale",
        [&] { panel.getFreqScaleControl().getComboBox().setSelectedId(3, juce::sendNotificationSync); },
        2.0f);
    expectOneGesture(
        "fftSize",
        [&] { panel.getFftSizeControl().getComboBox().setSelectedId(2, juce::sendNotificationSync); }, 1.0f);
    const float autoFreeze = valueOf(*processor, "autoFreeze");
    // The expected value is taken from the current one, 1 - value, so the three switches can be
    // checked whatever their defaults are.
    expectOneGesture(
        "autoFreeze", [&] { press(panel.getAutoFreezeToggle().getButton()); }, 1.0f - autoFreeze);
    const float keyboard = valueOf(*processor, "keyboard");
    expectOneGesture(
        "keyboard", [&] { press(panel.getKeyboardToggle().getButton()); }, 1.0f - keyboard);
    const float ruler = valueOf(*processor, "ruler");
    expectOneGesture(
        "ruler", [&] { press(panel.getRulerToggle().getButton()); }, 1.0f - ruler);
    expectOneGesture(
        "colourMap", [&] { panel.getColourControl().comboBox.setSelectedId(4, juce::sendNotificationSync); },
        3.0f);

    const std::pair<const char*, ov::pluginCore::PluginSliderControl*> sliders[] = {
        {"speed", &panel.getSpeedSlider()},
        {"minFreq", &panel.getMinFreqSlider()},
        {"maxFreq", &panel.getMaxFreqSlider()},
        {"floor", &panel.getFloorSlider()},
        {"ceiling", &panel.getCeilingSlider()}};
    for (const auto& [id, control] : sliders)
    {
        auto& slider = control->getSlider();
        // From the middle of the range, so that the drag can move either way.
        param(*processor, id).setValueNotifyingHost(0.5f);
        // Lets the slider catch up with the middle value before the drag starts from it.
        kelotest::pumpPendingMessages();
        const float before = valueOf(*processor, id);
        // Setting the middle value notified the host as well, so the log is emptied after it and
        // holds the drag alone.
        log.clear();
        const juce::Point<float> centre{(float)slider.getWidth() * 0.5f, (float)slider.getHeight() * 0.5f};
        // Twenty pixels right and twenty up, so that a slider following either axis moves. Only a
        // change is asked for, as the distance covered depends on each slider's range and
        // sensitivity.
        kelotest::dragComponent(slider, centre, centre + juce::Point<float>{20.0f, -20.0f});
        EXPECT_TRUE(HostGestureLog::isOneGesture(log.events(id))) << id << ": " << log.events(id);
        EXPECT_NE(valueOf(*processor, id), before) << id;
    }
}

//==============================================================================
TEST_F(SettingsPanelTest, FrequencyTextsInHertzForTheSampleRate)
{
    auto& panel = openPanel();
    auto& minSlider = panel.getMinFreqSlider().getSlider();
    auto& maxSlider = panel.getMaxFreqSlider().getSlider();

    // Given the rate directly, so the texts are checked without a running processor. The slider
    // values remain percentages; only the conversion to and from text depends on the rate.
    panel.updateFreqSliderTextFunctions(48000.0);
    struct TextCase
    {
        double value;
        const char* text;
    };
    // Percent of Nyquist: 50 % of 24 kHz is 12 kHz.
    for (const auto& c : {TextCase{50.0, "12000 Hz"}, TextCase{100.0, "24000 Hz"}, TextCase{99.9, "23976 Hz"},
                          TextCase{0.0, "0 Hz"}})
    {
        // 99.9 % of 24000 Hz is 23976 Hz: the hertz are shown whole, with no thousands separator
        // and no change to kHz.
        EXPECT_EQ(minSlider.getTextFromValue(c.value), c.text) << c.value;
        EXPECT_EQ(maxSlider.getTextFromValue(c.value), c.text) << c.value;
    }
    struct ValueCase
    {
        const char* text;
        double value;
    };
    // The text is read as hertz and turned back into percent of Nyquist. Only the digits and the
    // decimal point count: "1.5k" is 1.5 Hz, so 1.5 / 24000 * 100 = 0.00625, and "-6000" loses its
    // sign and gives 25. Text without a number gives 0.
    for (const auto& c : {ValueCase{"12000 Hz", 50.0}, ValueCase{"1.5k", 0.00625}, ValueCase{"abc", 0.0},
                          ValueCase{"24000", 100.0}, ValueCase{"-6000", 25.0}})
    {
        EXPECT_NEAR(minSlider.getValueFromText(c.text), c.value, 1e-9) << c.text;
        EXPECT_NEAR(maxSlider.getValueFromText(c.text), c.value, 1e-9) << c.text;
    }

    panel.updateFreqSliderTextFunctions(44100.0);
    // 12.5 % of 22050 Hz is 2756.25; 25 % is 5512.5, which rounds to even.
    EXPECT_EQ(minSlider.getTextFromValue(25.0), "5512 Hz");
    // The same slider references are used as before, so the new functions must have replaced the
    // old ones in place.
    EXPECT_EQ(minSlider.getTextFromValue(50.0), "11025 Hz");
    EXPECT_EQ(maxSlider.getTextFromValue(12.5), "2756 Hz");

    // No rate: the last texts stay, and nothing divides by zero.
    panel.updateFreqSliderTextFunctions(0.0);
    EXPECT_EQ(minSlider.getTextFromValue(50.0), "11025 Hz");
    // Reading text back must keep the old rate too: 11025 / 22050 is 50 %, as before the call.
    EXPECT_NEAR(minSlider.getValueFromText("11025 Hz"), 50.0, 1e-9);
}

TEST_F(SettingsPanelTest, SampleRateChangeUpdatesTheTextsWithoutTouchingTheParameters)
{
    auto& panel = openPanel();
    auto& minSlider = panel.getMinFreqSlider().getSlider();
    auto& maxSlider = panel.getMaxFreqSlider().getSlider();
    setValue(*processor, "minFreq", 25.0f);
    setValue(*processor, "maxFreq", 50.0f);
    kelotest::pumpPendingMessages();
    // Created after the two values are set, so the log stays empty unless the rate changes
    // themselves report something.
    HostGestureLog log(*processor);

    processor->prepareToPlay(44100.0, 512);
    // The panel finds a new rate by looking for it from time to time, not by being called from
    // prepareToPlay(), so the text changes only after messages have run.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return maxSlider.getTextFromValue(50.0) == "11025 Hz"; }));
    // The slider stands at 25 %, which is 5512.5 Hz at this rate and is rounded to the even 5512.
    EXPECT_EQ(minSlider.getTextFromValue(minSlider.getValue()), "5512 Hz");

    processor->prepareToPlay(48000.0, 512);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return maxSlider.getTextFromValue(50.0) == "12000 Hz"; }));
    // The shown text follows too, not only the function.
    EXPECT_EQ(shownText(minSlider), "6000 Hz");

    // A rate of 0 leaves the last texts.
    processor->prepareToPlay(0.0, 512);
    // There is no change to wait for, so the panel simply gets time to look at the rate and ignore
    // it.
    kelotest::pumpMessagesFor(350);
    EXPECT_EQ(maxSlider.getTextFromValue(50.0), "12000 Hz");

    // Three rates have gone by without one event: the parameters hold percentages, so 25 and 50
    // stay valid whatever the rate.
    EXPECT_EQ(log.allEvents(), "");
    EXPECT_FLOAT_EQ(valueOf(*processor, "minFreq"), 25.0f);
    EXPECT_FLOAT_EQ(valueOf(*processor, "maxFreq"), 50.0f);
    processor->releaseResources();
}

//==============================================================================

// The panel looks at the sample rate only while it is visible, and at once when it shows.
TEST_F(SettingsPanelTest, TheSampleRateIsWatchedOnlyWhileThePanelIsVisible)
{
    auto& panel = openPanel();
    auto& maxSlider = panel.getMaxFreqSlider().getSlider();
    // The fixture puts no window on the desktop, so the watch must go by the component's visible
    // flag. isShowing() would be false here.
    EXPECT_TRUE(panel.isWatchingSampleRate());

    panel.setVisible(false);
    EXPECT_FALSE(panel.isWatchingSampleRate());
    processor->prepareToPlay(44100.0, 512);
    kelotest::pumpMessagesFor(250);
    // Time enough for a running watch to have found the new rate, so the old text shows that the
    // watch has really stopped.
    EXPECT_NE(maxSlider.getTextFromValue(50.0), "11025 Hz") << "hidden: nobody looked";

    panel.setVisible(true);
    EXPECT_TRUE(panel.isWatchingSampleRate());
    // No message is pumped after setVisible(), so the rate has to be read inside that call and not
    // at the next look.
    EXPECT_EQ(maxSlider.getTextFromValue(50.0), "11025 Hz") << "shown: the rate is read at once";

    processor->prepareToPlay(48000.0, 512);
    // Showing the panel also starts the regular watch again: this second change is found without
    // another visibility change.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return maxSlider.getTextFromValue(50.0) == "12000 Hz"; }));
    processor->releaseResources();
}

TEST_F(SettingsPanelTest, PreferredMapFollowsChoicesAndLoadsButNotConstruction)
{
    // The setting holds a map's index plus 1, under the key as spelled here. The parameter is set
    // to map 2, which would be stored as 3, so the 7 survives only if opening the panel writes
    // nothing.
    processor->getGlobalSettings().setProperty("preferedMap", 7);
    setValue(*processor, "colourMap", 2.0f);
    auto& panel = openPanel();
    kelotest::pumpPendingMessages();
    EXPECT_EQ(preferredMap(), 7) << "construction stores nothing";
    EXPECT_EQ(panel.getColourPreview().colourMapIndex, 2);
    EXPECT_EQ(panel.getColourPreview().nameLabel.getText(), "viridis");

    // A choice in the list: index + 1.
    panel.getColourControl().comboBox.setSelectedId(getColourMapIndex("magma") + 1,
                                                    juce::sendNotificationSync);
    // Checked before any message is pumped: a choice in the list is stored at once, while the
    // preview is given time to follow.
    EXPECT_EQ(preferredMap(), getColourMapIndex("magma") + 1);
    kelotest::pumpPendingMessages();
    EXPECT_EQ(panel.getColourPreview().colourMapIndex, getColourMapIndex("magma"));

    // A preset load that changes the map, while the panel exists.
    auto& presets = processor->getPresetsManager();
    const auto file = presets.getConfig().userFolder.getChildFile("turbo.ovpreset");
    // The preset is written with map 9 and the parameter then moved to 5, so that loading the file
    // is a real change. If both were the same, the load would have nothing to report.
    setValue(*processor, "colourMap", 9.0f);
    ASSERT_TRUE(presets.writePresetFile(file, false));
    setValue(*processor, "colourMap", 5.0f);
    kelotest::pumpPendingMessages();
    ASSERT_TRUE(presets.loadPresetFile(file, &processor->getUndoManager()));
    kelotest::pumpPendingMessages();
    // Map 9 from the file, stored as 9 + 1.
    EXPECT_EQ(preferredMap(), 10);
    EXPECT_EQ(panel.getColourPreview().nameLabel.getText(), "turbo");

    // A padded value shows gray everywhere, and gray is what is remembered.
    setValue(*processor, "colourMap", 100.0f);
    kelotest::pumpPendingMessages();
    EXPECT_EQ(panel.getColourPreview().colourMapIndex, 0);
    EXPECT_EQ(panel.getColourControl().comboBox.getText(), "gray");
    // 100 lies past the end of the list, so index 0 stands in for it and is stored as 0 + 1.
    EXPECT_EQ(preferredMap(), 1);

    // A new instance starts with the remembered map.
    panel.getColourControl().comboBox.setSelectedId(getColourMapIndex("sepia") + 1,
                                                    juce::sendNotificationSync);
    // Built while the first processor is still alive, so the choice must be readable from the
    // shared settings already and not only once the first one shuts down.
    auto second = makeProcessor();
    // The stored number is index + 1, so a new instance has to take the 1 off again.
    EXPECT_FLOAT_EQ(valueOf(*second, "colourMap"), (float)getColourMapIndex("sepia"));
}

TEST_F(SettingsPanelTest, ArrowsStepThroughTheListInItsOrderAndWrap)
{
    auto& panel = openPanel();
    auto& box = panel.getColourControl().comboBox;
    auto& arrows = panel.getColourArrows();
    HostGestureLog log(*processor);
    auto click = [](juce::Button& b) { kelotest::clickComponent(b, {5.0f, 5.0f}); };
    // Clicks an arrow and returns the name the list then shows. It waits for the first event of
    // the step and then pumps what is left, so that the gesture's end is in the log before the log
    // is judged.
    auto stepTo = [&](juce::Button& button)
    {
        log.clear();
        click(button);
        kelotest::pumpMessagesUntil([&] { return !log.events("colourMap").empty(); });
        kelotest::pumpPendingMessages();
        EXPECT_TRUE(HostGestureLog::isOneGesture(log.events("colourMap"))) << log.events("colourMap");
        return box.getText();
    };

    setValue(*processor, "colourMap", 0.0f);
    kelotest::pumpPendingMessages();
    ASSERT_EQ(box.getText(), "gray");
    EXPECT_EQ(stepTo(arrows.getPreviousButton()), "voltage"); // first to last
    EXPECT_EQ(stepTo(arrows.getNextButton()), "gray");        // last to first
    EXPECT_EQ(stepTo(arrows.getNextButton()), "amber");       // by name, not by index
    // The list is in order of name, while the parameter holds the map's index, so a step can move
    // the parameter by more than one. That is why the expected index is looked up by name.
    EXPECT_FLOAT_EQ(valueOf(*processor, "colourMap"), (float)getColourMapIndex("amber"));
    EXPECT_EQ(preferredMap(), getColourMapIndex("amber") + 1);

    // A padded value counts as gray: the next map is the one after gray.
    setValue(*processor, "colourMap", 60.0f);
    kelotest::pumpPendingMessages();
    // Stepping from 60 itself would find no place in the list. With gray standing in for it, the
    // step goes from the first name to the second.
    EXPECT_EQ(stepTo(arrows.getNextButton()), "amber");
}

TEST_F(SettingsPanelTest, ClickingThePreviewOpensTheColourList)
{
    // A popup menu needs a display: JUCE places it on one.
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    auto& panel = openPanel();
    auto& preview = panel.getColourPreview();
    // Makes sure that a list found open later was opened by the press below.
    ASSERT_FALSE(panel.getColourControl().comboBox.isPopupActive());

    // A click on the panel elsewhere opens nothing.
    panel.mouseDown(kelotest::mouseEvent(panel, {5.0f, 5.0f}));
    EXPECT_FALSE(panel.getColourControl().comboBox.isPopupActive());

    // The panel listens to the preview: it hears the preview's own press.
    panel.mouseDown(kelotest::mouseEvent(preview, {10.0f, 10.0f}));
    // Both presses go to the same handler of the panel; they differ in the component the event
    // names. Only an event that names the preview opens the list.
    EXPECT_TRUE(panel.getColourControl().comboBox.isPopupActive());
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu closes through the message loop, so it gets time to go before the fixture deletes
    // the editor and the combo box it belongs to.
    kelotest::pumpMessagesFor(20);
}

TEST_F(SettingsPanelTest, RetinaLabelHiddenUntilReportedThenTogglesHiDPI)
{
    // Set before the panel is opened, because the editor is built on this fake world's services.
    // With a scale of 1 there is nothing to make the label visible at the start.
    world.displays.front().scale = 1.0;
    auto& panel = openPanel();
    auto& label = panel.getRetinaLabel();
    EXPECT_EQ(label.getText(), "2x");
    EXPECT_EQ(label.getParentComponent(), &panel);
    EXPECT_FALSE(label.isVisible());

    // Calls the panel's handler by hand, so no real display has to change.
    panel.retinaDisplayChanged(editor->getMoveDetector(), true);
    EXPECT_TRUE(label.isVisible());

    setValue(*processor, "hiDPI", 0.0f);
    kelotest::pumpPendingMessages();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colour(0xff808080));

    HostGestureLog log(*processor);
    label.mouseDown(kelotest::mouseEvent(label, {5.0f, 5.0f}));
    // The press alone makes the whole gesture, begin, set and end, with no release needed. It is
    // checked before messages are pumped, so the parameter changes at once; the label's colour is
    // looked at only after pumping.
    EXPECT_EQ(log.events("hiDPI"), "BSE");
    EXPECT_FLOAT_EQ(valueOf(*processor, "hiDPI"), 1.0f);
    kelotest::pumpPendingMessages();
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::white);

    // Right clicks and Ctrl+Alt presses are left to the host.
    log.clear();
    label.mouseDown(kelotest::mouseEvent(label, {5.0f, 5.0f}, kelotest::rightButton));
    label.mouseDown(kelotest::mouseEvent(label, {5.0f, 5.0f}, kelotest::ctrlAltLeft));
    // The log must be empty, not merely the value unchanged: a gesture that set the same value
    // again would still reach the host.
    EXPECT_EQ(log.allEvents(), "");
    EXPECT_FLOAT_EQ(valueOf(*processor, "hiDPI"), 1.0f);

    // A plain press works again after the two ignored ones and takes the value from 1 back to 0.
    label.mouseDown(kelotest::mouseEvent(label, {5.0f, 5.0f}));
    EXPECT_FLOAT_EQ(valueOf(*processor, "hiDPI"), 0.0f);

    panel.retinaDisplayChanged(editor->getMoveDetector(), false);
    EXPECT_FALSE(label.isVisible());
}

TEST_F(SettingsPanelTest, PicturesOfTheWholePanel)
{
    auto& panel = openPanel();
    setValue(*processor, "colourMap", 2.0f);
    processor->prepareToPlay(48000.0, 512);
    // The frequency texts depend on the rate, so the pictures are taken only after the panel has
    // picked up 48 kHz.
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return panel.getMaxFreqSlider().getSlider().getTextFromValue(50.0) == "12000 Hz"; }));
    panel.retinaDisplayChanged(editor->getMoveDetector(), true);

    // The whole editor scales, so the texts scale with the panel.
    for (const auto& size : {juce::Point<int>{418, 1000}, juce::Point<int>{209, 500}})
    {
        // The inverse of the editor's own layout: 209 * 1818 / 418 = 909, and the panel's share of
        // that is 418 * 909 / 1818 = 209. Both divisions come out even, so the panel gets exactly
        // the width asked for.
        editor->setSize(size.x * 1818 / 418, size.y);
        ASSERT_EQ(panel.getWidth(), size.x);
        // At a scale of 1 an image pixel is a component pixel, so the positions below can be given
        // in the panel's own coordinates.
        const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        ASSERT_EQ(image.getWidth(), size.x);
        // The size is part of the name, so the two pictures do not overwrite each other. A failed
        // write is recorded inside the helper and does not end this test.
        writeImage(image, "settings-panel-" + juce::String(size.x) + "x" + juce::String(size.y) + ".png");

        // The background is the product's panel colour, the right edge its dark line.
        EXPECT_EQ(image.getPixelAt(size.x / 2, 3), look.findColour(0x2731212));
        EXPECT_EQ(image.getPixelAt(size.x - 1, size.y / 2), juce::Colour(0xff1a1a1a));
    }
    processor->releaseResources();
}
