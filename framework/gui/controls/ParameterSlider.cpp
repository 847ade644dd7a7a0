/*
 * Finds which thumb of a multi-value slider the mouse is nearest and keeps the answer in
 * hoveredThumb, with that thumb's tooltip. mouseMove does this through findHoveredThumb and
 * repaints only when the answer changes. Presses go through Base first, and the popup bubble loses
 * its effect after each move or press.
 */
#include "framework/gui/controls/ParameterSlider.h"

#include <cmath>

namespace ov::pluginCore
{

void ParameterSlider::setThumbTooltips(const juce::String& minimumTooltip, const juce::String& maximumTooltip)
{
    minimumThumbTooltip = minimumTooltip;
    maximumThumbTooltip = maximumTooltip;
}

bool ParameterSlider::isEnabledWithParent() const
{
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

// The 0.1 offsets separate thumbs that share one position. With both at x = 50, a mouse at 40 is
// 9.9 from the minimum and 10.1 from the maximum, so the minimum wins; at 60 the maximum does.
int ParameterSlider::findHoveredThumb(const juce::MouseEvent& e) const
{
    const auto style = getSliderStyle();
    const bool vertical = style == TwoValueVertical || style == ThreeValueVertical;
    const float along = vertical ? e.position.y : e.position.x;

    const float toMinimum = std::abs(getPositionOfValue(getMinValue()) - 0.1f - along);
    const float toMaximum = std::abs(getPositionOfValue(getMaxValue()) + 0.1f - along);

    if (isTwoValue())
        return toMinimum >= toMaximum ? maximumThumb : minimumThumb;

    const float toMiddle = std::abs(getPositionOfValue(getValue()) - along);
    // On a three-value slider an outer thumb wins a tie with the middle one; noThumb means the
    // middle is strictly nearest.
    if (toMiddle >= toMinimum && toMaximum >= toMinimum)
        return minimumThumb;
    return toMiddle >= toMaximum ? maximumThumb : noThumb;
}

void ParameterSlider::mouseMove(const juce::MouseEvent& e)
{
    juce::Slider::mouseMove(e);

    if ((isTwoValue() || isThreeValue()) && isEnabledWithParent())
    {
        const int thumb = findHoveredThumb(e);
        if (thumb != hoveredThumb)
        {
            hoveredThumb = thumb;
            if (thumb == minimumThumb)
                setTooltip(minimumThumbTooltip);
            else if (thumb == maximumThumb)
                setTooltip(maximumThumbTooltip);
            repaint();
        }
    }

    // Must follow the base call, which may just have made the popup.
    removeBubbleShadow();
}

void ParameterSlider::mouseDown(const juce::MouseEvent& e)
{
    Base::mouseDown(e);
    removeBubbleShadow();
}

void ParameterSlider::mouseUp(const juce::MouseEvent& e)
{
    Base::mouseUp(e);
}

void ParameterSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (isIgnoredPress(e) || !isEnabledWithParent())
        return;
    juce::Slider::mouseDoubleClick(e);
}

void ParameterSlider::removeBubbleShadow()
{
    // The look-and-feel gives bubbles a drop shadow, which a value popup should not have.
    if (auto* bubble = dynamic_cast<juce::BubbleComponent*>(getCurrentPopupDisplay()))
        bubble->setComponentEffect(nullptr);
}

} // namespace ov::pluginCore
