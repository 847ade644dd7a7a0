/*
 * Wraps a gradient preview as a popup menu entry and lays a faint white tint over it while the
 * entry is highlighted.
 */
#include "interface/settings/ColourMapMenuItem.h"

#include "interface/look/DesignSpace.h"

namespace ov::kelo
{

ColourMapMenuItem::ColourMapMenuItem(int colourMapIndex)
    : juce::PopupMenu::CustomComponent(true), preview(colourMapIndex, true)
{
    addAndMakeVisible(preview);
}

ColourMapMenuItem::~ColourMapMenuItem() = default;

// The preview fills the whole entry and would cover a highlight drawn in paint.
void ColourMapMenuItem::paintOverChildren(juce::Graphics& g)
{
    if (!isItemHighlighted())
        return;

    g.setColour(juce::Colours::white.withAlpha((juce::uint8)13));
    // The corner is cut to whole pixels: a height of 50 gives 7.
    g.fillRoundedRectangle(getLocalBounds().toFloat(), (float)(int)((float)getHeight() * 0.15f));
}

void ColourMapMenuItem::resized()
{
    preview.setBounds(getLocalBounds());
}

void ColourMapMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealHeight = (int)scaleToEditorWidth(*this, 50.0f);
    idealWidth = 7 * idealHeight;
}

} // namespace ov::kelo
