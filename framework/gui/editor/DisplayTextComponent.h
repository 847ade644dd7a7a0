#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

/** A read-only, word-wrapped text view on a rounded background. The text is plain: nothing in it is
    interpreted or clickable.

    The text editor inside is made only when first asked for: every JUCE text editor listens to the
    mouse globally for its whole life, which keeps JUCE polling the pointer ten times a second. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xcbdef31,
        textColourId = 0xcbdef32
    };

    DisplayTextComponent();

    /** Made at the first call. */
    juce::TextEditor& getTextEditor();
    bool hasTextEditor() const noexcept { return textEditor != nullptr; }

    /** The height of the text's font, kept for an editor made later. */
    void setFontHeight(float height);

    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    void applyColours();

    std::unique_ptr<juce::TextEditor> textEditor;
    float fontHeight = 12.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DisplayTextComponent)
};

} // namespace ov::pluginCore
