#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ov::pluginCore
{

/** A strip inside the editor that shows the tooltip of the control under the mouse. Text between
    "**" markers is drawn in bold. It polls the mouse every 40 ms and changes its text only when the
    component under the mouse or its tooltip changes. The poll runs only while it can find something
    new: while the pointer is over the strip's window, and while a text shows that the pointer's
    going away would clear. A pointer coming into the window starts it again. */
class TooltipDisplayComponent : public juce::Component, private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xc32aada,
        textColourId = 0xc32aadb,
        boldTextColourId = 0xc32aadc,
        defaultTextColourId = 0xc32aadd
    };

    struct Run
    {
        juce::String text;
        bool bold = false;
    };

    static constexpr int pollIntervalMs = 40;

    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    /** Rebuilds the text as drawn; call it after changing defaultText or hideWhenEmpty. */
    void layoutRichText();

    /** Shown when there is no tooltip; markers in it are not interpreted. */
    juce::String defaultText;
    /** When set, the strip is visible exactly while it has something to show. */
    bool hideWhenEmpty = false;

    /** Whether the host's window may show tooltips: false while another application is in front.
        Asks the platform about this strip's window unless replaced. */
    std::function<bool()> hostHasFocus;

    /** The component under the pointer: the main mouse source's, none for touch. Pictures of the
        strip point it at a control instead of moving the real pointer. */
    std::function<juce::Component*()> componentUnderMouse;

    const juce::String& getShownTooltip() const { return shownTooltip; }
    const juce::AttributedString& getLayout() const { return layout; }
    const juce::Font& getRegularFont() const { return regularFont; }
    const juce::Font& getBoldFont() const { return boldFont; }

    /** Splits a tooltip at its "**" markers; an unpaired marker never makes the rest bold. */
    static std::vector<Run> splitRichText(const juce::String& text);

    /** Whether the strip is polling the mouse. */
    bool isPolling() const { return isTimerRunning(); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void parentHierarchyChanged() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    /** One poll; returns whether the pointer was over this strip's window. */
    bool poll();
    void watchWindow();

    juce::String shownTooltip;
    juce::Font regularFont{14.0f};
    juce::Font boldFont{14.0f, juce::Font::bold};
    juce::Component* lastComponent = nullptr;
    juce::String lastFetchedTooltip;
    juce::AttributedString layout;
    juce::Component::SafePointer<juce::Component> watchedWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TooltipDisplayComponent)
};

} // namespace ov::pluginCore
