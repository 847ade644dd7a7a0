#pragma once

#include "framework/gui/files/ConfirmDialogComponent.h"
#include "framework/gui/look/FilledPathButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

/** The framework's drawing style: JUCE's V4 look with the embedded Barlow fonts, label, button and
    menu fonts driven by component properties, a dark scheme for the framework's own components and
    a one-pixel caret.

    Label properties read: "bold" (SemiBold face), "fontScale" (font height as a share of the label
    height), "vertical" (a slider's vertical text box measured across its width). File lists read
    "noFolderIcon"; filled-path buttons read "rotate" and "animateOnMouseDown". */
class LookAndFeel : public juce::LookAndFeel_V4,
                    public FilledPathButton::LookAndFeelMethods,
                    public ConfirmDialogComponent::LookAndFeelMethods
{
public:
    /** The framework's fonts, parsed once per process while anybody holds them. */
    struct OvFonts
    {
        OvFonts();
        ~OvFonts();

        juce::Font regular;
        juce::Font semiBold;
        juce::Font bold;
        juce::Font mono;

        JUCE_DECLARE_NON_COPYABLE(OvFonts)
    };

    /** The text caret, one pixel wide. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        explicit MyCaretComponent(juce::Component* keyFocusOwner);
        void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

        int width = 1;
    };

    LookAndFeel();
    ~LookAndFeel() override;

    /** Size in pixels of the editor that last sized itself with this look-and-feel. */
    int editorHeight = 100;
    int editorWidth = 100;

    /** The given height, lowered in proportion when the text would not fit the width. */
    static int getFittedFontHeight(juce::Font font, int maxWidth, int height, const juce::String& text);

    juce::Font getLabelFont(juce::Label&) override;
    void drawLabel(juce::Graphics&, juce::Label&) override;
    juce::BorderSize<int> getLabelBorderSize(juce::Label&) override;

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area,
                                  juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                            bool isDirectory, bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent&) override;

    void drawFilledPathButton(juce::Graphics&, juce::Button&, bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown, const juce::BorderSize<int>& border) override;
    void layoutConfirmDialog(ConfirmDialogComponent&, juce::Label& message, juce::Button& first,
                             juce::Button& second) override;

    const OvFonts& getOvFonts() const { return *ovFonts; }

protected:
    std::shared_ptr<OvFonts> ovFonts;

    // Copies that keep each typeface referenced for the life of the look-and-feel.
    juce::Font barlowRegular;
    juce::Font barlowSemiBold;
    juce::Font barlowBold;
    juce::Font barlowMono;

    juce::Font defaultFont;
    juce::Font regularFont;
    juce::Font boldFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel)
};

} // namespace ov::pluginCore
