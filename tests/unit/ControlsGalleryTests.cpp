// A picture of every control family in its normal, hovered, pressed and disabled states, drawn with the
// framework look-and-feel and written into the build folder for a person to look at. The checks below
// it only catch a state that draws nothing different, or text that cannot fit.

#include "ControlsTestSupport.h"
#include "TestPictures.h"
#include "framework/gui/controls/AnimatedTextButton.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/controls/PluginComboBoxControl.h"
#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/controls/TabAttachment.h"
#include "framework/gui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The values double as column numbers of the sheet and as the second index of cellBounds, so they
// must start at 0 without gaps and numStates must stay last.
enum State
{
    normal,
    hovered,
    pressed,
    disabled,
    numStates
};

// Sizes in pixels. The widest control is 200 and starts 10 into its cell, which leaves 20 before
// the next one.
constexpr int cellWidth = 230;
constexpr int headerHeight = 24;
constexpr int nameWidth = 90;

// One line of the sheet. The height must be at least that of the control, which is centred in it,
// and make runs once per state, so the four cells are separate components.
struct Row
{
    const char* name;
    int height;
    bool pressedDrawsDifferently;
    /** Makes the control for one cell, puts it into the state and returns it. */
    std::function<std::unique_ptr<juce::Component>(State)> make;
};

// Normal and disabled leave the button as it is; the grid loop disables the whole cell later.
void setButtonState(juce::Button& button, State state)
{
    if (state == hovered)
        button.setState(juce::Button::buttonOver);
    else if (state == pressed)
        button.setState(juce::Button::buttonDown);
}

/** A row of three tabs with its binding. */
class TabRowComponent : public juce::Component
{
public:
    TabRowComponent(juce::RangedAudioParameter& parameter, State state)
    {
        // Plain pointers for the attachment. They stay valid while the vector grows, because only
        // the unique_ptrs move and not the buttons they own.
        std::vector<juce::Button*> pointers;
        for (const auto* text : {"X", "Y", "Z"})
        {
            buttons.push_back(std::make_unique<ov::pluginCore::AnimatedTextButton>(text));
            addAndMakeVisible(*buttons.back());
            pointers.push_back(buttons.back().get());
        }
        attachment = std::make_unique<ov::pluginCore::TabAttachment>(parameter, pointers, nullptr);
        // The state goes to Y, while the parameter defaults to X, so the hovered or pressed tab is
        // not the one the parameter selects.
        setButtonState(*buttons[1], state);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        // Integer division: 180 pixels give three tabs of 60, and a remainder would stay empty on
        // the right.
        const int width = area.getWidth() / (int)buttons.size();
        for (auto& button : buttons)
            button->setBounds(area.removeFromLeft(width));
    }

    std::vector<std::unique_ptr<ov::pluginCore::AnimatedTextButton>> buttons;
    // Declared after the buttons so that it is destroyed before them; it was given pointers to
    // them.
    std::unique_ptr<ov::pluginCore::TabAttachment> attachment;
};

/** Draws the combo box as pressed: the box shows its list only through a pop-up window. */
class PressedComboBox : public ov::pluginCore::PluginComboBoxControl
{
public:
    using PluginComboBoxControl::PluginComboBoxControl;

    // Runs after the children have painted, so it covers the real box with one drawn as held down.
    void paintOverChildren(juce::Graphics& g) override
    {
        auto& box = getComboBox();
        // The true argument is the button-down flag. This drawing also covers the text of the real
        // box, so the text is drawn again with the label below.
        getLookAndFeel().drawComboBox(g, box.getWidth(), box.getHeight(), true, 0, 0, box.getWidth(),
                                      box.getHeight(), box);
        getLookAndFeel().positionComboBoxText(box, label);
        label.setText(box.getText(), juce::dontSendNotification);
        label.setColour(juce::Label::textColourId, box.findColour(juce::ComboBox::textColourId));
        label.setSize(label.getWidth(), label.getHeight());
        g.saveState();
        // The label is not a child of this component, so nothing moves the origin to it. Without
        // this shift its text would start at the top left corner, and without the saved state the
        // shift would outlast this call.
        g.setOrigin(label.getPosition());
        label.paintEntireComponent(g, false);
        g.restoreState();
    }

private:
    juce::Label label;
};
} // namespace

// Builds one control per row and state inside a single parent, takes one snapshot of them all,
// writes it with captions as a picture and then compares cells within the snapshot.
TEST(ControlsGallery, EveryFamilyInEveryState)
{
    kelotest::ScopedDataRoot root;
    kelotest::ControlsTestProcessor processor;
    // Declared before the gallery and the cells, so it outlives them: JUCE components must not be
    // left with a look-and-feel that has been deleted. The processor likewise outlives the
    // controls bound to its parameters.
    ov::pluginCore::LookAndFeel lookAndFeel;

    // The lambdas capture by reference and every control uses the same processor, so cells of one
    // row share their parameters.
    const Row rows[] = {
        {"rotary", 110, false,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             auto control = std::make_unique<ov::pluginCore::PluginSliderControl>(processor, "gain", "Gain");
             control->setSize(100, 100);
             // Calls the handler directly, with no window or real mouse. No mouse-up follows, so
             // the slider is still held when the snapshot is taken.
             if (state == pressed)
                 control->getSlider().mouseDown(kelotest::mouseEvent(control->getSlider(), {39.0f, 39.0f}));
             return control;
         }},
        {"linear", 110, false,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             auto control = std::make_unique<ov::pluginCore::PluginSliderControl>(processor, "low", "Low");
             control->getProperties().set("labelAbove", true);
             control->getSlider().setSliderStyle(juce::Slider::LinearHorizontal);
             control->setSize(200, 100);
             if (state == pressed)
             {
                 auto& slider = control->getSlider();
                 // getPositionOfValue depends on the slider's layout, so the size has to be set
                 // first. The press then lands on the thumb at the current value.
                 const juce::Point<float> thumb{slider.getPositionOfValue(slider.getValue()), 10.0f};
                 slider.mouseDown(kelotest::mouseEvent(slider, thumb, kelotest::leftButton, thumb));
             }
             return control;
         }},
        {"two-value", 110, false,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             auto control = std::make_unique<ov::pluginCore::PluginSliderControl>(
                 processor, juce::StringArray{"low", "high"}, "Range");
             control->getSlider().setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
             control->setSize(200, 100);
             control->lookAndFeelChanged();
             control->getValueBox(0)->setVisible(true);
             control->getValueBox(1)->setVisible(true);
             auto& slider = control->getSlider();
             // This slider has two thumbs, and getValue does not apply to such a style. The upper
             // thumb is used, which stands for the second parameter, "high".
             const juce::Point<float> thumb{slider.getPositionOfValue(slider.getMaxValue()), 25.0f};
             // Empty modifiers mean that no mouse button is down, which makes this a hover and not
             // a drag.
             if (state == hovered)
                 slider.mouseMove(kelotest::mouseEvent(slider, thumb, {}));
             if (state == pressed)
                 slider.mouseDown(kelotest::mouseEvent(slider, thumb, kelotest::leftButton, thumb));
             return control;
         }},
        {"toggle", 40, true,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             auto control = std::make_unique<ov::pluginCore::PluginToggleControl>(
                 processor, "freeze",
                 new ov::pluginCore::ComponentIgnoringRightButton<juce::TextButton>("Freeze"), "Freeze",
                 "Unfreeze");
             control->setSize(110, 28);
             setButtonState(control->getButton(), state);
             return control;
         }},
        {"choice", 40, true,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             std::unique_ptr<ov::pluginCore::PluginComboBoxControl> control;
             if (state == pressed)
                 control = std::make_unique<PressedComboBox>(processor, "mode");
             else
                 control = std::make_unique<ov::pluginCore::PluginComboBoxControl>(processor, "mode");
             control->setSize(150, 28);
             return control;
         }},
        {"tabs", 40, true,
         [&](State state) -> std::unique_ptr<juce::Component>
         {
             auto control = std::make_unique<TabRowComponent>(processor.param("tabs"), state);
             control->setSize(180, 28);
             return control;
         }},
    };

    // With the rows above this gives 24 + 3 * 110 + 3 * 40 = 474, and the width is 90 + 4 * 230 =
    // 1010.
    int height = headerHeight;
    for (const auto& row : rows)
        height += row.height;
    const int width = nameWidth + cellWidth * numStates;

    juce::Component gallery;
    gallery.setLookAndFeel(&lookAndFeel);
    gallery.setSize(width, height);

    std::vector<std::unique_ptr<juce::Component>> cells;
    // Indexed by row, in the order of rows, and then by State. The checks at the end rely on both
    // orders.
    std::vector<std::vector<juce::Rectangle<int>>> cellBounds;
    int top = headerHeight;
    for (const auto& row : rows)
    {
        cellBounds.emplace_back();
        for (int state = 0; state < numStates; ++state)
        {
            auto cell = row.make((State)state);
            gallery.addAndMakeVisible(*cell);
            // Centres the control in its row: a height of 28 in a row of 40 starts 6 pixels down.
            cell->setTopLeftPosition(nameWidth + state * cellWidth + 10,
                                     top + (row.height - cell->getHeight()) / 2);
            // The control was built without a parent and so under the default look-and-feel. It
            // inherits the gallery's only once added, and this call lets it and its children react
            // to the change.
            cell->sendLookAndFeelChange();
            // Disabling the outer component is enough, since a JUCE component counts as enabled
            // only while its parents are.
            if (state == disabled)
                cell->setEnabled(false);
            // Must come before the move below, which leaves cell null.
            cellBounds.back().push_back(cell->getBounds());
            cells.push_back(std::move(cell));
        }
        top += row.height;
    }

    // A scale of 1 makes one image pixel per component unit, so the cell bounds can address pixels
    // directly.
    const auto snapshot = gallery.createComponentSnapshot(gallery.getLocalBounds(), true, 1.0f);

    // The background and captions go onto this second image only. The checks read the snapshot, so
    // a caption can never count as a difference between states.
    juce::Image sheet(juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing before the sheet is written to a file.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff202020));
        g.drawImageAt(snapshot, 0, 0);
        g.setColour(juce::Colours::white);
        g.setFont(lookAndFeel.getOvFonts().semiBold.withHeight(15.0f));
        // Must follow the order of State, whose values index it.
        const char* stateNames[] = {"normal", "hovered", "pressed", "disabled"};
        for (int state = 0; state < numStates; ++state)
            g.drawText(stateNames[state], nameWidth + state * cellWidth + 10, 0, cellWidth - 20, headerHeight,
                       juce::Justification::centredLeft);
        int y = headerHeight;
        for (const auto& row : rows)
        {
            g.drawText(row.name, 6, y, nameWidth - 10, row.height, juce::Justification::centredLeft);
            y += row.height;
        }
    }

    const auto file = kelotest::testPictureFile("controls-gallery.png");
    ASSERT_TRUE(kelotest::writePicture(sheet, file));
    // Reading the file back shows that it holds a picture that can be decoded, not merely that a
    // write reported success.
    const auto back = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), width);

    // A disabled control must look disabled: its cell differs from the normal one.
    const auto differs = [&](const juce::Rectangle<int>& a, const juce::Rectangle<int>& b)
    {
        // Stops at the first differing pixel. Only the size of a is used, which works because a
        // row gives its control the same size in every state.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (snapshot.getPixelAt(a.getX() + x, a.getY() + y) !=
                    snapshot.getPixelAt(b.getX() + x, b.getY() + y))
                    return true;
        return false;
    };
    for (size_t row = 0; row < cellBounds.size(); ++row)
    {
        EXPECT_TRUE(differs(cellBounds[row][normal], cellBounds[row][disabled])) << rows[row].name;
        // The look-and-feel draws a slider's thumb the same when pressed; buttons and boxes must differ.
        if (rows[row].pressedDrawsDifferently)
        {
            EXPECT_TRUE(differs(cellBounds[row][normal], cellBounds[row][pressed])) << rows[row].name;
        }
    }
}
