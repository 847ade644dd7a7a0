/*
 * Draws one colour map as a gradient strip on a rounded background, with a name label beside it on
 * request. The gradient is built in unit coordinates, from x = 0 to 1, and a transform stretches
 * it over gradientArea. A resize therefore refreshes only the area and the transform, while a
 * changed index needs updateGradient to rebuild the colours. As the component is buffered to an
 * image, a new gradient shows only after a repaint.
 */
#include "interface/settings/ColourMapPreviewComponent.h"

#include "engine/colour/ColourMaps.h"
#include "interface/look/DesignSpace.h"

namespace ov::kelo
{

namespace
{
juce::String nameOfMap(int index)
{
    const auto names = getColourMapNames();
    return juce::isPositiveAndBelow(index, names.size()) ? names[index] : juce::String();
}
} // namespace

ColourMapPreviewComponent::ColourMapPreviewComponent(int index, bool shouldShowName)
    : colourMapIndex(index), showName(shouldShowName), nameLabel({}, nameOfMap(index))
{
    // Listening to nested children as well lets mouse events on the name label reach this
    // component.
    addMouseListener(this, true);
    setBufferedToImage(true);
    if (showName)
        addAndMakeVisible(nameLabel);
    updateGradient();
}

ColourMapPreviewComponent::~ColourMapPreviewComponent() = default;

void ColourMapPreviewComponent::updateGradient()
{
    // A gradient fill keeps its colour as opaque black, so the gradient is drawn at full opacity.
    gradientFill = juce::FillType(createColourMapGradient(colourMapIndex, {0.0f, 0.0f}, {1.0f, 0.0f}));
    updateFillTransform();
    repaint();
}

void ColourMapPreviewComponent::updateFillTransform()
{
    // Scaling must come before the move: with an area starting at x = 8.5 and 100 wide, gradient
    // position 0.5 lands on 58.5.
    gradientFill.transform = juce::AffineTransform::scale(gradientArea.getWidth(), gradientArea.getHeight())
                                 .translated(gradientArea.getX(), gradientArea.getY());
}

void ColourMapPreviewComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    int m = 0;
    int aw = w;
    int ah = h;

    if (showName)
    {
        // At 350 by 50 the label takes 157 pixels and the margin is 6, leaving 181 by 38; the
        // inset below turns that into a strip of 176 by 33 at (8.5, 8.5).
        const int lw = std::min(w, (int)((float)w * 0.45f));
        nameLabel.setBounds(w - lw, 0, lw, h);
        m = (int)((float)h * 0.13333334f);
        aw = std::max(w - lw - 2 * m, 0);
        ah = std::max(h - 2 * m, 0);
    }

    gradientArea = {(float)m + 2.5f, (float)m + 2.5f, (float)std::max(aw - 5, 0), (float)std::max(ah - 5, 0)};
    updateFillTransform();
}

void ColourMapPreviewComponent::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto corner = scaleToEditorWidth(*this, 10.0f);

    g.setColour(findColour(showName ? (int)juce::PopupMenu::backgroundColourId : (int)backgroundColourId));
    g.fillRoundedRectangle({0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f)}, corner);

    g.setFillType(gradientFill);
    g.fillRoundedRectangle(gradientArea, corner);
}

} // namespace ov::kelo
