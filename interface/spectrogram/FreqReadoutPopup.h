#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

/** The rounded label over the spectrogram that shows the frequency and note under the mouse. Its
    width follows its text; its height is set by the container. */
class FreqReadoutPopup : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2765412,
        textColourId = 0x2765413
    };

    FreqReadoutPopup();
    ~FreqReadoutPopup() override;

    /** Keeps the position and height h and takes the width max(h, text width) + h / 2. */
    void setText(const juce::String& newText, juce::Justification newJustification);

    const juce::String& getText() const noexcept { return text; }
    juce::Justification getJustification() const noexcept { return justification; }
    const juce::Font& getFont() const noexcept { return font; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Font font{14.0f};
    juce::String text;
    juce::Justification justification{juce::Justification::centredLeft};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FreqReadoutPopup)
};

} // namespace ov::kelo
