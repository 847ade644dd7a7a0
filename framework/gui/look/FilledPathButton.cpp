/*
 * Chooses which of three stored paths and which background colour fit the button's state, and
 * leaves the drawing to the look-and-feel. setPaths fills the empty variants, so getPath can
 * return a stored reference without checking. isOn holds the rule for the on state, which the
 * look-and-feel asks for while drawing.
 */
#include "framework/gui/look/FilledPathButton.h"

namespace ov::pluginCore
{

FilledPathButton::FilledPathButton(const juce::String& name) : juce::Button(name) {}

void FilledPathButton::setPaths(const juce::Path& normal, const juce::Path& over, const juce::Path& on)
{
    normalPath = normal;
    overPath = over.isEmpty() ? normal : over;
    onPath = on.isEmpty() ? normal : on;
    repaint();
}

const juce::Path& FilledPathButton::getPath(bool on, bool highlighted) const
{
    if (on)
        return onPath;
    return highlighted ? overPath : normalPath;
}

void FilledPathButton::setBorder(const juce::BorderSize<int>& newBorder)
{
    border = newBorder;
    repaint();
}

bool FilledPathButton::isOn(bool shouldDrawButtonAsDown) const
{
    // The down flag is ignored for a toggling button: pressing it while off keeps the normal path
    // until the toggle state changes.
    return getToggleState() || (!getClickingTogglesState() && shouldDrawButtonAsDown);
}

void FilledPathButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown)
{
    auto& lf = getLookAndFeel();
    const auto colourId = shouldDrawButtonAsDown          ? backgroundDownColourId
                          : shouldDrawButtonAsHighlighted ? backgroundOverColourId
                                                          : backgroundColourId;
    lf.drawButtonBackground(g, *this, findColour(colourId), shouldDrawButtonAsHighlighted,
                            shouldDrawButtonAsDown);

    // A look-and-feel that does not implement LookAndFeelMethods draws the background alone.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*>(&lf))
        methods->drawFilledPathButton(g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                                      border);
}

} // namespace ov::pluginCore
