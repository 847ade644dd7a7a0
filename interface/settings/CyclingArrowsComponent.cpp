/*
 * Shows two arrow buttons on a plain background and passes their clicks to callbacks set by the
 * owner. Both icons come from one path, turned by half a circle for the previous button.
 */
#include "interface/settings/CyclingArrowsComponent.h"

#include "interface/look/IconPaths.h"
#include "interface/look/InterfaceHelpers.h"

namespace ov::kelo
{

namespace
{
void setUpArrow(juce::DrawableButton& button, const juce::Path& arrow)
{
    const juce::Colour grey(0xff808080);
    const auto over = grey.darker(0.08f);
    button.setTriggeredOnMouseDown(true);
    setButtonIcons(button, arrow, grey, arrow, grey, over, over);
}
} // namespace

CyclingArrowsComponent::CyclingArrowsComponent()
{
    // An opaque component must cover its whole area when painting, which the fill in paint does as
    // long as the background colour has no transparency.
    setOpaque(true);

    auto arrow = IconPaths::getArrowIcon();

    setUpArrow(nextButton, arrow);
    nextButton.onClick = [this]
    {
        // Checked at each click, since calling an empty std::function throws.
        if (onNext)
            onNext();
    };
    addAndMakeVisible(nextButton);

    arrow.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi));
    setUpArrow(previousButton, arrow);
    previousButton.onClick = [this]
    {
        if (onPrevious)
            onPrevious();
    };
    addAndMakeVisible(previousButton);
}

CyclingArrowsComponent::~CyclingArrowsComponent() = default;

void CyclingArrowsComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
}

void CyclingArrowsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int lw = std::min(w, (int)((float)w * 0.5f));
    // With an odd width of 41 both buttons are 20 wide, and the middle column at x = 20 stays
    // background.
    const int rw = std::min(w - lw, lw);
    previousButton.setBounds(0, 0, lw, h);
    nextButton.setBounds(w - rw, 0, rw, h);
}

} // namespace ov::kelo
