#pragma once

#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/look/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** The slider of a parameter control. It ignores right-button and Ctrl+Alt presses (double-clicks too),
    tells which thumb of a two- or three-value slider the mouse is over, with a tooltip per thumb, and
    shows its value bubble without a shadow. */
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    enum HoveredThumb
    {
        noThumb = 0, ///< none, or the middle thumb of a three-value slider
        minimumThumb = 1,
        maximumThumb = 2
    };

    ParameterSlider() = default;

    /** The tooltips shown while the minimum or the maximum thumb is hovered. */
    void setThumbTooltips(const juce::String& minimumThumbTooltip, const juce::String& maximumThumbTooltip);
    int getHoveredThumb() const noexcept { return hoveredThumb; }

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

private:
    using Base = ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>;

    bool isEnabledWithParent() const;
    int findHoveredThumb(const juce::MouseEvent&) const;
    void removeBubbleShadow();

    int hoveredThumb = noThumb;
    juce::String minimumThumbTooltip;
    juce::String maximumThumbTooltip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterSlider)
};

} // namespace ov::pluginCore
