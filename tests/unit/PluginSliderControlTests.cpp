// The slider control against a real value-tree state, seen from the host's side: layouts, every user
// action as exactly one gesture, ignored right-button and Ctrl+Alt presses, the hovered thumb of a
// multi-value slider and the value boxes of a two-value one.

#include "ControlsTestSupport.h"
#include "framework/gui/controls/AnimatedTextButton.h"
#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/look/ComponentMouseAnimator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using kelotest::ControlsTestProcessor;
using kelotest::HostGestureLog;
using ov::pluginCore::ParameterSlider;
using ov::pluginCore::PluginSliderControl;

namespace
{
// Members are destroyed in reverse order, so the log goes before the processor it refers to. The
// controls are locals of the tests and are gone before both.
struct SliderControlFixture : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    ControlsTestProcessor processor;
    HostGestureLog host{processor};

    std::unique_ptr<PluginSliderControl> makeControl(const juce::StringArray& ids,
                                                     const juce::String& caption, int w = 100, int h = 100)
    {
        auto control = std::make_unique<PluginSliderControl>(processor, ids, caption);
        control->setBounds(0, 0, w, h);
        // Drops whatever building the control may have logged, so a test sees only the events of
        // its own actions.
        host.clear();
        return control;
    }

    std::unique_ptr<PluginSliderControl> makeTwoValueControl()
    {
        // The tests rely on this size and on the starting values of 20 and 80: the layout test
        // expects pixel positions for 200 x 100, and the drags start on the thumbs.
        auto control = makeControl({"low", "high"}, "Range", 200, 100);
        control->getSlider().setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        control->getSlider().setThumbTooltips("Lowest", "Highest");
        control->lookAndFeelChanged(); // as the editor base's look-and-feel change does
        return control;
    }

    /** Commits typed text to a label as its editor does when it closes (the editor itself would need
        the label on screen for the keyboard focus). */
    static void typeInto(juce::Label& box, const juce::String& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_TRUE(box.isEditable());
        box.setText(text, juce::sendNotificationAsync);
    }

    // Finds the slider's own text box as its first Label child. The result is null for a slider
    // with NoTextBox, so callers that dereference it need a style with a box.
    static juce::Label* sliderTextBox(juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label;
        return nullptr;
    }
};
} // namespace

TEST_F(SliderControlFixture, LayoutsFollowTheStyleAndTheCaption)
{
    // One row of the layout table, for a control of 100 x 100. An empty label rectangle means that
    // the label's bounds are not checked.
    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        const char* caption;
        bool labelAbove;
        juce::Rectangle<int> label;
        juce::Rectangle<int> slider;
    };
    // In the linear rows label and slider share the full height without a gap: 10 + 90 = 100, with
    // the label at 0 or at 90. The rotary slider is square instead and ends at 1 + 78 = 79, so its
    // lower edge overlaps the label that starts at 70.
    const Case cases[] = {
        {"rotary with caption",
         juce::Slider::RotaryHorizontalVerticalDrag,
         "Gain",
         false,
         {0, 70, 100, 20},
         {11, 1, 78, 78}},
        {"linear, caption above",
         juce::Slider::LinearHorizontal,
         "Gain",
         true,
         {0, 0, 100, 10},
         {0, 10, 100, 90}},
        {"linear, caption below",
         juce::Slider::LinearHorizontal,
         "Gain",
         false,
         {0, 90, 100, 10},
         {0, 0, 100, 90}},
        {"no caption", juce::Slider::RotaryHorizontalVerticalDrag, "", false, {}, {0, 0, 100, 100}},
    };

    for (const auto& c : cases)
    {
        auto control = makeControl({"gain"}, c.caption);
        control->getSlider().setSliderStyle(c.style);
        control->getProperties().set("labelAbove", c.labelAbove);
        // The style and the property change after the bounds were set, and the size stays the
        // same, so the layout has to be run by hand.
        control->resized();
        if (!c.label.isEmpty())
        {
            EXPECT_EQ(control->getLabel().getBounds(), c.label) << c.name;
        }
        EXPECT_EQ(control->getSlider().getBounds(), c.slider) << c.name;
        // A control with one parameter has no value boxes, whatever its style.
        EXPECT_EQ(control->getValueBox(0), nullptr) << c.name;
    }

    auto pair = makeTwoValueControl();
    EXPECT_EQ(pair->getSlider().getBounds(), juce::Rectangle<int>(0, 0, 200, 50));
    ASSERT_NE(pair->getValueBox(1), nullptr);
    // The boxes split the width of 200 in halves. They start at 43, above the slider's lower edge
    // at 50, so the two areas overlap by 7 pixels.
    EXPECT_EQ(pair->getValueBox(0)->getBounds(), juce::Rectangle<int>(0, 43, 100, 36));
    EXPECT_EQ(pair->getValueBox(1)->getBounds(), juce::Rectangle<int>(100, 43, 100, 36));
    EXPECT_FALSE(pair->getValueBox(0)->isVisible()) << "hidden until the owner shows them";
}

TEST_F(SliderControlFixture, TakesRangeUnitAndDefaultFromTheParameter)
{
    auto control = makeControl({"gain"}, "Gain");
    auto& slider = control->getSlider();
    // These numbers come from the parameter alone; the test sets nothing on the slider itself.
    EXPECT_EQ(slider.getMinimum(), -60.0);
    EXPECT_EQ(slider.getMaximum(), 0.0);
    EXPECT_EQ(slider.getValue(), -6.0);
    EXPECT_EQ(slider.getTextValueSuffix(), "dB");
    EXPECT_EQ(slider.getDoubleClickReturnValue(), -6.0);
    EXPECT_TRUE(control->isOpaque());
}

TEST_F(SliderControlFixture, EveryUserActionIsOneGesture)
{
    auto control = makeControl({"gain"}, "Gain");
    auto& slider = control->getSlider();
    const juce::Point<float> centre = slider.getLocalBounds().getCentre().toFloat();

    // The actions are run later from the loop, so their lambdas refer to the slider and the centre
    // point, which outlive the table.
    struct Action
    {
        const char* name;
        std::function<void()> run;
    };
    const Action actions[] = {
        {"drag", [&] { kelotest::dragComponent(slider, centre, centre.translated(-30.0f, 0.0f)); }},
        {"wheel",
         [&]
         {
             juce::MouseWheelDetails wheel{};
             wheel.deltaY = 0.25f;
             slider.mouseWheelMove(kelotest::mouseEvent(slider, centre, {}), wheel);
         }},
        {"typed text", [&] { typeInto(*sliderTextBox(slider), "-42"); }},
        {"arrow key", [&] { slider.keyPressed(juce::KeyPress(juce::KeyPress::upKey)); }},
        {"double-click", [&]
         { slider.mouseDoubleClick(kelotest::mouseEvent(slider, centre, kelotest::leftButton, centre, 2)); }},
    };

    for (const auto& action : actions)
    {
        // -30 is away from both ends of the range, so wheel and arrow key have room to move, and
        // away from the default of -6, so the double-click changes something.
        processor.set("gain", -30.0f);
        host.clear();
        // Read back rather than assumed, so that it has been through the same conversion as the
        // value it is compared with.
        const float before = processor.value("gain");
        action.run();
        EXPECT_TRUE(
            kelotest::pumpMessagesUntil([&] { return HostGestureLog::isOneGesture(host.events("gain")); }))
            << action.name << ": " << host.events("gain");
        // The first check stops as soon as one gesture is complete. Pumping on and checking again
        // catches a second one that arrives late.
        kelotest::pumpMessagesFor(40);
        EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("gain")))
            << action.name << ": " << host.events("gain");
        // Without this, a gesture that left the value where it was would pass.
        EXPECT_NE(processor.value("gain"), before) << action.name;
        EXPECT_EQ((float)slider.getValue(), processor.value("gain")) << action.name;
    }
    // After all these actions the slider must still follow a change from the processor.
    processor.set("gain", -30.0f);
    EXPECT_EQ(slider.getValue(), -30.0);
}

TEST_F(SliderControlFixture, RightButtonAndCtrlAltPressesAreIgnored)
{
    auto control = makeControl({"gain"}, "Gain");
    auto& slider = control->getSlider();
    processor.set("gain", -30.0f);
    host.clear();
    const juce::Point<float> centre = slider.getLocalBounds().getCentre().toFloat();

    for (const auto& mods : {kelotest::rightButton, kelotest::ctrlAltLeft})
    {
        // The drag goes 40 pixels along both axes, so it would move the slider whether it reacts
        // to horizontal or vertical movement.
        kelotest::dragComponent(slider, centre, centre.translated(40.0f, -40.0f), mods);
        // An accepted double-click would return the slider to -6.
        slider.mouseDoubleClick(kelotest::mouseEvent(slider, centre, mods, centre, 2));
    }
    kelotest::pumpMessagesFor(40);
    EXPECT_EQ(slider.getValue(), -30.0);
    EXPECT_EQ(host.allEvents(), "");
}

TEST_F(SliderControlFixture, HostChangesMoveTheSliderAndSendNothingBack)
{
    auto control = makeControl({"gain"}, "Gain");
    auto& slider = control->getSlider();

    processor.set("gain", -12.0f);
    // On the message thread the slider follows before set returns, so no pumping is needed here.
    EXPECT_EQ(slider.getValue(), -12.0);
    // The single S is the change made by the test itself; a slider that sent the value back would
    // add to it.
    EXPECT_EQ(host.events("gain"), "S");

    host.clear();
    // Joining first makes the next check certain: the parameter is already at -48, but no message
    // has been handled since, so the slider must still show -12.
    std::thread([&] { processor.set("gain", -48.0f); }).join();
    EXPECT_EQ(slider.getValue(), -12.0) << "not on the automation thread";
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return slider.getValue() == -48.0; }));
    // Gives an answer from the slider time to arrive before the log is checked.
    kelotest::pumpMessagesFor(40);
    EXPECT_EQ(host.events("gain"), "S");
}

TEST_F(SliderControlFixture, AnIdThatNamesNoParameterLeavesTheControlEmpty)
{
    // The second list has one valid ID: a single bad one leaves the whole control unbound, not
    // half of it.
    for (const auto& ids :
         {juce::StringArray{"noSuchParameter"}, juce::StringArray{"low", "noSuchParameter"}})
    {
        auto control = makeControl(ids, "Broken");
        EXPECT_FALSE(control->isBound());
        EXPECT_EQ(control->getNumChildComponents(), 0);
        // Both calls can reach a control from outside at any time, so they have to cope with one
        // that has no children.
        control->lookAndFeelChanged();
        control->resized();
        EXPECT_EQ(control->getValueBox(0), nullptr);
    }
    EXPECT_EQ(host.allEvents(), "");
}

//==============================================================================
TEST_F(SliderControlFixture, TheHoveredThumbPicksItsTooltip)
{
    auto control = makeTwoValueControl();
    auto& slider = control->getSlider();
    // Turns a value into a point in the slider's own coordinates. A y of 20 lies inside its height
    // of 50.
    const auto at = [&](double value) { return juce::Point<float>(slider.getPositionOfValue(value), 20.0f); };

    // With thumbs at 20 and 80, the value 22 is 2 away from the minimum and 58 from the maximum;
    // 70 below is 50 and 10 away.
    slider.mouseMove(kelotest::mouseEvent(slider, at(22.0), {}));
    EXPECT_EQ(slider.getHoveredThumb(), ParameterSlider::minimumThumb);
    EXPECT_EQ(slider.getTooltip(), "Lowest");

    slider.mouseMove(kelotest::mouseEvent(slider, at(70.0), {}));
    EXPECT_EQ(slider.getHoveredThumb(), ParameterSlider::maximumThumb);
    EXPECT_EQ(slider.getTooltip(), "Highest");

    // The same move to 22 picked the minimum thumb above, so an unchanged maximum shows that the
    // move was ignored.
    control->setEnabled(false);
    slider.mouseMove(kelotest::mouseEvent(slider, at(22.0), {}));
    EXPECT_EQ(slider.getHoveredThumb(), ParameterSlider::maximumThumb) << "a disabled control keeps it";
}

TEST(ParameterSlider, AThreeValueSliderHoversTheNearestThumb)
{
    ParameterSlider slider;
    slider.setSliderStyle(juce::Slider::ThreeValueHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 100.0);
    slider.setBounds(0, 0, 300, 30);
    // The outer values come first, because a three-value slider keeps its middle value between
    // them; set earlier, the 50 could be cut.
    slider.setMinAndMaxValues(20.0, 80.0, juce::dontSendNotification);
    slider.setValue(50.0, juce::dontSendNotification);

    struct Case
    {
        double at;
        int thumb;
    };
    // Thumb 0 is the middle value, 1 the minimum and 2 the maximum. With values of 20, 50 and 80
    // the borders lie at 35 and 65: 30 is 10 from the minimum and 20 from the middle, so it picks
    // 1, while 45 picks 0. 15 and 95 lie outside the outer thumbs.
    for (const auto& c :
         {Case{15.0, 1}, Case{30.0, 1}, Case{45.0, 0}, Case{60.0, 0}, Case{75.0, 2}, Case{95.0, 2}})
    {
        slider.mouseMove(kelotest::mouseEvent(slider, {slider.getPositionOfValue(c.at), 15.0f}, {}));
        EXPECT_EQ(slider.getHoveredThumb(), c.thumb) << c.at;
    }
}

TEST_F(SliderControlFixture, TwoValueDragsAreGesturesOnTheDraggedThumb)
{
    auto control = makeTwoValueControl();
    auto& slider = control->getSlider();
    const auto at = [&](double value) { return juce::Point<float>(slider.getPositionOfValue(value), 20.0f); };

    kelotest::dragComponent(slider, at(80.0), at(60.0));
    EXPECT_EQ(processor.value("high"), 60.0f);
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("high"))) << host.events("high");
    // The thumb that was not dragged must stay silent, not just unchanged.
    EXPECT_EQ(host.events("low"), "");

    host.clear();
    // The maximum is at 60 after the first drag, so the minimum passes it on the way to 70 and
    // takes it along. The host then needs a complete gesture on each of the two parameters.
    kelotest::dragComponent(slider, at(20.0), at(70.0));
    EXPECT_EQ(processor.value("low"), 70.0f);
    EXPECT_EQ(processor.value("high"), 70.0f) << "pushed along";
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("low"))) << host.events("low");
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("high"))) << host.events("high");

    host.clear();
    // Both thumbs are at 70 now; a right-button drag from there must move neither.
    kelotest::dragComponent(slider, at(70.0), at(10.0), kelotest::rightButton);
    kelotest::pumpMessagesFor(40);
    EXPECT_EQ(host.allEvents(), "");
}

TEST_F(SliderControlFixture, TypedValuesAreOneGestureAndHostValuesFillTheBoxes)
{
    auto control = makeTwoValueControl();
    auto& minimumBox = *control->getValueBox(0);
    auto& maximumBox = *control->getValueBox(1);
    // The box already shows the parameter's value, before anything was typed or automated.
    EXPECT_EQ(minimumBox.getText(), control->getSlider().getTextFromValue(20.0));

    typeInto(minimumBox, "20");
    kelotest::pumpMessagesFor(40);
    EXPECT_EQ(host.allEvents(), "") << "the current minimum changes nothing";

    typeInto(minimumBox, "35");
    // The exact log is expected here: one S with B before it and E after it, where a change from
    // the host logs the S alone.
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return host.events("low") == "BSE"; }))
        << host.events("low");
    EXPECT_EQ(processor.value("low"), 35.0f);
    EXPECT_EQ(control->getSlider().getMinValue(), 35.0);

    host.clear();
    typeInto(maximumBox, "10"); // below the minimum: the thumb stops there
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return host.events("high") == "BSE"; }))
        << host.events("high");
    EXPECT_EQ(processor.value("high"), 35.0f);
    // Typing differs from dragging: the minimum is not pushed down to 10, the typed value is
    // raised to 35 instead.
    EXPECT_EQ(host.events("low"), "");
    // The box must not keep the refused "10" but show the value that was really set.
    EXPECT_EQ(maximumBox.getText(), control->getSlider().getTextFromValue(35.0));

    // Set from another thread, so the box can only follow once messages are pumped; hence the wait
    // below.
    std::thread([&] { processor.set("high", 90.0f); }).join();
    const auto expected = control->getSlider().getTextFromValue(90.0);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return maximumBox.getText() == expected; }))
        << maximumBox.getText();
}

TEST_F(SliderControlFixture, ASingleValueControlTouchesNoLabelOnHostChanges)
{
    auto control = makeControl({"gain"}, "Gain");
    control->lookAndFeelChanged();
    // The host change must find no value box to fill and must not write the value into the caption
    // label either.
    processor.set("gain", -20.0f);
    EXPECT_EQ(control->getValueBox(0), nullptr);
    EXPECT_EQ(control->getLabel().getText(), "Gain");
}

//==============================================================================
TEST(AnimatedTextButton, HoverRisesOverTheTransitionAndIgnoresRightClicks)
{
    ov::pluginCore::AnimatedTextButton button("Tab");
    button.setBounds(0, 0, 60, 20);
    button.setVisible(true);
    // Makes the toggle state a record of accepted clicks, which the end of the test reads.
    button.setClickingTogglesState(true);

    // Counts the ticks from entering the button to full hover. It calls the timer callback itself,
    // so the result does not depend on real time. The limit of 100 ends the loop if the hover
    // never gets there.
    const auto ticksToFullHover = [&]
    {
        auto& animator = button.animator;
        animator.mouseEnter(kelotest::mouseEvent(button, {5.0f, 5.0f}, {}));
        int ticks = 0;
        while (ov::pluginCore::ComponentMouseAnimator::getHoverAmount(button, -1.0f) < 1.0f && ticks < 100)
        {
            animator.timerCallback();
            ++ticks;
        }
        return ticks;
    };

    const int step = button.animator.getStep();
    // The duration divided by the step, rounded up, since a started step takes a whole tick: 100
    // ms in steps of 30 would need (100 + 29) / 30 = 4 ticks.
    EXPECT_EQ(ticksToFullHover(), (ov::pluginCore::AnimatedTextButton::defaultAnimationMs + step - 1) / step);

    ov::pluginCore::AnimatedTextButton slower("Tab");
    slower.setBounds(0, 0, 60, 20);
    slower.initialiseAnimation(160);
    slower.animator.mouseEnter(kelotest::mouseEvent(slower, {5.0f, 5.0f}, {}));
    slower.animator.timerCallback();
    // One tick adds step / duration, so a longer transition rises more slowly: a step of 16 would
    // give 0.1 here.
    EXPECT_FLOAT_EQ(ov::pluginCore::ComponentMouseAnimator::getHoverAmount(slower, -1.0f),
                    (float)step / 160.0f);

    for (const auto& mods : {kelotest::rightButton, kelotest::ctrlAltLeft})
        kelotest::clickComponent(button, {5.0f, 5.0f}, mods);
    EXPECT_FALSE(button.getToggleState());
    // The plain click shows that the same helper does toggle the button, so the refused clicks
    // above mean something.
    kelotest::clickComponent(button, {5.0f, 5.0f});
    EXPECT_TRUE(button.getToggleState());
}

TEST_F(SliderControlFixture, AutomationWhileTheMessageThreadRunsEndsOnTheLastValue)
{
    auto gain = makeControl({"gain"}, "Gain");
    auto range = makeTwoValueControl();
    // Atomic because the automation thread writes it while the message thread polls it.
    std::atomic<bool> done{false};

    std::thread automation(
        [&]
        {
            for (int i = 0; i <= 2000; ++i)
            {
                // The gain climbs from -60 to 0 in steps of 0.5 and starts again. The last round,
                // i = 2000, gives 2000 % 121 = 64 and so -28.
                processor.set("gain", -60.0f + (float)(i % 121) * 0.5f);
                // Runs from 0 to 100, so it also passes below the minimum's 20. It ends on 2000 %
                // 101 = 81.
                processor.set("high", (float)(i % 101));
            }
            done.store(true);
        });
    // Handles messages while the values are still changing, so that updates of the controls
    // overlap with new writes.
    while (!done.load())
        kelotest::pumpMessagesFor(1);
    // From here on nobody writes the parameters, so the values read below are final.
    automation.join();

    const auto high = (double)processor.value("high");
    const auto expectedText = range->getSlider().getTextFromValue(high);
    // Values in between may be skipped; what counts is that slider and value box both arrive at
    // the last one.
    EXPECT_TRUE(kelotest::pumpMessagesUntil(
        [&]
        {
            return gain->getSlider().getValue() == (double)processor.value("gain") &&
                   range->getSlider().getMaxValue() == high &&
                   range->getValueBox(1)->getText() == expectedText;
        }));
    // A control that answered automation with a gesture would put other letters than S into the
    // log.
    EXPECT_EQ(host.events("gain").find_first_not_of('S'), std::string::npos)
        << "no gesture of the controls' own";
}
