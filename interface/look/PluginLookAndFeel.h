#pragma once

#include "framework/gui/look/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::kelo
{

/** The font height in pixels for a product label, button or box: its size class ("cat": 0 -> 55,
    1 -> 40, 2 and 3 -> 33, 4 -> 25, any other -> 36 design units; 2 when missing) scaled to the
    editor's width, times its "fontScale" (1 when missing). */
float getFontSizeFor(const juce::Component& component);

/** True when the component, or its direct parent, has "buttonSlider" set: the rotary slider is then
    drawn as a horizontal bar filling its area, with the value on top. */
bool isButtonSlider(const juce::Component& component);

/** Where an icon button's drop shadow falls: one pixel further down under the mouse, straight
    beneath the icon while pressed, none when disabled. */
juce::Point<int> getIconShadowOffset(const juce::Button& button);

/** The product's drawing style on top of the framework's: its own fonts, a dark grey scheme, font
    sizes in the design space, bar-shaped button sliders, multi-column combo-box popups, rounded
    text buttons and icon buttons with drop shadows.

    Component properties read: "cat", "fontScale" (font size), "numCol" (popup columns of a combo
    box), "buttonSlider", "reversed" (button sliders), "bg", "noShadows" (icon buttons),
    "justification" (a rotary slider's value box: "left" or "right"), and "buttonBar", which a button
    bar sets on itself so that its buttons get the bar's outline. */
class PluginLookAndFeel : public pluginCore::LookAndFeel
{
public:
    /** The product's fonts, parsed once per process while anybody holds them. */
    struct Fonts
    {
        Fonts();
        ~Fonts();

        juce::Font regular;
        juce::Font medium;
        juce::Font mono;

        JUCE_DECLARE_NON_COPYABLE(Fonts)
    };

    /** The value box of every slider drawn with this look. On a rotary slider, presses, drags and the
        wheel on the box move the slider, since a button slider's box covers all of it. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* findRotarySlider() const;
        void repaintSlider() const;
    };

    enum ColourIds
    {
        cornerResizerColourId = 0x8994010,
        sideBarBackgroundColourId = 0x2731200,
        freqScaleBackgroundColourId = 0x2733209,
        keyboardBackgroundColourId = 0x2733300,
        keyboardWhiteKeyColourId = 0x2733301,
        keyboardBlackKeyColourId = 0x2733302,
        keyboardKeyEdgeColourId = 0x2733303,
        keyboardHighlightColourId = 0x2733304,
        keyboardTextColourId = 0x2733305,
        settingsPanelBackgroundColourId = 0x2731212,
        cyclingArrowsBackgroundColourId = 0x2739812,
        buttonBarBackgroundColourId = 0x2731333,
        colourMapPreviewBackgroundColourId = 0x2731072,
        freqReadoutBackgroundColourId = 0x2765412,
        freqReadoutTextColourId = 0x2765413
    };

    PluginLookAndFeel();
    ~PluginLookAndFeel() override;

    const Fonts& getFonts() const { return *fonts; }

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                            bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackgroundWithOptions(juce::Graphics&, int width, int height,
                                            const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSizeWithOptions(const juce::PopupMenu::Options&) override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont(juce::Label&) override;

    int getSliderThumbRadius(juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame(juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

private:
    std::shared_ptr<Fonts> fonts;

public:
    /** Copies of the shared fonts. Every label, text button, combo box and menu uses the medium face;
        the ruler, keyboard and frequency readout take the mono face for their own text. */
    juce::Font regularFont;
    juce::Font mediumFont;
    juce::Font monoFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginLookAndFeel)
};

} // namespace ov::kelo
