// Parameter-bound buttons, choice boxes, tab rows and the two-value slider attachment against a real
// value-tree state, seen from the host's side: every user action must be exactly one gesture, and what
// the attachments do themselves must send nothing.

#include "ControlsTestSupport.h"
#include "framework/gui/controls/ComboBoxAttachment.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/controls/PluginComboBoxControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/controls/TabAttachment.h"
#include "framework/gui/controls/TwoValueSliderAttachment.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using kelotest::ControlsTestProcessor;
using kelotest::HostGestureLog;

namespace
{
using IgnoringTextButton = ov::pluginCore::ComponentIgnoringRightButton<juce::TextButton>;

// The members depend on each other in this order: the data root stands before the processor is
// built, and the log is attached to a finished processor. Destruction runs the other way round.
struct ControlFixture : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    ControlsTestProcessor processor;
    HostGestureLog host{processor};

    /** Sets a parameter from another thread, as host automation does, and waits for it to finish. */
    void setFromAnotherThread(const juce::String& id, float realValue)
    {
        // The join means the value is set when this returns, and it keeps the captured references
        // valid. A control may still be waiting for the message thread, so tests pump messages
        // before they look at it.
        std::thread([&] { processor.set(id, realValue); }).join();
    }
};

struct ToggleFixture : ControlFixture
{
    // The first text is the tooltip while the button is off, the second while it is on. An id
    // without a parameter still gives a toggle, only an unbound one.
    std::unique_ptr<ov::pluginCore::PluginToggleControl> makeToggle(const juce::String& id)
    {
        auto toggle = std::make_unique<ov::pluginCore::PluginToggleControl>(
            processor, id, new IgnoringTextButton(), "Freeze the picture", "Unfreeze");
        toggle->setBounds(0, 0, 40, 20);
        return toggle;
    }
};
} // namespace

TEST_F(ToggleFixture, AClickIsOneGestureAndTogglesOnTheMouseDown)
{
    auto toggle = makeToggle("freeze");
    juce::Component& button = toggle->getButton();

    button.mouseDown(kelotest::mouseEvent(button, {5.0f, 5.0f}));
    // Checked before the mouse comes up, as the value has to change on the press and not on the
    // release.
    EXPECT_EQ(processor.value("freeze"), 1.0f);
    button.mouseUp(kelotest::mouseEvent(button, {5.0f, 5.0f}));
    EXPECT_EQ(host.events("freeze"), "BSE");

    host.clear();
    kelotest::clickComponent(button, {5.0f, 5.0f});
    EXPECT_EQ(processor.value("freeze"), 0.0f);
    EXPECT_EQ(host.events("freeze"), "BSE");
}

TEST_F(ToggleFixture, RightClicksAndCtrlAltClicksAreIgnored)
{
    auto toggle = makeToggle("freeze");
    juce::Component& button = toggle->getButton();

    // Both kinds of click must leave the button neither toggled nor stuck in its pressed look.
    for (const auto& mods : {kelotest::rightButton, kelotest::ctrlAltLeft})
    {
        kelotest::clickComponent(button, {5.0f, 5.0f}, mods);
        EXPECT_FALSE(toggle->getButton().getToggleState());
        EXPECT_EQ(toggle->getButton().getState(), juce::Button::buttonNormal);
    }
    EXPECT_EQ(host.allEvents(), "");
    EXPECT_EQ(processor.value("freeze"), 0.0f);
}

TEST_F(ToggleFixture, HostChangesMoveTheButtonAndSendNothingBack)
{
    auto toggle = makeToggle("freeze");

    // A change made on the message thread reaches the button before set returns, so no messages
    // are pumped here. The change from another thread further down needs them.
    processor.set("freeze", 1.0f);
    EXPECT_TRUE(toggle->getButton().getToggleState());
    EXPECT_EQ(host.events("freeze"), "S") << "only the host's own change";

    host.clear();
    setFromAnotherThread("freeze", 0.0f);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return !toggle->getButton().getToggleState(); }));
    // Keeps pumping after the button has moved, so that a late write back to the host would still
    // be logged.
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(host.events("freeze"), "S");
}

TEST_F(ToggleFixture, TheTooltipFollowsTheState)
{
    auto toggle = makeToggle("freeze");
    auto& button = toggle->getButton();
    EXPECT_EQ(button.getTooltip(), "Freeze the picture");

    kelotest::clickComponent(button, {5.0f, 5.0f});
    button.setState(juce::Button::buttonOver); // the mouse rests on it
    EXPECT_EQ(button.getTooltip(), "Unfreeze");

    // The tooltip has to follow a change from the host as well as a click.
    processor.set("freeze", 0.0f);
    button.setState(juce::Button::buttonNormal);
    EXPECT_EQ(button.getTooltip(), "Freeze the picture");
}

TEST_F(ToggleFixture, AnUnknownIdLeavesTheButtonUnbound)
{
    // The control is still built and can be clicked, but the click must not reach any parameter.
    auto toggle = makeToggle("noSuchParameter");
    EXPECT_FALSE(toggle->isBound());
    kelotest::clickComponent(toggle->getButton(), {5.0f, 5.0f});
    EXPECT_EQ(host.allEvents(), "");
}

//==============================================================================
namespace
{
struct ComboFixture : ControlFixture
{
    std::unique_ptr<ov::pluginCore::PluginComboBoxControl> makeCombo(const juce::String& id)
    {
        auto combo = std::make_unique<ov::pluginCore::PluginComboBoxControl>(processor, id);
        combo->setBounds(0, 0, 120, 24);
        return combo;
    }
};
} // namespace

TEST_F(ComboFixture, AnIdThatIsNoChoiceLeavesTheControlEmpty)
{
    // One id belongs to a parameter that is not a choice, the other to no parameter. Both have to
    // end the same way, with no box shown and no items.
    for (const auto* id : {"gain", "noSuchParameter"})
    {
        auto combo = makeCombo(id);
        EXPECT_FALSE(combo->isBound()) << id;
        EXPECT_EQ(combo->getNumChildComponents(), 0) << id;
        EXPECT_EQ(combo->getComboBox().getNumItems(), 0) << id;
    }
}

TEST_F(ComboFixture, EachItemKeepsItsChoiceIndex)
{
    auto combo = makeCombo("gapped");
    auto& box = combo->getComboBox();
    EXPECT_EQ(box.getComponentID(), "gapped");
    ASSERT_EQ(box.getNumItems(), 3);

    // An item's ID is its choice index plus one, as JUCE keeps 0 for no selection. The nameless
    // choice at index 1 gets no item, so the IDs run 1, 3, 4 and the position in the list does not
    // give the index: the second item has ID 3 and stands for choice 2.
    const auto& choices = dynamic_cast<juce::AudioParameterChoice&>(processor.param("gapped")).choices;
    for (int i = 0; i < box.getNumItems(); ++i)
        EXPECT_EQ(box.getItemText(i), choices[box.getItemId(i) - 1]);

    struct Case
    {
        float hostValue;
        juce::String shown;
    };
    for (const auto& c : {Case{0.0f, "One"}, Case{2.0f, "Three"}, Case{3.0f, "Four"},
                          Case{5.0f, "Four"}, // padding past the last item shows the last item
                          Case{1.0f, ""}})    // the nameless choice has no item
    {
        // Set on the message thread, so the box has followed by the next line.
        processor.set("gapped", c.hostValue);
        EXPECT_EQ(box.getText(), c.shown) << c.hostValue;
    }
}

TEST_F(ComboFixture, APickIsOneGestureWithTheChoiceIndex)
{
    auto combo = makeCombo("gapped");
    auto& box = combo->getComboBox();
    // Drops whatever was logged while the control was set up, so that only the pick counts.
    host.clear();

    // ID 4 is choice index 3, the value expected below. JUCE reports a selection made this way
    // asynchronously, so the gesture appears only once messages are pumped.
    box.setSelectedId(4); // what the item menu does with the item picked
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return host.events("gapped") == "BSE"; }));
    EXPECT_EQ(processor.value("gapped"), 3.0f);

    host.clear();
    processor.set("gapped", 2.0f);
    // Gives a change message from the box time to arrive; if the attachment took its own update
    // for a pick, more than the host's S would be logged.
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(box.getText(), "Three");
    EXPECT_EQ(host.events("gapped"), "S") << "the attachment's own update of the box sends nothing";
}

TEST_F(ComboFixture, HostAutomationFromAnotherThreadMovesTheBox)
{
    auto combo = makeCombo("mode");
    setFromAnotherThread("mode", 2.0f);
    // The box can only change on the message thread, so the test waits for it and does not read it
    // at once.
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return combo->getComboBox().getText() == "C"; }));
    EXPECT_EQ(host.events("mode"), "S");
}

TEST_F(ComboFixture, OnlyALeftClickWithoutCtrlAltOpensTheList)
{
    for (const auto& mods : {kelotest::rightButton, kelotest::ctrlAltLeft, kelotest::leftButton})
    {
        // A new control for each click, so that an active list cannot carry over to the next case.
        auto combo = makeCombo("mode");
        auto& box = combo->getComboBox();
        // The box counts its list as active from the mouse down, before any window opens, so the
        // result can be read without pumping.
        box.mouseDown(kelotest::mouseEvent(box, {10.0f, 10.0f}, mods));
        EXPECT_EQ(box.isPopupActive(), mods == kelotest::leftButton) << mods.getRawFlags();
        combo.reset(); // before the list would open on the next message
    }
    // Lets the opening message of the left click arrive after its box is gone, which must do no
    // harm.
    kelotest::pumpMessagesFor(20);
}

TEST(ComboBoxAttachment, ABoxWithoutItemsShowsNoSelection)
{
    kelotest::ScopedDataRoot root;
    ControlsTestProcessor processor;
    juce::ComboBox box;
    // Attached to a bare box, without the control that would fill in the items. Value 1 then has
    // no item to select, and the box has to stay at 0.
    ov::pluginCore::ComboBoxAttachment attachment(processor.param("mode"), box);
    processor.set("mode", 1.0f);
    EXPECT_EQ(box.getSelectedId(), 0);
}

TEST(ComboBoxAttachment, AParameterThatIsNoChoiceIsRefused)
{
    kelotest::ScopedDataRoot root;
    ControlsTestProcessor processor;
    juce::ComboBox box;
    // The control leaves such a parameter alone and stays empty, while the attachment used
    // directly throws from its constructor.
    EXPECT_THROW(ov::pluginCore::ComboBoxAttachment(processor.param("gain"), box), std::bad_cast);
}

//==============================================================================
namespace
{
// A row of buttons in a shared parent with its attachment. The attachment is declared after the
// buttons it points to, so it is destroyed before them.
struct TabRow
{
    TabRow(juce::RangedAudioParameter& parameter, int count, juce::Component& parent)
    {
        // With three buttons the list is button 0, null, button 1, button 2. The null takes up no
        // index, so the last button still stands for value 2 and not 3.
        std::vector<juce::Button*> pointers;
        for (int i = 0; i < count; ++i)
        {
            buttons.push_back(std::make_unique<IgnoringTextButton>(juce::String(i)));
            buttons.back()->setBounds(i * 30, 0, 30, 20);
            parent.addAndMakeVisible(*buttons.back());
            pointers.push_back(buttons.back().get());
            if (i == 0)
                pointers.push_back(nullptr); // skipped: the next button takes its place
        }
        attachment = std::make_unique<ov::pluginCore::TabAttachment>(parameter, pointers, nullptr);
    }

    // Gives the index of the button that is on, or -1 when none is, and fails the test if more
    // than one is on.
    int selected() const
    {
        int on = -1;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->getToggleState())
            {
                EXPECT_EQ(on, -1) << "two tabs on at once";
                on = (int)i;
            }
        return on;
    }

    std::vector<std::unique_ptr<IgnoringTextButton>> buttons;
    std::unique_ptr<ov::pluginCore::TabAttachment> attachment;
};
} // namespace

TEST_F(ControlFixture, TabRowsAreIndependentAndEachClickIsOneGesture)
{
    juce::Component parent;
    parent.setBounds(0, 0, 200, 20);
    TabRow row(processor.param("tabs"), 3, parent);
    TabRow other(processor.param("otherTabs"), 2, parent);

    EXPECT_EQ(row.selected(), 0);
    EXPECT_EQ(other.selected(), 1);
    // JUCE switches off the other buttons of a group within the same parent, and 0 means no group.
    // Both rows share one parent, so equal groups would let a click in one row turn off the tab of
    // the other.
    const int group = row.buttons[0]->getRadioGroupId();
    EXPECT_NE(group, 0);
    EXPECT_NE(group, other.buttons[0]->getRadioGroupId());
    // Each button carries the parameter's id as its component ID.
    EXPECT_EQ(row.buttons[2]->getComponentID(), "tabs");

    host.clear();
    kelotest::clickComponent(*row.buttons[2], {5.0f, 5.0f});
    EXPECT_EQ(row.selected(), 2);
    EXPECT_EQ(other.selected(), 1) << "the other row keeps its tab";
    EXPECT_EQ(processor.value("tabs"), 2.0f);
    EXPECT_EQ(host.events("tabs"), "BSE");
    EXPECT_EQ(host.events("otherTabs"), "");

    host.clear();
    // Clicking the tab that is already on must not open an empty gesture either, which the check
    // for no events at all covers.
    kelotest::clickComponent(*row.buttons[2], {5.0f, 5.0f});
    EXPECT_EQ(row.selected(), 2) << "the tab that is on stays on";
    for (const auto& mods : {kelotest::rightButton, kelotest::ctrlAltLeft})
        kelotest::clickComponent(*row.buttons[1], {5.0f, 5.0f}, mods);
    EXPECT_EQ(row.selected(), 2);
    EXPECT_EQ(host.allEvents(), "");

    // This row follows at once on the message thread; the other one is set from another thread and
    // needs its messages pumped.
    processor.set("tabs", 1.0f);
    EXPECT_EQ(row.selected(), 1);
    setFromAnotherThread("otherTabs", 0.0f);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return other.selected() == 0; }));
    EXPECT_EQ(row.selected(), 1);
    EXPECT_EQ(host.events("tabs"), "S");
    EXPECT_EQ(host.events("otherTabs"), "S");
}

// The group is the id's hash, taken as unsigned, modulo 65535, with a remainder of 0 replaced.
// Unsigned matters because a hash can be negative: -1 becomes 4294967295, which is 65535 times
// 65537 and so leaves exactly 0.
TEST(TabAttachment, TheRadioGroupIsNeverZero)
{
    // Look for an ID whose hash leaves no remainder, which would mean no group at all.
    juce::String zeroHashId;
    // About one id in 65535 can be expected to leave no remainder, so the search should end long
    // before its limit; the limit only keeps it from running forever.
    for (int i = 0; i < 10000000 && zeroHashId.isEmpty(); ++i)
    {
        const juce::String candidate("tab" + juce::String(i));
        if ((juce::uint32)candidate.hashCode() % 65535u == 0)
            zeroHashId = candidate;
    }
    ASSERT_TRUE(zeroHashId.isNotEmpty());
    EXPECT_NE(ov::pluginCore::TabAttachment::radioGroupIdFor(zeroHashId), 0);
    // An id with a remainder other than 0 keeps that plain remainder as its group.
    EXPECT_EQ(ov::pluginCore::TabAttachment::radioGroupIdFor("tabs"),
              (int)((juce::uint32)juce::String("tabs").hashCode() % 65535u));
}

//==============================================================================
namespace
{
// The slider gets its two-thumb style before the attachment is made, and it is declared first so
// that it outlives the attachment. Clearing the log at the end leaves each test with its own
// events only.
struct TwoValueFixture : ControlFixture
{
    TwoValueFixture()
    {
        slider.setSliderStyle(juce::Slider::TwoValueHorizontal);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds(0, 0, 220, 30);
        attachment = std::make_unique<ov::pluginCore::TwoValueSliderAttachment>(
            processor.getParameterState(), juce::StringArray{"low", "high"}, slider);
        host.clear();
    }

    // The point on the track for a value, at half the slider's height of 30, ready to be used as
    // the start or end of a drag.
    juce::Point<float> at(double value) const { return {slider.getPositionOfValue(value), 15.0f}; }

    juce::Slider slider;
    std::unique_ptr<ov::pluginCore::TwoValueSliderAttachment> attachment;
};
} // namespace

TEST_F(TwoValueFixture, StartsFromTheParametersWithTheMinimumsRange)
{
    // The maximum's range (0 to 150 in steps of 0.5) and texts ("42.0 Hz") are not the minimum's.
    ASSERT_NE(processor.param("high").getText(0.42f, 0), processor.param("low").getText(0.42f, 0));
    EXPECT_TRUE(attachment->isBound());
    EXPECT_EQ(slider.getMinValue(), 20.0);
    EXPECT_EQ(slider.getMaxValue(), 80.0);
    // The minimum's range ends at 100, although the maximum's parameter goes up to 150.
    EXPECT_EQ(slider.getMaximum(), 100.0);
    EXPECT_EQ(slider.getInterval(), 1.0);
    // 42.4 has to read like the step 42, which is 0.42 of the range from 0 to 100.
    EXPECT_EQ(slider.getTextFromValue(42.4), processor.param("low").getText(0.42f, 0));
    EXPECT_EQ(slider.getValueFromText("250"), 100.0) << "clamped to the range";
}

// The slider shows the minimum's scale, but each thumb writes its own parameter in that parameter's
// own range, and host values arrive as real values.
TEST_F(TwoValueFixture, EachThumbWritesItsParameterThroughThatParametersRange)
{
    // Thumb 2 is the maximum and thumb 1 the minimum. 90 is stored as 90 / 150 = 0.6 in the
    // maximum's range; going through the slider's range would give 0.9.
    attachment->setThumbValueAsCompleteGesture(2, 90.0);
    EXPECT_EQ(processor.value("high"), 90.0f);
    EXPECT_FLOAT_EQ(processor.param("high").getValue(), 90.0f / 150.0f);
    attachment->setThumbValueAsCompleteGesture(1, 30.0);
    EXPECT_FLOAT_EQ(processor.param("low").getValue(), 30.0f / 100.0f);

    processor.param("high").setValueNotifyingHost(0.4f); // 60 of 150
    EXPECT_EQ(slider.getMaxValue(), 60.0);
    processor.param("low").setValueNotifyingHost(0.45f); // 45 of 100
    EXPECT_EQ(slider.getMinValue(), 45.0);

    // Both thumbs show their values in the minimum's text.
    EXPECT_EQ(slider.getTextFromValue(slider.getMaxValue()), processor.param("low").getText(0.6f, 0));
    // The text is in the maximum's format, and the minimum's reading still has to find the number
    // in it.
    EXPECT_EQ(slider.getValueFromText("60.0 Hz"), 60.0);
}

TEST_F(TwoValueFixture, ADragIsOneGestureOnTheDraggedThumbOnly)
{
    // A drag can write several values on its way, so the log is checked for being one gesture and
    // not for an exact string.
    kelotest::dragComponent(slider, at(20.0), at(40.0));
    EXPECT_EQ(processor.value("low"), 40.0f);
    EXPECT_EQ(processor.value("high"), 80.0f);
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("low"))) << host.events("low");
    EXPECT_EQ(host.events("high"), "");

    kelotest::pumpMessagesFor(40); // the slider's late change messages write nothing more
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("low"))) << host.events("low");

    host.clear();
    kelotest::dragComponent(slider, at(80.0), at(60.0));
    EXPECT_EQ(processor.value("high"), 60.0f);
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("high"))) << host.events("high");
    EXPECT_EQ(host.events("low"), "");
}

TEST_F(TwoValueFixture, PushingThePartnerMakesItAGestureOfItsOwn)
{
    // The upper thumb goes from 80 to 10 and meets the lower one at 20, which it takes along. Both
    // parameters end at 10, and each needs its own begin and end.
    kelotest::dragComponent(slider, at(80.0), at(10.0));
    EXPECT_EQ(processor.value("high"), 10.0f);
    EXPECT_EQ(processor.value("low"), 10.0f);
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("high"))) << host.events("high");
    EXPECT_TRUE(HostGestureLog::isOneGesture(host.events("low"))) << host.events("low");
}

TEST_F(TwoValueFixture, HostValuesPushTheThumbsButNeverWriteThePartner)
{
    // 5 lies below the lower thumb at 20. The slider cannot show crossed thumbs, so both stand at
    // 5, but the parameter behind the lower one keeps its 20 and the log holds only the host's own
    // S.
    processor.set("high", 5.0f);
    EXPECT_EQ(slider.getMaxValue(), 5.0);
    EXPECT_EQ(slider.getMinValue(), 5.0) << "pushed along on screen";
    EXPECT_EQ(processor.value("low"), 20.0f) << "but not written back";
    EXPECT_EQ(host.allEvents(), "S");

    host.clear();
    setFromAnotherThread("low", 3.0f);
    setFromAnotherThread("high", 90.0f);
    // The maximum is set last, so waiting for its 90 also covers the minimum's earlier change to
    // 3.
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return slider.getMaxValue() == 90.0; }));
    EXPECT_EQ(slider.getMinValue(), 3.0);
    kelotest::pumpMessagesFor(60);
    // One S for each of the two host changes and nothing from the attachment.
    EXPECT_EQ(host.allEvents(), "SS");
}

TEST_F(TwoValueFixture, ARightButtonDragWritesNothing)
{
    // The slider itself would drag; the right-button guard is the slider control's, here only the
    // attachment's own check of the live modifiers stands.
    juce::ModifierKeys::currentModifiers = kelotest::rightButton;
    kelotest::dragComponent(slider, at(20.0), at(50.0), kelotest::rightButton);
    // The current modifiers are shared by the whole process, so they are cleared again before
    // later tests drag anything.
    juce::ModifierKeys::currentModifiers = {};
    kelotest::pumpMessagesFor(40);
    EXPECT_EQ(processor.value("low"), 20.0f);
    EXPECT_EQ(host.allEvents(), "");
}

TEST_F(TwoValueFixture, ATypedValueIsOneCompleteGestureAndStopsAtThePartner)
{
    attachment->setThumbValueAsCompleteGesture(1, 30.0);
    EXPECT_EQ(processor.value("low"), 30.0f);
    EXPECT_EQ(host.events("low"), "BSE");

    host.clear();
    // 95 lies past the upper thumb at 80. A typed value stops there and leaves the partner
    // unwritten, unlike a drag, which pushes it.
    attachment->setThumbValueAsCompleteGesture(1, 95.0);
    EXPECT_EQ(processor.value("low"), 80.0f);
    EXPECT_EQ(processor.value("high"), 80.0f);
    EXPECT_EQ(host.events("low"), "BSE");
    EXPECT_EQ(host.events("high"), "");
}

TEST_F(ControlFixture, ATwoValueAttachmentWithAMissingParameterBindsNothing)
{
    juce::Slider slider(juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    // Sets the thumbs without a notification, so the slider has values of its own before the
    // attachment is tried.
    slider.setMinAndMaxValues(0.25, 0.75, juce::dontSendNotification);
    ov::pluginCore::TwoValueSliderAttachment attachment(processor.getParameterState(),
                                                        juce::StringArray{"low", "noSuchParameter"}, slider);
    // One missing parameter unbinds both thumbs: the minimum's parameter exists, yet it must not
    // be written either.
    EXPECT_FALSE(attachment.isBound());
    // Setting a thumb on an unbound attachment has to be a call without effect, with no gesture
    // and no value written.
    attachment.setThumbValueAsCompleteGesture(1, 0.5);
    EXPECT_EQ(host.allEvents(), "");
    EXPECT_EQ(processor.value("low"), 20.0f);
}
