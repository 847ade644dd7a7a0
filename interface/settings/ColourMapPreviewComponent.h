#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

/** A rounded strip showing one colour map as a left-to-right gradient, optionally with its name at the
    right. To show another map, set colourMapIndex and the name label's text, then call updateGradient. */
class ColourMapPreviewComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2731072
    };

    ColourMapPreviewComponent(int colourMapIndex, bool showName);
    ~ColourMapPreviewComponent() override;

    void updateGradient();

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<float> getGradientArea() const noexcept { return gradientArea; }
    const juce::FillType& getGradientFill() const noexcept { return gradientFill; }

    int colourMapIndex;
    const bool showName;
    juce::Label nameLabel;

private:
    void updateFillTransform();

    juce::FillType gradientFill{juce::Colours::black};
    juce::Rectangle<float> gradientArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourMapPreviewComponent)
};

} // namespace ov::kelo
