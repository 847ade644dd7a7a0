#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A read-only, word-wrapped text view on a rounded background. The text is plain: nothing in it is
    interpreted or clickable. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xcbdef31,
        textColourId = 0xcbdef32
    };

    DisplayTextComponent();

    juce::TextEditor& getTextEditor() noexcept { return textEditor; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::TextEditor textEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DisplayTextComponent)
};

} // namespace ov::pluginCore
