#pragma once

#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

/** Two arrow buttons side by side that step backwards and forwards through whatever the owner cycles. */
class CyclingArrowsComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2739812
    };

    CyclingArrowsComponent();
    ~CyclingArrowsComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }

    std::function<void()> onPrevious;
    std::function<void()> onNext;

private:
    // Right clicks and Ctrl+Alt presses are left to the host, as on every control.
    pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> previousButton{
        juce::String(), juce::DrawableButton::ImageFitted};
    pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> nextButton{
        juce::String(), juce::DrawableButton::ImageFitted};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CyclingArrowsComponent)
};

} // namespace ov::kelo
